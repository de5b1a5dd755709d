#pragma once
// Form1, the program's main window: the working surface Picture1, the colour
// probe, the coordinate tooltip, the five operation buttons, the progress bar
// and the menu "Archivo". Its controls are built in their stored order (later
// ones on top) at their stored pixel places inside the client area.

#include <QMainWindow>
#include <cstdint>

#include "dialogs/common_dialog.h"

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace forms {
class PictureBox;
}
namespace skin {
class Skin;
}

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // Size of the client area (below the menu bar) when the window is
    // restored, and where that area then stands on the screen.
    static constexpr int kClientWidth = 594;
    static constexpr int kClientHeight = 613;
    static constexpr int kClientLeft = 280;
    static constexpr int kClientTop = 81;

    // Builds the controls and runs Form1_Load; the window starts maximised
    // when shown.
    explicit Form1(QWidget* parent = nullptr);

public slots:
    void Form1_Load();
    void Timer1_Timer();
    void mnu1salir_Click();
    void Command1_Click();
    void Command2_Click();
    void Command4_Click();
    void Command5_Click();
    void mnu1abrir_Click();
    void mnu1guard_Click();
    void Picture1_MouseDown(int16_t button, int16_t shift, float x, float y);
    void Picture1_MouseMove(int16_t button, int16_t shift, float x, float y);
    void Command3_Click();
    void mnu1cam_Click();

protected:
    void changeEvent(QEvent* event) override;

private:
    // Loads ImagePath into Picture1, fitted; a failure shows a box titled
    // after the command.
    void LoadImagePath(const QString& command);
    void BuildControls();
    void BuildMenu();
    void KeepBorderFixed();

    skin::Skin* Skin1 = nullptr;
    dialogs::CommonDialog CD;
    QWidget* surface_ = nullptr;  // the client area
    QPushButton* Command6 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Command1 = nullptr;
    forms::PictureBox* Picture1 = nullptr;
    QTimer* Timer1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QLineEdit* Text3 = nullptr;
    QPushButton* Command5 = nullptr;
    QLineEdit* Text2 = nullptr;
    forms::PictureBox* Picture2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* OLE2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
};
