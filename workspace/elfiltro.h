#pragma once
// ElFiltro, the filter coefficient dialog: the nine coefficients Coef11 to
// Coef33 in a 3x3 grid of text boxes laid out as the kernel lies on the image
// (Text12: row 1, column 2), and "&Aceptar", the default button. Each showing
// builds the dialog afresh; Esc does not close it, the close box closes it
// without storing anything.

#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;

class ElFiltro : public QDialog {
    Q_OBJECT
public:
    explicit ElFiltro(QWidget* parent = nullptr);

public slots:
    void Form_Load();
    void Command1_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Box {
        QLineEdit* edit;
        float* coef;
        int row;
        int column;
    };
    std::array<Box, 9> boxes_{};  // row by row: Text11, Text12, ... Text33
    QPushButton* Command1 = nullptr;
};
