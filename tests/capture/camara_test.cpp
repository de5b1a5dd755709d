/*
 * Tests the camera window against a synthetic capture driver. The checks cover its stored layout,
 * pointer, keys and menu. They also cover the exact capture messages sent on load and unload, how
 * a captured frame is read from the clipboard, and how the hand-off file is written. The fixture
 * resets shared module state, empties the clipboard, points the application folder at a temporary
 * directory, installs one synthetic driver, and records every capture message sent. `Open` loads a
 * window without entering its modal loop, so tests can press buttons and read `Module1`'s shared
 * flags and `MemCap`'s handle afterwards.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "avicap.h"
#include "box_counter.h"
#include "camara.h"
#include "fault_injection.h"
#include "forms/clipboard.h"
#include "forms/imagecontrol.h"
#include "forms/formarea.h"
#include "forms/picturebox.h"
#include "memcap.h"
#include "modal.h"
#include "module1.h"
#include "vfw/capture_window.h"
#include "vfw/synthetic_driver.h"

namespace {

using vfw::SyntheticDriver;

// Every capture message sent while the fixture lives, in order.
struct Sent {
    // Copied out of the hook's message so the record outlives the send.
    win32::HWND hwnd;
    win32::UINT msg;
    win32::WPARAM wParam;
    win32::LPARAM lParam;
};

// Each test starts from reset module state, an empty clipboard and a fresh temporary application
// folder, with a single synthetic driver.
class CamaraTest : public ::testing::Test {
protected:
    // Shared state is reset before the hook is installed, so no message from an earlier test's
    // leftovers is recorded.
    void SetUp() override {
        Module1::ResetSharedState();
        forms::Clipboard::Clear();
        // Files the window writes, such as the hand-off `Imagen.bmp`, land in the temporary
        // directory instead of the real folder.
        forms::SetApplicationFolderForTesting(folder.path());
        // Every capture message from every window is recorded here. Tests clear `sent` to look at
        // just one phase.
        win32::SetMessageHook([this](const win32::SentMessage& m) {
            sent.push_back({m.hwnd, m.msg, m.wParam, m.lParam});
        });
    }
    // The hook captures `this`, so it is removed before the fixture's members go away.
    void TearDown() override {
        win32::SetMessageHook({});
        forms::SetApplicationFolderForTesting({});
    }

    // Loads a camera window as the main window's command does, without
    // entering its modal loop, so the test can press its buttons.
    std::unique_ptr<Camara> Open() {
        // `Form_Load` runs before `show`, so the capture window and its messages exist by the time
        // the window appears.
        auto cam = std::make_unique<Camara>();
        cam->Form_Load();
        cam->show();
        return cam;
    }

    // Defaults to buttons, which most tests press. Returns null if no child of that type has the
    // name.
    template <class T = QPushButton>
    static T* Control(Camara& cam, const char* name) {
        return cam.findChild<T*>(QString::fromLatin1(name));
    }
    // The still lives in the image control named "Image1".
    static forms::ImageControl* Still(Camara& cam) { return Control<forms::ImageControl>(cam, "Image1"); }

    // Only the message numbers, for comparing a whole sequence at once.
    std::vector<win32::UINT> Messages() const {
        std::vector<win32::UINT> out;
        for (const Sent& s : sent) out.push_back(s.msg);
        return out;
    }

    // Declared first, so it is destroyed last, after the driver list and the recorded messages.
    QTemporaryDir folder;
    std::vector<Sent> sent;
    // One synthetic driver for every test. A test can set up its own list in a nested scope to
    // replace it.
    vfw::ScopedDriverList drivers{{SyntheticDriver::Entry()}};
};

// Checks each control's parent, geometry, caption and stacking order, then the default button, the
// tab chain and the "Archivo" menu.
TEST_F(CamaraTest, ControlsStandWhereTheWindowStoresThem) {
    Camara cam;
    EXPECT_EQ(cam.windowTitle(), QStringLiteral("Cámara fotográfica Zelmor"));
    EXPECT_EQ(cam.ClientArea()->size(), QSize(525, 549));
    struct Row {
        const char* name;
        QRect geometry;
        const char* caption;
    };
    const Row rows[] = {
        {"Command3", {384, 472, 113, 73}, nullptr},
        {"Command2", {24, 512, 137, 17}, "&Cancelar"},
        {"Command1", {24, 488, 137, 17}, "&Aceptar"},
        {"cmdCapturar", {200, 512, 113, 17}, "Capturar photo"},
        {"StatusBar1", {0, 547, 525, 2}, nullptr},
        {"cmdCopiar", {368, 440, 1, 17}, "Copiar"},
        {"cmdNuevo", {200, 488, 113, 17}, "Inicio"},
        {"cmdOpciones", {368, 488, 9, 33}, "camara"},
        {"Picture1", {528, 0, 489, 445}, nullptr},
        {"Image1", {96, 24, 323, 377}, nullptr},
    };
    // The control checked just before, used to prove that each row stacks above the previous one.
    QWidget* previous = nullptr;
    for (const Row& r : rows) {
        QWidget* w = cam.findChild<QWidget*>(QString::fromLatin1(r.name));
        ASSERT_NE(w, nullptr) << r.name;
        EXPECT_EQ(w->parentWidget(), cam.ClientArea()) << r.name;
        EXPECT_EQ(w->geometry(), r.geometry) << r.name;
        if (r.caption) {
            EXPECT_EQ(qobject_cast<QPushButton*>(w)->text(), QString::fromUtf8(r.caption)) << r.name;
        }
        // Stored order is stacking order: each control lies above the one before.
        if (previous) {
            // `children()` lists children in stacking order, so a lower index means lower in the
            // stack.
            const auto& kids = cam.ClientArea()->children();
            EXPECT_LT(kids.indexOf(previous), kids.indexOf(w)) << r.name;
        }
        previous = w;
    }
    EXPECT_TRUE(Control(cam, "Command1")->isDefault());
    EXPECT_TRUE(Control(cam, "cmdCopiar")->isEnabled());
    // The still starts as the 613×589 dusk picture the artwork generator writes for the camera
    // window.
    EXPECT_EQ(Still(cam)->GetPicture()->Image().size(), QSize(613, 589));
    EXPECT_TRUE(Still(cam)->Stretch());

    // Expected tab order. It differs from the stacking order in the rows above.
    const char* tabOrder[] = {"cmdNuevo", "cmdCapturar", "cmdCopiar", "cmdOpciones", "Picture1",
                              "StatusBar1", "Command1", "Command2", "Command3"};
    // Walk the focus chain, looking only at the stored controls.
    std::vector<QWidget*> stored;
    for (const char* name : tabOrder) stored.push_back(cam.findChild<QWidget*>(name));
    // The chain can pass through widgets outside this list, such as the capture window and its
    // children. The inner loop skips them until it reaches a stored control.
    for (size_t i = 0; i + 1 < stored.size(); ++i) {
        QWidget* next = stored[i]->nextInFocusChain();
        while (std::find(stored.begin(), stored.end(), next) == stored.end()) next = next->nextInFocusChain();
        EXPECT_EQ(next, stored[i + 1]) << tabOrder[i];
    }

    // "Archivo" holds exactly a leading separator, then "Salir", then "Configuración".
    QMenu* archivo = cam.findChild<QMenu*>("mnu1");
    ASSERT_NE(archivo, nullptr);
    const auto actions = archivo->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[0]->isSeparator());
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Salir"));
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Configuración"));
}

// A separator exists as an action even if it is not drawn. Only a shown menu has action geometries
// to measure.
TEST_F(CamaraTest, ArchivoShowsItsLeadingSeparatorAboveSalir) {
    Camara cam;
    cam.show();
    QMenu* archivo = cam.findChild<QMenu*>("mnu1");
    ASSERT_NE(archivo, nullptr);
    // The menu must be shown before `actionGeometry` reflects its laid-out items.
    archivo->popup(cam.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(archivo));
    const auto actions = archivo->actions();
    ASSERT_EQ(actions.size(), 3);
    const QRect line = archivo->actionGeometry(actions[0]);
    EXPECT_GT(line.height(), 0) << "the separator is drawn";
    // The separator's last row lies on or above the top of "Salir".
    EXPECT_LE(line.bottom(), archivo->actionGeometry(actions[1]).top());
    archivo->close();
}

// The window's own pointer shows over its surface and nowhere else: every
// control, the capture window (but for the sizing pointers over its frame) and
// the menu bar show the standard arrow, also after the mouse has moved over
// them. A widget shows the pointer of its nearest ancestor that sets one.
TEST_F(CamaraTest, ItsPointerShowsOverItsSurfaceOnly) {
    // The window must be exposed before `widgetAt` can find anything under a screen point.
    auto cam = Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cam.get()));
    QWidget* surface = cam->ClientArea();
    // The capture window is found only through the handle `MemCap` keeps.
    auto* capture = qobject_cast<vfw::CaptureWindow*>(win32::WindowFromHandle(MemCap::hCapWnd));
    ASSERT_NE(capture, nullptr);
    const auto shape = [](QWidget* w) { return w->cursor().shape(); };

    // The expected pointer is the picture the window loads from its resources.
    const QImage pointer = QPixmap(QStringLiteral(":/camara/pointer.png")).toImage();
    // Three points with no control over them: near the bottom left, left of centre, and on the
    // right.
    for (QPoint bare : {QPoint(10, 450), QPoint(40, 200), QPoint(500, 300)}) {
        QWidget* under = QApplication::widgetAt(surface->mapToGlobal(bare));
        EXPECT_EQ(under, surface) << bare.x() << "," << bare.y();
        // Skips the checks below when nothing is found, so a missing widget fails only once.
        if (!under) continue;
        EXPECT_EQ(shape(under), Qt::BitmapCursor);
        // Pixel formats of the two images can differ, so both are converted to one format before
        // comparing.
        EXPECT_EQ(under->cursor().pixmap().toImage().convertToFormat(pointer.format()), pointer);
    }

    QList<QWidget*> controls = surface->findChildren<QWidget*>();
    // The menu bar belongs to the window, not to the surface, so it is added by hand.
    controls << cam->findChild<QMenuBar*>();
    EXPECT_TRUE(controls.contains(capture));
    for (QWidget* w : controls) {
        if (!w->isVisible()) continue;  // popup menus show their own arrow when they open
        EXPECT_EQ(shape(w), Qt::ArrowCursor) << w->metaObject()->className() << " " << w->objectName().toStdString();
    }

    // The capture window shows the sizing pointers over its frame and, once
    // the mouse has left the frame, the arrow again, over its title bar and
    // its picture alike.
    const QPoint frame = capture->mapTo(cam.get(), QPoint(capture->width() - 1, capture->height() / 2));
    // Ten pixels down from the top, where the title bar is.
    const QPoint title = capture->mapTo(cam.get(), QPoint(capture->width() / 2, 10));
    const QPoint picture = capture->mapTo(cam.get(), capture->rect().center());
    // Moving over the frame first sets the sizing pointer, so the checks below see whether the
    // arrow comes back.
    QTest::mouseMove(cam->windowHandle(), frame);
    EXPECT_EQ(shape(capture), Qt::SizeHorCursor);
    // Each point is reached from the frame, so the check proves the arrow replaces the sizing
    // pointer there.
    for (QPoint p : {title, picture}) {
        QTest::mouseMove(cam->windowHandle(), frame);
        QTest::mouseMove(cam->windowHandle(), p);
        EXPECT_EQ(QApplication::widgetAt(cam->mapToGlobal(p)), capture);
        EXPECT_EQ(shape(capture), Qt::ArrowCursor) << p.x() << "," << p.y();
    }
}

// Focus starts on "Inicio". Escape neither closes the window nor sets a result, so `result()`
// stays 0.
TEST_F(CamaraTest, OpensWithTheFocusOnInicioAndEscClosesNothing) {
    auto cam = Open();
    cam->activateWindow();
    // Focus only moves to a widget once its window is active.
    QApplication::setActiveWindow(cam.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == Control(*cam, "cmdNuevo"); }));
    QTest::keyClick(cam.get(), Qt::Key_Escape);
    EXPECT_TRUE(cam->isVisible());
    EXPECT_EQ(cam->result(), 0);
}

// Enter presses the button that holds the focus; "&Aceptar" only when the
// focus is on no button. The key goes through the window, as a typed one does.
TEST_F(CamaraTest, EnterPressesTheFocusedButtonElseAceptar) {
    // The file "Aceptar" writes into the temporary application folder.
    const QString handOff = folder.filePath("Imagen.bmp");
    struct Row {
        const char* focus;
        Qt::Key key;
        bool open;           // the window stays open
        bool written;        // the hand-off file was written
        bool stillEmptied;   // "Inicio" ran
        // Starts at 5, so a row can tell whether a press set the flag to 0 or -1, or left it
        // alone.
        int16_t accepted;    // CaptureAccepted afterwards, from 5
    };
    // "Inicio" empties the still and stays open. "Cancelar" closes with 0. The "camara" button
    // changes nothing here. "Aceptar" writes the file and sets -1. "Picture1" and the status bar
    // are not buttons, so Enter falls to "Aceptar".
    const Row rows[] = {
        {"cmdNuevo", Qt::Key_Return, true, false, true, 5},
        {"cmdNuevo", Qt::Key_Enter, true, false, true, 5},
        {"Command2", Qt::Key_Return, false, false, false, 0},
        {"Command3", Qt::Key_Return, true, false, false, 5},
        {"Command1", Qt::Key_Return, false, true, false, -1},
        {"Picture1", Qt::Key_Return, false, true, false, -1},
        {"StatusBar1", Qt::Key_Enter, false, true, false, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.focus) + (r.key == Qt::Key_Enter ? " Enter" : " Return"));
        // Removed first, so its existence afterwards shows what this one key press did.
        QFile::remove(handOff);
        Module1::CaptureAccepted = 5;
        auto cam = Open();
        QApplication::setActiveWindow(cam.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(cam.get()));
        QWidget* target = cam->findChild<QWidget*>(QString::fromLatin1(r.focus));
        // Tab reason, as if the user had tabbed to the control.
        target->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == target; }));
        // A keypad Enter carries the keypad modifier. The key goes to the window handle, so it
        // passes through the window as a typed key does.
        QTest::keyClick(cam->windowHandle(), r.key, r.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(cam->isVisible(), r.open);
        EXPECT_EQ(QFile::exists(handOff), r.written);
        // A handle of 0 means the still has no picture, which is what "Inicio" leaves behind.
        EXPECT_EQ(Still(*cam)->GetPicture()->Handle() == 0, r.stillEmptied);
        EXPECT_EQ(Module1::CaptureAccepted, r.accepted);
        // Closes any window still open, before the next row opens a new one.
        cam->reject();
    }
}

// Checks the load sequence of seven capture messages and their arguments. Then "Salir" must send
// seven callback resets, and the capture window must go with the camera window.
TEST_F(CamaraTest, LoadConnectsAndPreviewsThenUnloadClearsTheSevenCallbacks) {
    BoxCounter boxes;  // a status report sent to the wrong callback would show one
    auto cam = Open();
    EXPECT_TRUE(boxes.boxes.empty());
    const win32::HWND capWnd = MemCap::hCapWnd;
    // Load must have made a capture window.
    ASSERT_NE(capWnd, 0u);
    auto* window = qobject_cast<vfw::CaptureWindow*>(win32::WindowFromHandle(capWnd));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), cam->ClientArea());
    // The capture window stands at this fixed place inside the surface.
    EXPECT_EQ(window->geometry(), QRect(225, 13, 216, 220));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelvar"));
    EXPECT_TRUE(window->isVisible());

    using namespace vfw;
    const std::vector<win32::UINT> load = {WM_CAP_SET_CALLBACK_STATUS, WM_CAP_SET_CALLBACK_ERROR,
                                           WM_CAP_DRIVER_CONNECT,      WM_CAP_DRIVER_GET_CAPS,
                                           WM_CAP_SET_SCALE,           WM_CAP_SET_PREVIEWRATE,
                                           WM_CAP_SET_PREVIEW};
    // The exact order matters. Both callbacks are set before the driver connects, and the preview
    // starts last.
    ASSERT_EQ(Messages(), load);
    for (const Sent& s : sent) EXPECT_EQ(s.hwnd, capWnd);
    // Status and error reports go to `MemCap`'s two callbacks. Swapping them would send a status
    // to the error callback.
    EXPECT_EQ(sent[0].lParam, vfw::AddressOf(&MemCap::StatusCallback));
    EXPECT_EQ(sent[1].lParam, vfw::AddressOf(&MemCap::ErrorCallback));
    EXPECT_EQ(sent[2].wParam, 0u);    // driver 0
    EXPECT_EQ(sent[3].wParam, 44u);   // the capabilities record
    EXPECT_NE(sent[3].lParam, 0);
    EXPECT_NE(sent[4].wParam, 0u);    // the preview stretched to the window
    EXPECT_EQ(sent[5].wParam, 800u);  // milliseconds between preview frames
    EXPECT_NE(sent[6].wParam, 0u);
    // The driver the window loaded must be connected after load.
    ASSERT_NE(SyntheticDriver::Latest(), nullptr);
    EXPECT_TRUE(SyntheticDriver::Latest()->IsConnected());

    // Cleared so that only the unload's messages are compared.
    sent.clear();
    // Becomes null when the capture window is destroyed, which the end of the test relies on.
    QPointer<QWidget> capture(window);
    cam->findChild<QAction*>("mnu1salir")->trigger();
    const std::vector<win32::UINT> unload = {WM_CAP_SET_CALLBACK_ERROR,       WM_CAP_SET_CALLBACK_STATUS,
                                             WM_CAP_SET_CALLBACK_YIELD,       WM_CAP_SET_CALLBACK_FRAME,
                                             WM_CAP_SET_CALLBACK_VIDEOSTREAM, WM_CAP_SET_CALLBACK_WAVESTREAM,
                                             WM_CAP_SET_CALLBACK_CAPCONTROL};
    EXPECT_EQ(Messages(), unload);
    // Every callback is cleared with a zero address.
    for (const Sent& s : sent) EXPECT_EQ(s.lParam, 0);
    EXPECT_FALSE(cam->isVisible());
    cam.reset();
    EXPECT_TRUE(capture.isNull()) << "the capture window ends with the camera window";
    EXPECT_EQ(MemCap::hCapWnd, capWnd) << "the handle is kept after closing";
}

// The capture window is made under driver 0's name as the 400-byte name
// buffer holds it (399 characters and the NUL), then titled "Quelvar". The
// version, longer than its 800-byte buffer, must stay inside it too.
TEST_F(CamaraTest, CaptureWindowIsMadeUnderTheDriverNameCutToItsBuffer) {
    // The name starts with "Cámara " and runs to 507 characters. The version runs to 1000. Both
    // are longer than their buffers.
    vfw::SyntheticDriverOptions options;
    options.name = QStringLiteral("Cámara ") + QString(500, QLatin1Char('n'));
    options.version = QString(1000, QLatin1Char('v'));
    vfw::ScopedDriverList longNames{{SyntheticDriver::Entry(options)}};

    // Every title a capture window takes, from its creation on.
    struct TitleLog : QObject {
        QStringList titles;
        // Only title changes of capture windows are kept. Returning false lets every event go on
        // as normal.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::WindowTitleChange && qobject_cast<vfw::CaptureWindow*>(watched))
                titles << static_cast<QWidget*>(watched)->windowTitle();
            return false;
        }
    } log;
    // The filter is installed just around `Open`, so only titles set while loading are logged.
    qApp->installEventFilter(&log);
    auto cam = Open();
    qApp->removeEventFilter(&log);
    // Exactly two titles: the one the window was made with, and "Quelvar".
    ASSERT_EQ(log.titles.size(), 2);
    // 399 characters: the 400-byte buffer holds the name's first 399 characters and its NUL.
    EXPECT_EQ(log.titles[0].size(), 399);
    EXPECT_EQ(log.titles[0].toStdString(), options.name.left(399).toStdString());
    EXPECT_EQ(log.titles[1].toStdString(), "Quelvar");
}

TEST_F(CamaraTest, WithNoDriverOneBoxNoPreviewAndTheStillStillWorks) {
    // An empty driver list replaces the fixture's one driver.
    vfw::ScopedDriverList none{std::vector<vfw::DriverEntry>{}};
    // The helper accepts the next message box and records it, so the load does not block on the
    // error.
    auto box = testsupport::AcceptNextMessageBox();
    auto cam = Open();
    EXPECT_EQ(box->count, 1);
    EXPECT_EQ(box->text, QStringLiteral("No hay cámara"));
    EXPECT_EQ(box->title, QStringLiteral("Cámara"));
    EXPECT_EQ(box->icon, QMessageBox::Critical);
    // Status callback, error callback, then the failed connect. No capabilities or preview
    // messages follow.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent.size(), 3u) << "the load stops at the connection";
    // The capture window exists even though no driver connected.
    EXPECT_NE(MemCap::hCapWnd, 0u);

    // Capturing finds no frame: the still ends empty and shows nothing more.
    Control(*cam, "cmdCapturar")->click();
    // The still object remains after the capture, but its handle is 0.
    ASSERT_NE(Still(*cam)->GetPicture(), nullptr);
    EXPECT_EQ(Still(*cam)->GetPicture()->Handle(), 0u);
    // "Copiar" was enabled at load and, without "Inicio", nothing disabled it.
    EXPECT_TRUE(Control(*cam, "cmdCopiar")->isEnabled());
    auto saveBox = testsupport::AcceptNextMessageBox();
    // Accepting with an empty still only asks for a picture and keeps the window open.
    Control(*cam, "Command1")->click();
    EXPECT_EQ(saveBox->text, QStringLiteral("Guardar imagen"));
    EXPECT_TRUE(cam->isVisible());
}

// After "Inicio", the driver's frames flow, and the capture reads the frame off the clipboard and
// clears it there.
TEST_F(CamaraTest, CapturingTakesTheFrameAndLeavesTheClipboardEmpty) {
    auto cam = Open();
    Control(*cam, "cmdNuevo")->click();
    // "Inicio" disables "Copiar" until a new still is taken.
    EXPECT_FALSE(Control(*cam, "cmdCopiar")->isEnabled());
    // Waits until the driver has made at least one frame, so there is something to capture.
    ASSERT_TRUE(QTest::qWaitFor([] { return SyntheticDriver::Latest()->FramesMade() > 0; }));
    Control(*cam, "cmdCapturar")->click();
    const forms::Picture* still = Still(*cam)->GetPicture();
    ASSERT_NE(still, nullptr);
    // The size of the frames the synthetic driver makes.
    EXPECT_EQ(still->Image().size(), QSize(160, 120));
    // A frame number above 0 shows that the still came from the driver and not from the start
    // picture.
    EXPECT_GT(SyntheticDriver::FrameNumber(still->Image()), 0);
    EXPECT_EQ(forms::Clipboard::GetFormat(forms::Clipboard::vbCFBitmap), 0);
    EXPECT_EQ(forms::Clipboard::GetFormat(forms::Clipboard::vbCFDIB), 0);
    EXPECT_TRUE(Control(*cam, "cmdCopiar")->isEnabled());

    // "Copiar" puts the still back.
    Control(*cam, "cmdCopiar")->click();
    EXPECT_EQ(forms::Clipboard::GetData().Image(), still->Image());
}

// What the frame copy leaves on the clipboard decides the still. A clipboard
// that announces a bitmap and cannot give one is a failure of the capture:
// its box, and nothing after the read happens (the clipboard is not cleared,
// "Copiar" is not enabled over an empty still). No picture format at all is
// no failure.
TEST_F(CamaraTest, CapturingReadsWhicheverFormatTheClipboardHolds) {
    // Picture: the still is taken and the clipboard cleared. Quiet: nothing changes and no box
    // shows. Box: one error box, and the clipboard is left as it was.
    enum class Outcome { Picture, Quiet, Box };
    struct Row {
        const char* name;
        const char* format;  // what the clipboard announces
        QVariant content;
        Outcome outcome;
    };
    // A small, plain image whose size is easy to recognise in the still.
    QImage small(7, 5, QImage::Format_RGB32);
    small.fill(qRgb(40, 50, 60));
    // Starts with the two letters every BMP file starts with, but holds no bitmap.
    const QByteArray garbage("BM no es un mapa de bits");
    const Row rows[] = {
        {"device-independent bitmap only", "image/bmp", forms::EncodeBmp24(small), Outcome::Picture},
        {"neither format", "text/plain", QByteArray("sin imagen"), Outcome::Quiet},
        {"bitmap that is not one", nullptr, garbage, Outcome::Box},
        {"device-independent bitmap that is not one", "image/bmp", garbage, Outcome::Box},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto cam = Open();
        ASSERT_TRUE(QTest::qWaitFor([] { return SyntheticDriver::Latest()->FramesMade() > 0; }));
        // Replace what the frame copy put on the clipboard as it answers.
        QStringList announced;
        // Runs while the frame-copy message is being sent, so the clipboard holds this content by
        // the time the window reads it.
        win32::SetMessageHook([&](const win32::SentMessage& m) {
            if (m.msg != vfw::WM_CAP_EDIT_COPY) return;
            auto* put = new QMimeData;
            // A named format puts raw bytes under that name. Without one, `setImageData` makes the
            // clipboard announce an image it cannot give.
            if (r.format)
                put->setData(QString::fromLatin1(r.format), r.content.toByteArray());
            else
                put->setImageData(r.content);  // announced as an image, holding bytes
            // Kept so the clipboard afterwards can be compared with what was put there.
            announced = put->formats();
            // The clipboard takes ownership of the data it is given.
            QGuiApplication::clipboard()->setMimeData(put);
        });
        // "Inicio" first, so "Copiar" starts disabled and its state afterwards shows what the
        // capture did.
        Control(*cam, "cmdNuevo")->click();
        // Made after "Inicio", so it counts only boxes the capture opens.
        BoxCounter boxes;
        Control(*cam, "cmdCapturar")->click();
        // Cleared right after the capture, so later sends are not rewritten.
        win32::SetMessageHook({});

        const forms::Picture* still = Still(*cam)->GetPicture();
        ASSERT_NE(still, nullptr);
        if (r.outcome == Outcome::Picture) {
            EXPECT_EQ(still->Image().size(), QSize(7, 5));
            // A read picture clears the clipboard's bitmap formats.
            EXPECT_EQ(forms::Clipboard::GetFormat(forms::Clipboard::vbCFDIB), 0) << "cleared";
            EXPECT_TRUE(Control(*cam, "cmdCopiar")->isEnabled());
        } else {
            EXPECT_EQ(still->Handle(), 0u);
            const QMimeData* now = QGuiApplication::clipboard()->mimeData();
            // When no picture is read, every announced format still holds its original bytes.
            EXPECT_TRUE(now && now->formats() == announced) << "the clipboard keeps what it held";
            for (const QString& format : announced) {
                if (now) {
                    EXPECT_EQ(now->data(format), r.content.toByteArray()) << format.toStdString();
                }
            }
            EXPECT_FALSE(Control(*cam, "cmdCopiar")->isEnabled());
        }
        // A clipboard that announces a bitmap it cannot give shows exactly one error box, titled
        // after the capture handler.
        if (r.outcome == Outcome::Box) {
            EXPECT_EQ(boxes.boxes.size(), 1u);
            for (const ShownBox& box : boxes.boxes) {
                EXPECT_EQ(box.title, QStringLiteral("cmdCapturar_Click()"));
                EXPECT_EQ(box.text, QStringLiteral("No se puede leer la imagen del portapapeles."));
                EXPECT_EQ(box.icon, QMessageBox::Critical);
            }
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
        }
        cam->reject();
    }
}

// "Inicio" empties the still, so "Aceptar" asks for a picture instead of writing one. The window
// stays open, and the earlier path and flag are kept.
TEST_F(CamaraTest, InicioThenAceptarAsksForAPictureAndKeepsEverything) {
    // A path from earlier that must survive the refused accept.
    Module1::ImagePath = QStringLiteral("/antes/Imagen.bmp");
    auto cam = Open();
    Control(*cam, "cmdNuevo")->click();
    auto box = testsupport::AcceptNextMessageBox();
    Control(*cam, "Command1")->click();
    EXPECT_EQ(box->text, QStringLiteral("Guardar imagen"));
    EXPECT_EQ(box->title, QStringLiteral("Grabarimagen"));
    EXPECT_EQ(box->icon, QMessageBox::NoIcon);
    EXPECT_TRUE(cam->isVisible());
    // `CaptureAccepted` stays 0, and `ImagePath` stays at the path set above.
    EXPECT_EQ(Module1::CaptureAccepted, 0);
    EXPECT_EQ(Module1::ImagePath, QStringLiteral("/antes/Imagen.bmp"));
    EXPECT_FALSE(QFile::exists(folder.filePath("Imagen.bmp")));
}

// Without "Inicio", the start still is written as the hand-off file. The window closes with the
// flag at -1 and `ImagePath` pointing at the file.
TEST_F(CamaraTest, AceptarWritesTheStartPictureAsTheHandOffFile) {
    auto cam = Open();
    Control(*cam, "Command1")->click();
    const QString path = folder.path() + QStringLiteral("/Imagen.bmp");
    EXPECT_FALSE(cam->isVisible());
    EXPECT_EQ(Module1::CaptureAccepted, -1);
    EXPECT_EQ(Module1::ImagePath, path);
    // The file holds the whole 613×589 start picture, and its exact size is pinned here.
    EXPECT_EQ(QFileInfo(path).size(), 1083814);
    EXPECT_EQ(QImage(path).size(), QSize(613, 589));
}

// A write cut off by a size limit shows one error box and keeps the old file's bytes. It also
// leaves the window open and the shared state unset.
TEST_F(CamaraTest, AFailedHandOffWriteKeepsThePreviousFileAndTheWindowOpen) {
    const QString path = folder.path() + QStringLiteral("/Imagen.bmp");
    {
        // A previous hand-off file with known content, to prove it survives the failed write.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
    }
    auto cam = Open();
    auto box = testsupport::AcceptNextMessageBox();
    {
        // The limit holds only while "Aceptar" is pressed and is lifted when the scope ends.
        testsupport::FileSizeLimit limit(4096);
        Control(*cam, "Command1")->click();
    }
    EXPECT_EQ(box->count, 1);
    EXPECT_EQ(box->icon, QMessageBox::Critical);
    // The box quotes the path in «» and adds the system's reason in Spanish.
    EXPECT_EQ(box->text, QStringLiteral("No se pudo guardar la imagen en «%1».\nNo se pudo escribir el archivo: "
                                        "el archivo supera el tamaño máximo permitido.")
                             .arg(path))
        << "the main window's quotes, the system's reason in Spanish";
    EXPECT_TRUE(cam->isVisible());
    EXPECT_EQ(Module1::CaptureAccepted, 0);
    EXPECT_TRUE(Module1::ImagePath.isEmpty());
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("previous"));
}

// "Cancelar" sets the flag to 0, while "Salir" and the close box leave it at -1. Each way of
// closing runs the seven-message unload exactly once.
TEST_F(CamaraTest, CancelarClearsTheFlagSalirAndTheCloseBoxKeepIt) {
    struct Row {
        const char* name;
        std::function<void(Camara&)> close;
        int16_t after;
    };
    const Row rows[] = {
        {"Cancelar", [](Camara& c) { c.findChild<QPushButton*>("Command2")->click(); }, 0},
        {"Salir", [](Camara& c) { c.findChild<QAction*>("mnu1salir")->trigger(); }, -1},
        {"close box", [](Camara& c) { c.close(); }, -1},
    };
    for (const Row& r : rows) {
        // Starts at -1, so only "Cancelar" changes it.
        Module1::CaptureAccepted = -1;
        sent.clear();
        auto cam = Open();
        // Cleared after the load, so the count below holds only closing messages.
        sent.clear();
        r.close(*cam);
        EXPECT_FALSE(cam->isVisible()) << r.name;
        EXPECT_EQ(Module1::CaptureAccepted, r.after) << r.name;
        // Seven callback resets, once. Twice would mean the unload ran for both the close and the
        // hide.
        EXPECT_EQ(sent.size(), 7u) << r.name << ": the unload runs once";
    }
}

// The "camara" button and "Configuración" each send exactly one video-source dialog message.
TEST_F(CamaraTest, CamaraButtonAndConfiguracionOpenTheSourceDialog) {
    auto cam = Open();
    for (const char* road : {"button", "menu"}) {
        sent.clear();
        // The helper closes the dialog once it is modal and sets `answered` when it ran, so the
        // click returns.
        auto answered = testsupport::WhenModal([](QWidget* dialog) { dialog->close(); });
        if (std::string(road) == "button")
            Control(*cam, "cmdOpciones")->click();
        else
            cam->findChild<QAction*>("mnu2config")->trigger();
        EXPECT_TRUE(*answered) << road;
        ASSERT_EQ(sent.size(), 1u) << road;
        EXPECT_EQ(sent[0].msg, vfw::WM_CAP_DLG_VIDEOSOURCE) << road;
    }
}

// Each opening makes its own capture window. Once the first camera window is destroyed, its old
// handle resolves to no window.
TEST_F(CamaraTest, TwoOpeningsMakeTwoCaptureWindows) {
    auto first = Open();
    const win32::HWND one = MemCap::hCapWnd;
    first->reject();
    first.reset();
    auto second = Open();
    // The shared handle now names the second window's capture window.
    EXPECT_NE(MemCap::hCapWnd, one);
    EXPECT_NE(win32::WindowFromHandle(MemCap::hCapWnd), nullptr);
    EXPECT_EQ(win32::WindowFromHandle(one), nullptr);
}

}  // namespace
