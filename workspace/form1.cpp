#include "form1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "camara.h"
#include "elfiltro.h"
#include "fonts/fonts.h"
#include "forms/formarea.h"
#include "forms/msgbox.h"
#include "forms/picture.h"
#include "forms/picturebox.h"
#include "forms/progress.h"
#include "keyboard/keyboard.h"
#include "module1.h"
#include "numtext.h"
#include "operations.h"
#include "skin/skin.h"
#include "win32/win32.h"

namespace {

// The client area: black, with the window's background picture at its
// top-left corner; the custom mouse pointer shows only over this surface.
QFont Font(const char* family, double points, bool bold = false, bool italic = false) {
    QFont font(QString::fromLatin1(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

template <typename W>
W* Place(W* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// A back colour given to a control goes into the control's own style sheet,
// which wins over whatever the window's skin says about its kind.
void SetBackColour(QPushButton* button, QColor colour) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; }").arg(colour.name()));
}

// A path as a message quotes it: a long one wraps inside the box.
QString Shown(const QString& path) { return forms::BreakablePath(QDir::toNativeSeparators(path)); }

}  // namespace

Form1::Form1(QWidget* parent) : QMainWindow(parent), CD(this) {
    fonts::InstallSubstitutes();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Imagen Zelmor-   Master Dr.  O. Quelvar Mersevo"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/form1/icon.png")));
    // Nothing is written on the window's own surface in this font; the menu
    // keeps the desktop's.
    setFont(Font("Monotype Corsiva", 14.25, false, true));
    menuBar()->setNativeMenuBar(false);
    menuBar()->setFont(QApplication::font());

    BuildControls();
    BuildMenu();
    Form1_Load();

    const int menuHeight = menuBar()->sizeHint().height();
    setGeometry(kClientLeft, kClientTop - menuHeight, kClientWidth, kClientHeight + menuHeight);
    setWindowState(Qt::WindowMaximized);
    KeepBorderFixed();
}

void Form1::BuildControls() {
    surface_ = new forms::FormArea(this, Qt::black, QStringLiteral(":/form1/background.jpg"));
    surface_->setObjectName(QStringLiteral("Form1Surface"));
    setCentralWidget(surface_);
    QWidget* s = surface_;

    Skin1 = new skin::Skin(QStringLiteral(":/skins/form1.qss"), this);
    Skin1->setObjectName(QStringLiteral("Skin1"));

    const QFont msSans = Font("MS Sans Serif", 8.25);
    const QFont arial975 = Font("Arial", 9.75);

    Command6 = Place(new QPushButton(QStringLiteral("Master Dr.  Olbrand Quelvar Mersevo"), s),
                     "Command6", 112, 512, 401, 21);
    Command6->setFont(Font("Lucida Calligraphy", 9, true));
    SetBackColour(Command6, QColor(192, 192, 0));

    ProgressBar1 = Place(new QProgressBar(s), "ProgressBar1", 112, 544, 401, 15);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    Command1 = Place(new QPushButton(QStringLiteral("Zelmor"), s), "Command1", 400, 24, 137, 17);
    Command1->setFont(Font("Arial", 8.25, true));
    SetBackColour(Command1, QColor(192, 192, 192));

    Picture1 = new forms::PictureBox(s, forms::PictureBox::kDefaultBorder);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->Move(0, 0, 593, 593);
    Picture1->setFont(msSans);
    Picture1->SetPicture(forms::Picture(QImage(QStringLiteral(":/form1/picture1.jpg"))));

    Timer1 = new QTimer(Picture1);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer1->start();

    Command2 = Place(new QPushButton(QStringLiteral("Escala de grises"), s), "Command2", 400, 520, 33, 13);
    Command3 = Place(new QPushButton(QStringLiteral("Filtro"), s), "Command3", 24, 24, 9, 17);
    Command4 = Place(new QPushButton(QStringLiteral("Resalta contornos"), s), "Command4", 256, 520, 41, 13);
    Text3 = Place(new workspace::TextBox(s), "Text3", 224, 520, 10, 13);
    Command5 = Place(new QPushButton(QStringLiteral("Reconoce Contornos"), s), "Command5", 200, 512, 33, 13);
    Text2 = Place(new workspace::TextBox(s), "Text2", 120, 520, 25, 13);
    Picture2 = new forms::PictureBox(s, forms::PictureBox::kDefaultBorder);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->Move(152, 520, 25, 9);
    Text1 = Place(new workspace::TextBox(s), "Text1", 344, 512, 10, 13);
    // The window has no default button, but a focused button takes Enter as
    // it takes Space, as buttons on the desktop do; Qt's buttons outside a
    // dialog would leave Enter unanswered.
    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5, Command6}) b->setAutoDefault(true);
    for (QWidget* w : std::initializer_list<QWidget*>{Command2, Command3, Command4, Text3, Command5,
                                                      Text2, Picture2, Text1})
        w->setFont(msSans);

    // The embedded Paint picture, shown from its top-left corner and cut off
    // at the container's edges.
    OLE2 = Place(new QLabel(s), "OLE2", 512, 544, 57, 33);
    OLE2->setPixmap(QPixmap(QStringLiteral(":/form1/ole2.bmp")));
    OLE2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    OLE2->setFocusPolicy(Qt::StrongFocus);

    Image1 = Place(new QLabel(s), "Image1", 216, 224, 139, 139);
    Image1->setPixmap(QPixmap(QStringLiteral(":/form1/background.jpg")));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label4 = Place(new QLabel(QStringLiteral("Color del pixel"), s), "Label4", 8, 80, 17, 15);
    Label1 = Place(new QLabel(QStringLiteral("R:"), s), "Label1", 16, 40, 13, 16);
    Label2 = Place(new QLabel(QStringLiteral("G:"), s), "Label2", 8, 16, 14, 16);
    Label3 = Place(new QLabel(QStringLiteral("B:"), s), "Label3", 8, 16, 13, 16);
    for (QLabel* label : {Label4, Label1, Label2, Label3}) {
        label->setFont(arial975);
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Button));
        label->setPalette(palette);
        // Stored with auto-size on: the label takes the size of its caption
        // in its font, which makes "Color del pixel" readable where its
        // stored 17 pixels would show "Co".
        label->adjustSize();
    }

    // Controls stack in their stored order, later ones on top, except the
    // working surface: it is stored fourth yet spans the whole client area,
    // and on top of its predecessors it would bury "Zelmor", the credit
    // button and the progress bar. Every other control lies on it.
    Picture1->lower();

    // Picture boxes take the focus like the other input controls.
    Picture1->setFocusPolicy(Qt::StrongFocus);
    Picture2->setFocusPolicy(Qt::StrongFocus);

    // Labels and the progress bar keep their places in the stored tab order
    // but can never hold the focus; Qt chains only controls that can.
    QWidget* const tabOrder[] = {Command2, ProgressBar1, Command1, Picture2, Picture1, Label1,
                                 Label2,   Label3,       Text1,    Text2,    Text3,    Label4,
                                 Command3, Command4,     Command5, Command6, OLE2};
    QWidget* previous = nullptr;
    for (QWidget* w : tabOrder) {
        if (w->focusPolicy() == Qt::NoFocus) continue;
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }

    forms::SetAreaPointer(surface_, QStringLiteral(":/form1/pointer.png"));

    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form1::Command5_Click);
    connect(Picture1, &forms::PictureBox::MouseDown, this, &Form1::Picture1_MouseDown);
    connect(Picture1, &forms::PictureBox::MouseMove, this, &Form1::Picture1_MouseMove);
}

void Form1::BuildMenu() {
    QMenu* mnu1 = menuBar()->addMenu(QStringLiteral("Archivo"));
    mnu1->setObjectName(QStringLiteral("mnu1"));
    mnu1->menuAction()->setObjectName(QStringLiteral("mnu1"));

    QAction* mnu1guard = mnu1->addAction(QStringLiteral("Guardar como"));
    mnu1guard->setObjectName(QStringLiteral("mnu1guard"));

    QMenu* mnu1abim = mnu1->addMenu(QStringLiteral("Abrir imagen"));
    mnu1abim->setObjectName(QStringLiteral("mnu1abim"));
    mnu1abim->menuAction()->setObjectName(QStringLiteral("mnu1abim"));
    QAction* mnu1abrir = mnu1abim->addAction(QStringLiteral("Imagen de archivo"));
    mnu1abrir->setObjectName(QStringLiteral("mnu1abrir"));
    QAction* mnu1cam = mnu1abim->addAction(QStringLiteral("Imagen de cámara"));
    mnu1cam->setObjectName(QStringLiteral("mnu1cam"));

    mnu1->addSeparator()->setObjectName(QStringLiteral("mnu1line"));
    QAction* mnu1salir = mnu1->addAction(QStringLiteral("Salir"));
    mnu1salir->setObjectName(QStringLiteral("mnu1salir"));

    connect(mnu1guard, &QAction::triggered, this, &Form1::mnu1guard_Click);
    connect(mnu1abrir, &QAction::triggered, this, &Form1::mnu1abrir_Click);
    connect(mnu1cam, &QAction::triggered, this, &Form1::mnu1cam_Click);
    connect(mnu1salir, &QAction::triggered, this, &Form1::mnu1salir_Click);
}

// The border is fixed: restored, the window has exactly its stored size and
// cannot be dragged larger or smaller; maximised, it covers the desktop.
void Form1::KeepBorderFixed() {
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    }
}

void Form1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) KeepBorderFixed();
}

void Form1::Form1_Load() {
    Skin1->Invoke(skin::Skin::kApplySkin, int32_t(win32::HandleOf(this)));
    Module1::ImagePath = Module1::HandOffPath();
    // The desktop's "minimise all windows" shortcut, pressed and released.
    win32::keybd_event(win32::VK_LWIN, 0, 0, 0);
    win32::keybd_event('M', 0, 0, 0);
    win32::keybd_event(win32::VK_LWIN, 0, win32::KEYEVENTF_KEYUP, 0);
    win32::keybd_event('M', 0, win32::KEYEVENTF_KEYUP, 0);
    Module1::Coef11 = 0.0f;
    Module1::Coef12 = 0.125f;
    Module1::Coef13 = 0.0f;
    Module1::Coef21 = 0.125f;
    Module1::Coef22 = 0.5f;
    Module1::Coef23 = 0.125f;
    Module1::Coef31 = 0.0f;
    Module1::Coef32 = 0.125f;
    Module1::Coef33 = 0.0f;
}

void Form1::Timer1_Timer() {
    Timer1->stop();
    activateWindow();
    raise();
}

void Form1::mnu1salir_Click() { QCoreApplication::exit(0); }

void Form1::Command1_Click() {
    forms::ProgressBarAdapter progress(ProgressBar1);
    Module1::InvertColors(*Picture1, progress);
}

void Form1::Command2_Click() {
    forms::ProgressBarAdapter progress(ProgressBar1);
    Module1::ToGrayscale(*Picture1, progress);
}

void Form1::Command4_Click() {
    forms::ProgressBarAdapter progress(ProgressBar1);
    Module1::EmphasizeContours(*Picture1, progress);
}

void Form1::Command5_Click() {
    forms::ProgressBarAdapter progress(ProgressBar1);
    Module1::RecognizeContours(*Picture1, progress);
}

void Form1::mnu1abrir_Click() {
    CD.InitDir = forms::ApplicationFolder();
    CD.DialogTitle = QStringLiteral("Imagen Zelmor");
    CD.Filter = QStringLiteral("*.jpg;*.jpeg;*.bmp");
    // A cancelled dialog changes nothing: neither the path nor the picture.
    if (!CD.ShowOpen()) return;
    Module1::ImagePath = CD.FileName;
    if (Module1::ImagePath.isEmpty()) return;
    LoadImagePath(QStringLiteral("Imagen de archivo"));
}

void Form1::mnu1guard_Click() {
    CD.DialogTitle = QStringLiteral("Ulmera Proyecto");
    CD.Filter = QStringLiteral("*.bmp");
    // A cancelled dialog writes nothing.
    if (!CD.ShowSave()) return;
    const forms::Picture image = Picture1->Image();
    const QString target = CD.FileName + QStringLiteral(".bmp");
    const QString error = forms::SavePicture(image, target);
    if (!error.isEmpty())
        forms::MsgBox(QStringLiteral("No se pudo guardar la imagen en «%1».\n%2").arg(Shown(target), error),
                      forms::vbCritical, QStringLiteral("Guardar como"));
}

void Form1::Picture1_MouseDown(int16_t, int16_t, float x, float y) {
    const int16_t px = Module1::ToInt16(x);
    const int16_t py = Module1::ToInt16(y);
    Module1::ReadPixel(*Picture1, px, py);
    workspace::SetBoxText(Text1, QString::number(Module1::PixelRed));
    workspace::SetBoxText(Text2, QString::number(Module1::PixelGreen));
    workspace::SetBoxText(Text3, QString::number(Module1::PixelBlue));
    Picture2->SetBackColor(Module1::PixelRed + 256 * Module1::PixelGreen + 65536 * Module1::PixelBlue);
}

void Form1::Picture1_MouseMove(int16_t, int16_t, float x, float y) {
    Picture1->SetToolTipText(workspace::FloatToText(x) + QStringLiteral("  ") + workspace::FloatToText(y));
}

void Form1::Command3_Click() {
    Module1::FilterAccepted = 0;
    {
        ElFiltro dialog;
        dialog.exec();
    }
    if (Module1::FilterAccepted == -1) {
        forms::ProgressBarAdapter progress(ProgressBar1);
        Module1::ApplyFilter3x3(*Picture1, progress);
    }
}

void Form1::mnu1cam_Click() {
    // Only an accept in this opening may load: a flag left from an earlier
    // accept would reload an old file over the user's current picture.
    Module1::CaptureAccepted = 0;
    {
        // Unloaded, the window ends here with its capture window and the
        // camera connection, before anything is loaded or reported.
        Camara camara;
        camara.ShowModal();
    }
    if (Module1::CaptureAccepted != -1) return;
    LoadImagePath(QStringLiteral("Imagen de cámara"));
}

void Form1::LoadImagePath(const QString& command) {
    // A file that cannot be loaded leaves the surface as it was; the user is
    // told which file and why, under the command's name.
    const QString error = Module1::LoadPictureFitted(*Picture1, Module1::ImagePath);
    if (!error.isEmpty())
        forms::MsgBox(QStringLiteral("No se pudo abrir la imagen «%1».\n%2").arg(Shown(Module1::ImagePath), error),
                      forms::vbCritical, command);
}
