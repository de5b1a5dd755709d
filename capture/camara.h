#pragma once
// Camara: the camera window. Shows the live preview of capture driver 0 in a
// capture child window, takes the current frame as the still picture, clears
// and copies it, opens the driver's video source dialog, and on "&Aceptar"
// writes the still as Imagen.bmp in the application folder for the main
// window to load. Always shown modally and built afresh for every opening.

#include <QDialog>

#include "win32/win32.h"

class QMenuBar;
class QPushButton;
class QStatusBar;
class QAction;

namespace forms {
class ImageControl;
class PictureBox;
}  // namespace forms

class Camara : public QDialog {
    Q_OBJECT
public:
    explicit Camara(QWidget* parent = nullptr);
    ~Camara() override;

    // Loads the window (its load handler runs before it is visible), shows it
    // modally and returns once it has been unloaded.
    void ShowModal();

    QWidget* ClientArea() const { return client_; }

    // Event handlers, named by control and event.
    void Form_Load();
    void Form_Unload();
    void mnu1salir_Click();
    void mnu2config_Click();
    void Command2_Click();
    void cmdOpciones_Click();
    void cmdCapturar_Click();
    void cmdNuevo_Click();
    void cmdCopiar_Click();
    void Command1_Click();

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void BuildMenu();

    QWidget* client_ = nullptr;
    QMenuBar* menu_ = nullptr;
    bool unloaded_ = false;

    QPushButton* Command3 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdCapturar = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QPushButton* cmdCopiar = nullptr;
    QPushButton* cmdNuevo = nullptr;
    QPushButton* cmdOpciones = nullptr;
    forms::PictureBox* Picture1 = nullptr;
    forms::ImageControl* Image1 = nullptr;
    QAction* mnu1salir = nullptr;
    QAction* mnu2config = nullptr;
};
