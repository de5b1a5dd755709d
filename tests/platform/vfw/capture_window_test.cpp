/*
 * Drives the capture window made by capCreateCaptureWindowA with WM_CAP_ messages sent through the
 * fixture, against the fixture's synthetic driver or a replacement list. Covers the creation rules
 * and geometry, driver descriptions, connecting, status and error callbacks raised while the
 * command is still being sent, preview frames on the main thread, scaling, the clipboard, BMP
 * saving, the source dialog, lost devices, user data, dragging, resizing and callbacks that
 * destroy the window. Each test starts from a fresh `recorded` and a 216 x 220 window at 225,13 in
 * a 525 x 549 parent.
 */
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "capture_fixture.h"
#include "modal.h"

using namespace vfwtest;

namespace {

// Closes every modal window that opens while it lives, and counts them.
class ModalCounter {
public:
    // Polls every 5 ms while it lives and closes whatever visible modal widget is active, so a
    // command that wrongly opens a dialog is counted instead of blocking the test.
    ModalCounter() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
                ++count;
                w->close();
            }
        });
        timer_.start();
    }
    int count = 0;

private:
    QTimer timer_;
};

// Renders the widget with grab, so it reads what the window paints, in widget coordinates that
// include the title bar and frame.
QRgb PixelAt(QWidget* w, QPoint p) { return w->grab().toImage().pixel(p); }

}  // namespace

TEST_F(CaptureWindowTest, IsAVisibleChildWithTitleBarAndFrameWhereAndAsLargeAsAsked) {
    CaptureWindow* w = Window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), &parent);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->geometry(), QRect(225, 13, 216, 220));
    // The single-byte title from the fixture is read as Latin-1, so 0xE1 becomes "á".
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cámara de pruebas"));
    // The frame is 4 pixels on each side and the client area starts 22 down: 216 - 8 = 208 wide
    // and 220 - 22 - 4 = 194 high.
    EXPECT_EQ(w->ClientRect(), QRect(4, 22, 208, 194));
    EXPECT_NE(win32::SetWindowTextA(hwnd, "Quelvar"), 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Quelvar"));
    // Title bar, frame and (with nothing to show) a black client area.
    const QRgb caption = PixelAt(w, {6, 10});
    // The caption is mostly blue.
    EXPECT_GT(qBlue(caption), qRed(caption) + 50);
    // The frame is grey; with no driver connected the client area is black.
    EXPECT_EQ(PixelAt(w, {2, 100}), qRgb(212, 208, 200));
    EXPECT_EQ(PixelAt(w, {100, 100}), qRgb(0, 0, 0));
}

TEST_F(CaptureWindowTest, IsMadeOnlyInsideAnExistingParentAndEndsWithIt) {
    const HWND parentHwnd = win32::HandleOf(&parent);
    // No parent, or a handle that names no window, gives 0.
    EXPECT_EQ(capCreateCaptureWindowA("x", 0x50C40000, 0, 0, 10, 10, 0, 0), 0u);
    EXPECT_EQ(capCreateCaptureWindowA("x", 0x50C40000, 0, 0, 10, 10, 0x7FFFFFF0, 0), 0u);
    // A style without the child bit also fails, even with a valid parent.
    EXPECT_EQ(capCreateCaptureWindowA("x", WS_VISIBLE, 0, 0, 10, 10, parentHwnd, 0), 0u);
    // A child style without the visible bit gives a hidden window, and a null title is accepted.
    const HWND hidden = capCreateCaptureWindowA(nullptr, WS_CHILD, 0, 0, 10, 10, parentHwnd, 0);
    ASSERT_NE(hidden, 0u);
    EXPECT_NE(hidden, hwnd);
    EXPECT_FALSE(win32::WindowFromHandle(hidden)->isVisible());

    auto other = std::make_unique<QWidget>();
    const HWND orphan = capCreateCaptureWindowA("x", 0x50C40000, 0, 0, 50, 50, win32::HandleOf(other.get()), 0);
    ASSERT_NE(orphan, 0u);
    // A window under another parent connects like any other.
    EXPECT_EQ(win32::SendMessageA(orphan, WM_CAP_DRIVER_CONNECT, 0, 0), 1);
    // Destroying the parent takes the capture window with it: its handle no longer resolves, and
    // later commands answer 0.
    other.reset();
    EXPECT_EQ(win32::WindowFromHandle(orphan), nullptr);
    EXPECT_EQ(win32::SendMessageA(orphan, WM_CAP_SET_PREVIEW, 1, 0), 0);
    EXPECT_EQ(win32::SendMessageA(orphan, WM_CAP_EDIT_COPY, 0, 0), 0);
}

TEST_F(CaptureWindowTest, DriverDescriptionFillsSingleByteTextsCutToFit) {
    // A 5-byte version buffer holds 4 characters and the terminator, so "Versión" comes out as
    // "Vers".
    char name[64], version[5];
    std::memset(name, 'x', sizeof name);
    EXPECT_NE(capGetDriverDescriptionA(0, name, sizeof name, version, sizeof version), 0);
    // The name fits in 64 bytes and keeps its Latin-1 byte.
    EXPECT_STREQ(name, "C\xe1mara de pruebas");
    EXPECT_STREQ(version, "Vers");

    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(capGetDriverDescriptionA(1, name, sizeof name, version, sizeof version), 0);
    EXPECT_EQ(capGetDriverDescriptionA(-1, name, sizeof name, version, sizeof version), 0);
    // A failed call leaves the buffer untouched.
    EXPECT_EQ(name[0], 'x');
    // With an empty driver list even index 0 fails.
    ScopedDriverList none({});
    EXPECT_EQ(capGetDriverDescriptionA(0, name, sizeof name, version, sizeof version), 0);
}

TEST_F(CaptureWindowTest, ConnectReportsStatusInsideTheCommandAndNamesTheDriver) {
    SetCallback(WM_CAP_SET_CALLBACK_STATUS, &RecordStatus);
    SetCallback(WM_CAP_SET_CALLBACK_ERROR, &RecordError);
    // Eight bytes hold 7 characters and the terminator.
    char buffer[8] = "zzzzzzz";
    // There is no driver name before connecting.
    EXPECT_EQ(SendPointer(WM_CAP_DRIVER_GET_NAME, sizeof buffer, buffer), 0);
    EXPECT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
    ASSERT_EQ(recorded.status.size(), 1u);
    EXPECT_EQ(recorded.status[0].id, kStatusConnected);
    // The status ran while the connect was still being sent (depth 1), not later from the event
    // loop.
    EXPECT_EQ(recorded.status[0].sendDepth, 1);
    EXPECT_TRUE(recorded.errors.empty());
    EXPECT_EQ(SendPointer(WM_CAP_DRIVER_GET_NAME, sizeof buffer, buffer), 1);
    // "Cámara de pruebas" is cut to its first 7 bytes.
    EXPECT_STREQ(buffer, "C\xe1mara ");
    EXPECT_EQ(SendPointer(WM_CAP_DRIVER_GET_VERSION, sizeof buffer, buffer), 1);
    // "Versión" is exactly 7 single-byte characters.
    EXPECT_STREQ(buffer, "Versi\xf3n");
    // A size of -1 is taken as no room, so the answer is 0.
    EXPECT_EQ(SendPointer(WM_CAP_DRIVER_GET_NAME, WPARAM(intptr_t{-1}), buffer), 0);  // no room

    EXPECT_EQ(Send(WM_CAP_DRIVER_DISCONNECT), 1);
    EXPECT_EQ(recorded.status.back().id, kStatusDisconnected);
    // A second disconnect has nothing to end.
    EXPECT_EQ(Send(WM_CAP_DRIVER_DISCONNECT), 0);
    // The name is gone once the driver is disconnected.
    EXPECT_EQ(SendPointer(WM_CAP_DRIVER_GET_NAME, sizeof buffer, buffer), 0);
}

TEST_F(CaptureWindowTest, FailedConnectionReportsOneErrorInsideTheCommandAndAnswersZero) {
    SetCallback(WM_CAP_SET_CALLBACK_ERROR, &RecordError);
    struct Case {
        const char* what;
        std::vector<DriverEntry> list;
        WPARAM index;
    };
    SyntheticDriver::Options failing;
    failing.failConnect = true;
    // Four ways to fail: an empty list, index 1 of a one-entry list, index -1, and a driver set to
    // fail on connect.
    const Case cases[] = {{"no driver at all", {}, 0},
                          {"index past the list", {SyntheticDriver::Entry()}, 1},
                          {"negative index", {SyntheticDriver::Entry()}, WPARAM(intptr_t{-1})},
                          {"driver that will not start", {SyntheticDriver::Entry(failing)}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case replaces the driver list only for its own iteration.
        ScopedDriverList list(c.list);
        recorded.errors.clear();
        // Every case answers 0 and raises exactly one error with a nonzero id and a text during
        // the send, and preview cannot start.
        EXPECT_EQ(Send(WM_CAP_DRIVER_CONNECT, c.index), 0);
        ASSERT_EQ(recorded.errors.size(), 1u);
        EXPECT_NE(recorded.errors[0].id, 0);
        EXPECT_FALSE(recorded.errors[0].text.empty());
        EXPECT_EQ(recorded.errors[0].sendDepth, 1);
        EXPECT_EQ(Send(WM_CAP_SET_PREVIEW, 1), 0);
    }
}

TEST_F(CaptureWindowTest, CapsRecordHasTheDriverIndexAndItsCapabilities) {
    uint8_t record[48];
    std::memset(record, 0xAB, sizeof record);
    // Without a connected driver the record stays untouched.
    EXPECT_EQ(SendPointer(WM_CAP_DRIVER_GET_CAPS, 44, record), 0);  // not connected
    EXPECT_EQ(record[0], 0xAB);

    ScopedDriverList two({SyntheticDriver::Entry(), SyntheticDriver::Entry()});
    // Connecting to the second of two drivers makes the index in the record 1.
    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 1), 1);
    EXPECT_EQ(SendPointer(WM_CAP_DRIVER_GET_CAPS, 44, record), 1);
    // Eleven 32-bit fields, 44 bytes; the first one holds the connected index.
    const uint32_t expected[11] = {1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(record, expected, 44), 0);
    EXPECT_EQ(record[44], 0xAB);  // nothing past the 44 bytes

    std::memset(record, 0xAB, sizeof record);
    // A size of 6 copies only the first 6 bytes: byte 0 is the index's low byte, and byte 6 is
    // untouched.
    EXPECT_EQ(SendPointer(WM_CAP_DRIVER_GET_CAPS, 6, record), 1);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(record[5], 0);
    EXPECT_EQ(record[6], 0xAB);
    // A null record answers 0.
    EXPECT_EQ(Send(WM_CAP_DRIVER_GET_CAPS, 44, 0), 0);
}

TEST_F(CaptureWindowTest, PreviewHandsNewFramesToTheFrameCallbackOnTheMainThread) {
    EXPECT_EQ(Send(WM_CAP_SET_PREVIEW, 1), 0);  // nothing connected
    SetCallback(WM_CAP_SET_CALLBACK_STATUS, &RecordStatus);
    SetCallback(WM_CAP_SET_CALLBACK_FRAME, &RecordFrame);
    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
    EXPECT_EQ(Send(WM_CAP_SET_PREVIEWRATE, 10), 1);
    // Any nonzero wParam, here -1, turns preview on.
    EXPECT_EQ(Send(WM_CAP_SET_PREVIEW, WPARAM(intptr_t{-1})), 1);
    EXPECT_EQ(recorded.status.back().id, kStatusPreviewStarted);
    ASSERT_TRUE(QTest::qWaitFor([] { return recorded.frameNumbers.size() >= 3; }, 5000));
    EXPECT_FALSE(recorded.frameOffMainThread);
    // Frame numbers rise strictly, so each callback got a newer frame, never a repeated one.
    for (size_t i = 1; i < recorded.frameNumbers.size(); ++i)
        EXPECT_GT(recorded.frameNumbers[i], recorded.frameNumbers[i - 1]);
    // 160 x 120 at 3 bytes a pixel is 57600 bytes; a 480-byte row needs no padding.
    EXPECT_EQ(recorded.frameBytes[0], 160u * 3 * 120);

    CAPSTATUS status{};
    EXPECT_EQ(SendPointer(WM_CAP_GET_STATUS, sizeof status, &status), 1);
    EXPECT_EQ(status.fLiveWindow, 1);
    EXPECT_EQ(status.uiImageWidth, 160u);
    EXPECT_EQ(status.uiImageHeight, 120u);
    // The frame counter has reached at least the three frames seen.
    EXPECT_GE(status.dwCurrentVideoFrame, 3u);

    EXPECT_EQ(Send(WM_CAP_SET_PREVIEW, 0), 1);
    EXPECT_EQ(recorded.status.back().id, kStatusPreviewStopped);
    // Once preview is off, 60 ms pass without another frame callback.
    const size_t seen = recorded.frameNumbers.size();
    QTest::qWait(60);
    EXPECT_EQ(recorded.frameNumbers.size(), seen);
}

// The rate is in milliseconds: 0 and -1 are refused, while 800 and 32767 are accepted.
TEST_F(CaptureWindowTest, PreviewRateRejectsIntervalsBelowOneMillisecond) {
    EXPECT_EQ(Send(WM_CAP_SET_PREVIEWRATE, 800), 1);
    EXPECT_EQ(Send(WM_CAP_SET_PREVIEWRATE, 32767), 1);
    EXPECT_EQ(Send(WM_CAP_SET_PREVIEWRATE, 0), 0);
    EXPECT_EQ(Send(WM_CAP_SET_PREVIEWRATE, WPARAM(intptr_t{-1})), 0);
}

TEST_F(CaptureWindowTest, CallbacksSetToNullAreNeverCalledAgain) {
    SetCallback(WM_CAP_SET_CALLBACK_STATUS, &RecordStatus);
    SetCallback(WM_CAP_SET_CALLBACK_ERROR, &RecordError);
    SetCallback(WM_CAP_SET_CALLBACK_FRAME, &RecordFrame);
    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
    Send(WM_CAP_SET_PREVIEWRATE, 5);
    Send(WM_CAP_SET_PREVIEW, 1);
    ASSERT_TRUE(QTest::qWaitFor([] { return !recorded.frameNumbers.empty(); }, 5000));
    // Every callback setter accepts null and answers 1.
    for (UINT setter : {WM_CAP_SET_CALLBACK_ERROR, WM_CAP_SET_CALLBACK_STATUS, WM_CAP_SET_CALLBACK_YIELD,
                        WM_CAP_SET_CALLBACK_FRAME, WM_CAP_SET_CALLBACK_VIDEOSTREAM, WM_CAP_SET_CALLBACK_WAVESTREAM,
                        WM_CAP_SET_CALLBACK_CAPCONTROL})
        EXPECT_EQ(Send(setter, 0, 0), 1);
    // A copy taken before the events below; none of them may add a record.
    const Recorded before = recorded;
    QTest::qWait(40);                        // preview ticks
    Send(WM_CAP_GRAB_FRAME);                 // a frame, and the preview stops
    // Index 5 is past the one-entry list.
    Send(WM_CAP_DRIVER_CONNECT, 5);          // an error
    Send(WM_CAP_DRIVER_CONNECT, 0);          // a status
    Driver()->Vanish();                      // a lost device
    QTest::qWait(20);
    EXPECT_EQ(recorded.frameNumbers.size(), before.frameNumbers.size());
    EXPECT_EQ(recorded.status.size(), before.status.size());
    EXPECT_EQ(recorded.errors.size(), before.errors.size());
}

// A 40 x 30 frame in a 208 x 194 client area: unscaled, it sits at the client's top-left and the
// rest stays black; scaled, it is stretched over the whole area.
TEST_F(CaptureWindowTest, ScaleStretchesTheFrameOverTheClientAreaOrDrawsItAtItsOwnSize) {
    SyntheticDriver::Options small;
    small.size = QSize(40, 30);
    ScopedDriverList list({SyntheticDriver::Entry(small)});
    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
    ASSERT_EQ(Send(WM_CAP_GRAB_FRAME), 1);
    // Client point 30,5 lies inside the 40 x 30 frame, and 150,20 lies beyond its width.
    const QPoint insideFrame(4 + 30, 22 + 5), outsideFrame(4 + 150, 22 + 20);
    EXPECT_EQ(Send(WM_CAP_SET_SCALE, 0), 1);
    EXPECT_NE(PixelAt(Window(), insideFrame), qRgb(0, 0, 0));
    EXPECT_EQ(PixelAt(Window(), outsideFrame), qRgb(0, 0, 0));
    EXPECT_EQ(Send(WM_CAP_SET_SCALE, WPARAM(intptr_t{-1})), 1);
    EXPECT_NE(PixelAt(Window(), outsideFrame), qRgb(0, 0, 0));
    // 4 + 207 is the last client column, still covered once the frame is stretched.
    EXPECT_NE(PixelAt(Window(), {4 + 207, 22 + 180}), qRgb(0, 0, 0));
}

TEST_F(CaptureWindowTest, EditCopyPutsTheCurrentFrameOnTheClipboard) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("antes"));
    // No driver and no frame: the answer is 0 and the clipboard keeps its text.
    EXPECT_EQ(Send(WM_CAP_EDIT_COPY), 0);  // no driver, no frame
    EXPECT_EQ(clipboard->text(), QStringLiteral("antes"));

    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
    EXPECT_EQ(Send(WM_CAP_EDIT_COPY), 1);  // with an empty frame buffer: the driver's newest frame
    // The newest frame right after connecting is frame 1.
    EXPECT_EQ(SyntheticDriver::FrameNumber(clipboard->image()), 1);

    ASSERT_EQ(Send(WM_CAP_GRAB_FRAME), 1);
    ASSERT_EQ(Send(WM_CAP_GRAB_FRAME), 1);
    EXPECT_EQ(Send(WM_CAP_EDIT_COPY), 1);
    const QImage copied = clipboard->image();
    EXPECT_EQ(copied.size(), QSize(160, 120));
    // The two grabs bring frames 2 and 3, and the copy takes the last one.
    EXPECT_EQ(SyntheticDriver::FrameNumber(copied), 3);
    // The clipboard also offers the image as BMP data.
    EXPECT_TRUE(clipboard->mimeData()->hasFormat(QStringLiteral("image/bmp")));
}

TEST_F(CaptureWindowTest, GrabFrameStopsThePreviewAndGrabFrameNoStopDoesNot) {
    CAPSTATUS status{};
    EXPECT_EQ(Send(WM_CAP_GRAB_FRAME), 0);
    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
    // A 10-second rate keeps preview ticks from adding frames during the test.
    Send(WM_CAP_SET_PREVIEWRATE, 10000);
    Send(WM_CAP_SET_PREVIEW, 1);
    EXPECT_EQ(Send(WM_CAP_GRAB_FRAME_NOSTOP), 1);
    SendPointer(WM_CAP_GET_STATUS, sizeof status, &status);
    EXPECT_EQ(status.fLiveWindow, 1);
    EXPECT_EQ(Send(WM_CAP_GRAB_FRAME), 1);
    SendPointer(WM_CAP_GET_STATUS, sizeof status, &status);
    EXPECT_EQ(status.fLiveWindow, 0);
    // Both grabs counted: frame 2.
    EXPECT_EQ(status.dwCurrentVideoFrame, 2u);
}

TEST_F(CaptureWindowTest, VideoFormatIsTheBitmapHeaderOfTheDriversFrames) {
    // There is no format before connecting.
    EXPECT_EQ(Send(WM_CAP_GET_VIDEOFORMAT), 0);
    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
    // Without a buffer the answer is only the header size.
    EXPECT_EQ(Send(WM_CAP_GET_VIDEOFORMAT), 40);  // the size, without a buffer
    BITMAPINFOHEADER header{};
    EXPECT_EQ(SendPointer(WM_CAP_GET_VIDEOFORMAT, sizeof header, &header), 40);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 160);
    EXPECT_EQ(header.biHeight, 120);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, 0u);
    EXPECT_EQ(header.biSizeImage, 160u * 3 * 120);
    uint8_t part[12];
    std::memset(part, 0xAB, sizeof part);
    // A size of 8 copies 8 bytes and answers 8, leaving byte 8 untouched.
    EXPECT_EQ(SendPointer(WM_CAP_GET_VIDEOFORMAT, 8, part), 8);
    EXPECT_EQ(part[8], 0xAB);
}

TEST_F(CaptureWindowTest, SaveDibWritesTheFrameAsBmpAndReportsAFailedWrite) {
    QTemporaryDir dir;
    // The message takes a single-byte path, so the path is passed as Latin-1.
    const QByteArray path = (dir.path() + QStringLiteral("/cuadro.bmp")).toLatin1();
    // With no frame grabbed there is nothing to save, and no file is created.
    EXPECT_EQ(SendPointer(WM_CAP_FILE_SAVEDIB, 0, path.constData()), 0);  // nothing to save
    EXPECT_FALSE(QFile::exists(QString::fromLatin1(path)));

    SetCallback(WM_CAP_SET_CALLBACK_ERROR, &RecordError);
    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
    ASSERT_EQ(Send(WM_CAP_GRAB_FRAME), 1);
    EXPECT_EQ(SendPointer(WM_CAP_FILE_SAVEDIB, 0, path.constData()), 1);
    const QImage saved(QString::fromLatin1(path), "BMP");
    EXPECT_EQ(saved.size(), QSize(160, 120));
    EXPECT_EQ(SyntheticDriver::FrameNumber(saved), 1);
    EXPECT_TRUE(recorded.errors.empty());

    // The directory does not exist, so the write fails with one file-write error raised during the
    // send.
    const QByteArray bad = (dir.path() + QStringLiteral("/no/existe.bmp")).toLatin1();
    EXPECT_EQ(SendPointer(WM_CAP_FILE_SAVEDIB, 0, bad.constData()), 0);
    ASSERT_EQ(recorded.errors.size(), 1u);
    EXPECT_EQ(recorded.errors[0].id, kErrorFileWrite);
    EXPECT_EQ(recorded.errors[0].sendDepth, 1);
}

TEST_F(CaptureWindowTest, SourceDialogIsTheDriversModalDialogAndAppliesWhatIsAccepted) {
    {
        // Scoped so that its timer is gone before WhenModal handles the next dialogs.
        ModalCounter modals;
        EXPECT_EQ(Send(WM_CAP_DLG_VIDEOSOURCE), 0);  // no driver: no dialog
        EXPECT_EQ(modals.count, 0);
    }
    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
    bool sawDialog = false;
    testsupport::WhenModal([&](QWidget* w) {
        // The dialog is the driver's own and is modal while the command is still being sent.
        sawDialog = w->objectName() == QStringLiteral("SyntheticSourceDialog") && recorded.sendDepth == 1;
        // Choosing the grey pattern and accepting it makes the next grabbed frame grey.
        w->findChild<QComboBox*>(QStringLiteral("pattern"))->setCurrentIndex(SyntheticDriver::kGrey);
        qobject_cast<QDialog*>(w)->accept();
    });
    EXPECT_EQ(Send(WM_CAP_DLG_VIDEOSOURCE), 1);
    EXPECT_TRUE(sawDialog);
    ASSERT_EQ(Send(WM_CAP_GRAB_FRAME), 1);
    ASSERT_EQ(Send(WM_CAP_EDIT_COPY), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->image().pixel(80, 40), qRgb(128, 128, 128));

    // Rejecting the dialog drops the change of pattern, so grey stays.
    testsupport::WhenModal([](QWidget* w) {
        w->findChild<QComboBox*>(QStringLiteral("pattern"))->setCurrentIndex(SyntheticDriver::kColourBars);
        qobject_cast<QDialog*>(w)->reject();
    });
    EXPECT_EQ(Send(WM_CAP_DLG_VIDEOSOURCE), 1);
    EXPECT_EQ(Driver()->CurrentPattern(), SyntheticDriver::kGrey);
    // The synthetic driver has no format, display or compression dialog, so these answer 0.
    for (UINT other : {WM_CAP_DLG_VIDEOFORMAT, WM_CAP_DLG_VIDEODISPLAY, WM_CAP_DLG_VIDEOCOMPRESSION})
        EXPECT_EQ(Send(other), 0);  // the driver has none of these
}

TEST_F(CaptureWindowTest, LostDeviceReportsOneErrorAndStopsThePreview) {
    SetCallback(WM_CAP_SET_CALLBACK_ERROR, &RecordError);
    SetCallback(WM_CAP_SET_CALLBACK_FRAME, &RecordFrame);
    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
    Send(WM_CAP_SET_PREVIEWRATE, 5);
    Send(WM_CAP_SET_PREVIEW, 1);
    ASSERT_TRUE(QTest::qWaitFor([] { return !recorded.frameNumbers.empty(); }, 5000));
    // The device is lost while preview is running.
    Driver()->Vanish();
    // The error arrives from the running preview, not from a command, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([] { return !recorded.errors.empty(); }, 5000));
    EXPECT_EQ(recorded.errors[0].id, kErrorDeviceLost);
    const size_t frames = recorded.frameNumbers.size();
    QTest::qWait(30);
    // Still one error after 30 ms, and no more frames.
    EXPECT_EQ(recorded.errors.size(), 1u);
    EXPECT_EQ(recorded.frameNumbers.size(), frames);
    CAPSTATUS status{};
    SendPointer(WM_CAP_GET_STATUS, sizeof status, &status);
    EXPECT_EQ(status.fLiveWindow, 0);
    EXPECT_EQ(Send(WM_CAP_SET_PREVIEW, 1), 0);
    EXPECT_EQ(Send(WM_CAP_EDIT_COPY), 1);  // the last frame stays in the buffer
    EXPECT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);  // and the driver can be connected again
}

// User data starts at 0 and gives back a negative value unchanged.
TEST_F(CaptureWindowTest, UserDataIsKeptAndCommandsWithoutEffectAnswerZero) {
    EXPECT_EQ(Send(WM_CAP_GET_USER_DATA), 0);
    EXPECT_EQ(Send(WM_CAP_SET_USER_DATA, 0, -123456), 1);
    EXPECT_EQ(Send(WM_CAP_GET_USER_DATA), -123456);
    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
    char text[] = "captura.avi";
    // These commands answer 0 even with a driver connected.
    for (UINT msg : {WM_CAP_FILE_SET_CAPTURE_FILE, WM_CAP_FILE_SAVEAS, WM_CAP_SEQUENCE, WM_CAP_SEQUENCE_NOFILE,
                     WM_CAP_SET_OVERLAY, WM_CAP_SET_VIDEOFORMAT, WM_CAP_PAL_OPEN, WM_CAP_SINGLE_FRAME,
                     WM_CAP_GET_AUDIOFORMAT, WM_CAP_SET_SCROLL})
        EXPECT_EQ(SendPointer(msg, 1, text), 0) << msg;
}

TEST_F(CaptureWindowTest, TitleBarDragsTheWindowAboutInsideItsParent) {
    CaptureWindow* w = Window();
    QTest::mousePress(w, Qt::LeftButton, {}, {60, 10});
    QTest::mouseMove(w, {90, 30});
    QTest::mouseRelease(w, Qt::LeftButton, {}, {90, 30});
    // A drag of 30,20 on the title bar moves the window from 225,13 to 255,33.
    EXPECT_EQ(w->geometry(), QRect(255, 33, 216, 220));

    QTest::mousePress(w, Qt::LeftButton, {}, {60, 10});
    QTest::mouseMove(w, {60 + 1000, 10 + 1000});
    QTest::mouseRelease(w, Qt::LeftButton, {}, {60 + 1000, 10 + 1000});
    // An oversized drag is held inside the parent: x = 525 - 216 and y = 549 - 220.
    EXPECT_EQ(w->geometry(), QRect(525 - 216, 549 - 220, 216, 220));

    QTest::mousePress(w, Qt::LeftButton, {}, {100, 100});  // the client area drags nothing
    QTest::mouseMove(w, {50, 50});
    QTest::mouseRelease(w, Qt::LeftButton, {}, {50, 50});
    EXPECT_EQ(w->pos(), QPoint(525 - 216, 549 - 220));
}

TEST_F(CaptureWindowTest, FrameResizesTheWindowInsideItsParentAndNotBelowItsTitleBar) {
    CaptureWindow* w = Window();
    QTest::mousePress(w, Qt::LeftButton, {}, {214, 218});  // bottom-right corner
    QTest::mouseMove(w, {234, 228});
    QTest::mouseRelease(w, Qt::LeftButton, {}, {234, 228});
    // The corner dragged by 20,10 gives 236 x 230, and the client area is 236 - 8 by 230 - 26.
    EXPECT_EQ(w->geometry(), QRect(225, 13, 236, 230));
    EXPECT_EQ(w->ClientRect().size(), QSize(228, 204));

    QTest::mousePress(w, Qt::LeftButton, {}, {1, 100});  // left edge, far right
    QTest::mouseMove(w, {1 + 500, 100});
    QTest::mouseRelease(w, Qt::LeftButton, {}, {1 + 500, 100});
    // Dragging the left edge past the right one keeps the right edge at 225 + 236 and stops at the
    // least width, the two 4-pixel sides plus 40.
    EXPECT_EQ(w->geometry().right() + 1, 225 + 236);  // the right edge stays
    EXPECT_EQ(w->width(), 2 * 4 + 40);

    QTest::mousePress(w, Qt::LeftButton, {}, {20, w->height() - 1});  // bottom edge, past the parent
    QTest::mouseMove(w, {20, w->height() - 1 + 1000});
    QTest::mouseRelease(w, Qt::LeftButton, {}, {20, 1000});
    // The bottom edge stops at the parent's 549 while the top stays at 13.
    EXPECT_EQ(w->geometry().bottom() + 1, 549);
    EXPECT_EQ(w->y(), 13);
}

namespace {
// Global, because the callback is a plain function pointer with nothing else to reach the parent
// through.
std::unique_ptr<QWidget> doomedParent;
// Destroying the parent destroys the capture window from inside the command that raised the
// status.
LRESULT DestroyTheWindow(HWND, int32_t, const char*) {
    doomedParent.reset();
    return 0;
}
}  // namespace

// A callback may close the window that called it (a user closing the camera
// window while a box is up): the command then answers 0 and touches nothing.
TEST_F(CaptureWindowTest, ACallbackThatDestroysTheWindowEndsTheCommandSafely) {
    // Each trigger raises a status: connecting, starting preview, and a grab that stops a running
    // preview.
    for (UINT trigger : {WM_CAP_DRIVER_CONNECT, WM_CAP_SET_PREVIEW, WM_CAP_GRAB_FRAME}) {
        doomedParent = std::make_unique<QWidget>();
        const HWND h = capCreateCaptureWindowA("", 0x50C40000, 0, 0, 100, 100, win32::HandleOf(doomedParent.get()), 0);
        ASSERT_NE(h, 0u);
        SCOPED_TRACE(trigger);
        if (trigger != WM_CAP_DRIVER_CONNECT) {
            ASSERT_EQ(win32::SendMessageA(h, WM_CAP_DRIVER_CONNECT, 0, 0), 1);
        }
        // Preview is started before the grab so that the grab has a preview to stop.
        if (trigger == WM_CAP_GRAB_FRAME) win32::SendMessageA(h, WM_CAP_SET_PREVIEW, 1, 0);
        win32::SendMessageA(h, WM_CAP_SET_CALLBACK_STATUS, 0, AddressOf(&DestroyTheWindow));
        // wParam is 1 only for starting preview; for connect it is index 0.
        EXPECT_EQ(win32::SendMessageA(h, trigger, trigger == WM_CAP_SET_PREVIEW, 0), 0);
        EXPECT_EQ(doomedParent, nullptr);
        // The window is gone, so even a status query answers 0.
        EXPECT_EQ(win32::SendMessageA(h, WM_CAP_GET_STATUS, 0, 0), 0);
    }
}
