/*
 * Builds and runs the modal camera dialog. The constructor lays out a fixed-size client area with
 * buttons, a picture box, an image control and a menu. ShowModal runs Form_Load, which applies the
 * skin, opens a capture window on the first capture driver and starts its preview, and then enters
 * the event loop. Capture brings a frame into Image1 through the clipboard; Aceptar saves that
 * still to the hand-off path and sets Module1::CaptureAccepted and ImagePath before closing.
 * MemCap::hCapWnd, set in Form_Load, is the shared handle every later handler sends to, and
 * accept, reject and the close box all end in done, which runs Form_Unload once.
 */
#include "camara.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTime>
#include <QVBoxLayout>
#include <exception>
#include <new>

#include "avicap.h"
#include "forms/clipboard.h"
#include "forms/error.h"
#include "forms/formarea.h"
#include "forms/imagecontrol.h"
#include "forms/msgbox.h"
#include "forms/picturebox.h"
#include "memcap.h"
#include "module1.h"
#include "skin/skin.h"
#include "vfw/avicap32.h"

namespace {

// Window style of the capture window: a visible child with a title bar and a
// sizing frame.
constexpr uint32_t kCaptureWindowStyle = 0x50C40000;

// Turns a failure into the text shown to the user: a forms::Error gives its own description,
// bad_alloc a fixed out-of-memory message, and anything else its what() text decoded from the
// local 8-bit encoding.
QString Describe(const std::exception& e) {
    if (auto* error = dynamic_cast<const forms::Error*>(&e)) return error->Description();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return QStringLiteral("Memoria insuficiente.");
    return QString::fromLocal8Bit(e.what());
}

// Runs a handler's body; a failure shows the error box titled after the
// handler, and the handler ends there.
template <class Body>
void Trapped(const char* handler, Body body) {
    // Only std::exception and its subclasses are caught here; anything else leaves the handler
    // uncaught.
    try {
        body();
    } catch (const std::exception& e) {
        // The box is titled after the handler with "()" appended, so Trapped("Form_Load", …) shows
        // "Form_Load()".
        forms::MsgBox(Describe(e), forms::vbCritical, QString::fromLatin1(handler) + QStringLiteral("()"));
    }
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    // Enter presses the button that has the focus; only with the focus on no
    // button does it reach the default button "&Aceptar".
    b->setAutoDefault(true);
    return b;
}

}  // namespace

Camara::Camara(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Camara"));
    setWindowTitle(QStringLiteral("Cámara fotográfica Zelmor"));
    // Fixed border, close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(QIcon(QStringLiteral(":/camara/icon.png")));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menu_ = new QMenuBar(this);
    layout->setMenuBar(menu_);
    // Below the background picture shows the button highlight colour.
    client_ = new forms::FormArea(this, QApplication::palette().color(QPalette::Light),
                                  QStringLiteral(":/camara/background.jpg"));
    client_->setObjectName(QStringLiteral("ClientArea"));
    client_->setFixedSize(525, 549);
    layout->addWidget(client_);
    // The dialog takes the layout's size, the 525 x 549 client area plus the menu bar's height,
    // and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Capture windows made with this window as parent go into its client area.
    setProperty("clientArea", QVariant::fromValue<QWidget*>(client_));

    BuildControls();
    BuildMenu();

    forms::SetAreaPointer(client_, QStringLiteral(":/camara/pointer.png"));
}

Camara::~Camara() = default;

void Camara::BuildControls() {
    // In the order the window stores them: later controls lie on top.
    Command3 = MakeButton(client_, "Command3", QStringLiteral("Zelmor"), {384, 472, 113, 73});
    Command3->setIcon(QIcon(QStringLiteral(":/camara/command3.jpg")));
    Command3->setIconSize(QSize(115, 58));
    Command2 = MakeButton(client_, "Command2", QStringLiteral("&Cancelar"), {24, 512, 137, 17});
    Command1 = MakeButton(client_, "Command1", QStringLiteral("&Aceptar"), {24, 488, 137, 17});
    Command1->setDefault(true);
    cmdCapturar = MakeButton(client_, "cmdCapturar", QStringLiteral("Capturar photo"), {200, 512, 113, 17});
    StatusBar1 = new QStatusBar(client_);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, 547, 525, 2);
    cmdCopiar = MakeButton(client_, "cmdCopiar", QStringLiteral("Copiar"), {368, 440, 1, 17});
    cmdNuevo = MakeButton(client_, "cmdNuevo", QStringLiteral("Inicio"), {200, 488, 113, 17});
    cmdOpciones = MakeButton(client_, "cmdOpciones", QStringLiteral("camara"), {368, 488, 9, 33});
    Picture1 = new forms::PictureBox(client_, 0);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->Move(528, 0, 489, 445);
    Picture1->SetBackColor(Module1::ComposeColor(64, 64, 64));
    Image1 = new forms::ImageControl(client_);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(96, 24, 323, 377);
    Image1->SetStretch(true);
    Image1->SetPicture(forms::LoadPicture(QStringLiteral(":/camara/still.bmp")).picture);

    // Picture1 and StatusBar1 take the focus only by Tab; the buttons take it by Tab or by click.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdNuevo, cmdCapturar, cmdCopiar, cmdOpciones, Picture1,
                                                      StatusBar1, Command1, Command2, Command3})
        w->setFocusPolicy(w == Picture1 || w == StatusBar1 ? Qt::TabFocus : Qt::StrongFocus);
    setTabOrder(cmdNuevo, cmdCapturar);
    setTabOrder(cmdCapturar, cmdCopiar);
    setTabOrder(cmdCopiar, cmdOpciones);
    setTabOrder(cmdOpciones, Picture1);
    setTabOrder(Picture1, StatusBar1);
    setTabOrder(StatusBar1, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    // The first focus is on cmdNuevo, and buttons are auto-default, so Enter on opening presses
    // "Inicio" rather than "&Aceptar".
    cmdNuevo->setFocus();

    connect(Command2, &QPushButton::clicked, this, &Camara::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &Camara::Command1_Click);
    connect(cmdCapturar, &QPushButton::clicked, this, &Camara::cmdCapturar_Click);
    connect(cmdCopiar, &QPushButton::clicked, this, &Camara::cmdCopiar_Click);
    connect(cmdNuevo, &QPushButton::clicked, this, &Camara::cmdNuevo_Click);
    connect(cmdOpciones, &QPushButton::clicked, this, &Camara::cmdOpciones_Click);
}

void Camara::BuildMenu() {
    QMenu* mnu1 = menu_->addMenu(QStringLiteral("Archivo"));
    mnu1->setObjectName(QStringLiteral("mnu1"));
    // The menu opens with a separator line; Qt would hide a leading one.
    mnu1->setSeparatorsCollapsible(false);
    mnu1->addSeparator()->setObjectName(QStringLiteral("mnu1line"));
    mnu1salir = mnu1->addAction(QStringLiteral("Salir"));
    mnu1salir->setObjectName(QStringLiteral("mnu1salir"));
    mnu2config = mnu1->addAction(QStringLiteral("Configuración"));
    mnu2config->setObjectName(QStringLiteral("mnu2config"));
    connect(mnu1salir, &QAction::triggered, this, &Camara::mnu1salir_Click);
    connect(mnu2config, &QAction::triggered, this, &Camara::mnu2config_Click);
}

void Camara::ShowModal() {
    // Form_Load runs before exec, so the capture window and its preview exist before the dialog is
    // shown.
    Form_Load();
    exec();
}

void Camara::Form_Load() {
    // The skin is applied outside Trapped, so a failure there leaves Form_Load uncaught instead of
    // showing the error box.
    skin::Skin Skin1(QStringLiteral(":/skins/camara.qss"), this);
    Skin1.Invoke(skin::Skin::kApplySkin, int32_t(win32::HandleOf(this)));
    Trapped("Form_Load", [this] {
        StatusBar1->setProperty("panel1Style", 5);  // the panel shows the time of day
        StatusBar1->showMessage(QTime::currentTime().toString(QStringLiteral("HH:mm")));

        // The buffer sizes match the lengths passed to capGetDriverDescriptionA; cutting name at
        // its first NUL keeps the trailing zero bytes out of the capture window's name.
        QByteArray name(400, '\0');
        QByteArray version(800, '\0');
        vfw::capGetDriverDescriptionA(0, name.data(), 400, version.data(), 800);
        name.truncate(int(qstrnlen(name.constData(), name.size())));

        // The parent is this dialog, so, through the clientArea property set in the constructor,
        // the capture window is placed at 225, 13 in client_, 216 x 220.
        MemCap::hCapWnd = vfw::capCreateCaptureWindowA(name.constData(), kCaptureWindowStyle, 225, 13, 216, 220,
                                                       win32::HandleOf(this), 0);
        win32::SetWindowTextA(MemCap::hCapWnd, "Quelvar");
        AVICAP::capSetCallbackOnStatus(MemCap::hCapWnd, vfw::AddressOf(&MemCap::StatusCallback));
        AVICAP::capSetCallbackOnError(MemCap::hCapWnd, vfw::AddressOf(&MemCap::ErrorCallback));
        // A failed connect ends the load here: the callbacks are already set, but no preview is
        // started.
        if (AVICAP::capDriverConnect(MemCap::hCapWnd, 0) == 0) return;

        vfw::CAPDRIVERCAPS caps{};
        AVICAP::capDriverGetCaps(MemCap::hCapWnd, reinterpret_cast<win32::LPARAM>(&caps), sizeof caps);
        // -1 reaches the window as a non-zero wParam, which turns scaling on here and preview on
        // two lines below.
        AVICAP::capPreviewScale(MemCap::hCapWnd, -1);
        AVICAP::capPreviewRate(MemCap::hCapWnd, 800);
        AVICAP::capPreview(MemCap::hCapWnd, -1);
        MemCap::ResizeCaptureWindow(MemCap::hCapWnd);
    });
}

void Camara::Form_Unload() {
    Trapped("Form_Unload", [] {
        // The handle is read once; every answer is ignored, and a handle that names no window
        // answers 0.
        const win32::HWND w = MemCap::hCapWnd;
        AVICAP::capSetCallbackOnError(w, 0);
        AVICAP::capSetCallbackOnStatus(w, 0);
        AVICAP::capSetCallbackOnYield(w, 0);
        AVICAP::capSetCallbackOnFrame(w, 0);
        AVICAP::capSetCallbackOnVideoStream(w, 0);
        AVICAP::capSetCallbackOnWaveStream(w, 0);
        AVICAP::capSetCallbackOnCapControl(w, 0);
    });
}

void Camara::done(int result) {
    // Every way of closing unloads the window, and the unload handler runs
    // once for each.
    if (!unloaded_) {
        // Set before Form_Unload runs, so a second done, even one made from inside the unload,
        // skips it.
        unloaded_ = true;
        Form_Unload();
    }
    QDialog::done(result);
}

void Camara::keyPressEvent(QKeyEvent* event) {
    // No cancel button: Esc closes nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Camara::mnu1salir_Click() { reject(); }

void Camara::mnu2config_Click() { cmdOpciones_Click(); }

void Camara::Command2_Click() {
    // Only this button clears the flag; the Salir menu item and the close box leave
    // CaptureAccepted as it was.
    Module1::CaptureAccepted = 0;
    reject();
}

void Camara::cmdOpciones_Click() {
    Trapped("cmdOpciones_Click", [] { AVICAP::capDlgVideoSource(MemCap::hCapWnd); });
}

void Camara::cmdCapturar_Click() {
    Trapped("cmdCapturar_Click", [this] {
        // The still is emptied first, so a copy or clipboard failure leaves Image1 blank rather
        // than showing the previous frame.
        Image1->SetPicture(forms::Picture());
        if (AVICAP::capEditCopy(MemCap::hCapWnd) == 0) return;
        namespace cb = forms::Clipboard;
        // A frame on the clipboard in either bitmap or DIB format is accepted; with neither,
        // nothing more happens.
        if (cb::GetFormat(cb::vbCFBitmap) == 0 && cb::GetFormat(cb::vbCFDIB) == 0) return;
        Image1->SetPicture(cb::GetData());
        // The clipboard is emptied once the still has been taken, and only then is Copiar enabled.
        cb::Clear();
        cmdCopiar->setEnabled(true);
    });
}

void Camara::cmdNuevo_Click() {
    // "Inicio" discards the still and disables Copiar until the next capture.
    Image1->SetPicture(forms::Picture());
    cmdCopiar->setEnabled(false);
}

void Camara::cmdCopiar_Click() {
    const forms::Picture* still = Image1->GetPicture();
    if (!still) return;
    forms::Clipboard::SetData(*still);
}

void Camara::Command1_Click() {
    const forms::Picture* still = Image1->GetPicture();
    // A missing picture or one with handle 0 counts as no still; the user gets a fixed prompt and
    // the dialog stays open.
    if (!still || still->Handle() == 0) {
        forms::MsgBox(QStringLiteral("Guardar imagen"), forms::vbOKOnly, QStringLiteral("Grabarimagen"));
        return;
    }
    const QString path = Module1::HandOffPath();
    // The hand-off file is replaced only by a complete new one; on failure the
    // window stays open and the main window is told nothing.
    const QString error = forms::SavePicture(*still, path);
    if (!error.isEmpty()) {
        forms::MsgBox(
            QStringLiteral("No se pudo guardar la imagen en «%1».\n%2").arg(forms::BreakablePath(path), error),
            forms::vbCritical, QStringLiteral("Cámara"));
        return;
    }
    // -1 marks the capture as accepted; it is set only after the save succeeds, together with the
    // path, before accept closes the dialog.
    Module1::CaptureAccepted = -1;
    Module1::ImagePath = path;
    accept();
}
