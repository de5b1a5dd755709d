// The program's own camera driver end to end, on the fake GStreamer camera of
// the tests: GStreamer lists it as driver 0, and the capture window drives it
// as it would a webcam.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <iostream>
#include <optional>
#include <thread>

#include "capture_fixture.h"
#include "fake_camera.h"
#include "modal.h"
#include "vfw/camera_driver.h"

using namespace vfwtest;
using testsupport::FakeCameraMode;

namespace {

// What the fake camera lists, first to last; the first is the one a camera
// takes when none is chosen.
const QStringList kFormats = {QStringLiteral("640 × 480, 30 fps (YUY2)"), QStringLiteral("1280 × 720, 5 fps (YUY2)"),
                              QStringLiteral("320 × 240, 30 fps (YUY2)")};
const QSize kStartSize(640, 480);
// The program's own timeouts. The tests hold the driver to literal bounds of
// their own, wide enough for a loaded machine, so that a changed timeout shows.
const CameraTimeouts kProgramTimeouts;

// The text a callback was given, as the program's 8-bit text.
QString TextOf(const Report& report) { return QString::fromLatin1(report.text.c_str()); }

class FakeCamera : public CaptureWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::OnlyTheFakeCamera()) << "the fake camera's plugin is not on GST_PLUGIN_PATH";
        cameras = std::make_unique<ScopedDriverList>(
            CameraDrivers({.firstFrame = std::chrono::milliseconds(testsupport::kWorkingCameraFirstFrameMs)}));
        CaptureWindowTest::SetUp();
        // A camera that left the list in an earlier test of this process stays
        // away: ctest runs each test in a process of its own.
        ASSERT_EQ(CaptureDrivers().size(), 1u) << "the fake camera is not listed";
        recorded.frameHeight = kStartSize.height();
        SetCallback(WM_CAP_SET_CALLBACK_ERROR, &RecordError);
        SetCallback(WM_CAP_SET_CALLBACK_STATUS, &RecordStatus);
    }

    // Connects driver 0; `ms` is how long that took.
    LRESULT TimedConnect(const char* what, qint64& ms) {
        QElapsedTimer connect;
        connect.start();
        const LRESULT answer = Send(WM_CAP_DRIVER_CONNECT, 0);
        ms = connect.elapsed();
        std::cout << "[ timing   ] " << what << ": connect " << ms << " ms\n";
        return answer;
    }
    QSize VideoFormat() {
        BITMAPINFOHEADER format{};
        if (SendPointer(WM_CAP_GET_VIDEOFORMAT, sizeof format, &format) != LRESULT(sizeof format)) return {};
        return {format.biWidth, format.biHeight};
    }
    QImage CopiedFrame() {
        if (Send(WM_CAP_GRAB_FRAME_NOSTOP) == 0 || Send(WM_CAP_EDIT_COPY) == 0) return {};
        return QGuiApplication::clipboard()->image();
    }
    // Opens the source dialog and lets `choose` work it before OK; the
    // formats listed and the one shown as current are kept.
    void SourceDialogOk(std::function<void(QComboBox*)> choose = {}) {
        testsupport::WhenModal([&](QWidget* w) {
            auto* formats = w->findChild<QComboBox*>(QStringLiteral("format"));
            for (int i = 0; i < formats->count(); ++i) listed.push_back(formats->itemText(i));
            shownAsCurrent = formats->currentText();
            if (choose) choose(formats);
            qobject_cast<QDialog*>(w)->accept();
        });
        ASSERT_EQ(Send(WM_CAP_DLG_VIDEOSOURCE), 1);
    }
    // Waits until frames of `size` come, then a few more.
    bool FramesOfSize(QSize size) {
        return QTest::qWaitFor([&] { return CopiedFrame().size() == size; }, 5000) && (QTest::qWait(300), true) &&
               CopiedFrame().size() == size;
    }

    std::unique_ptr<ScopedDriverList> cameras;
    QStringList listed;
    QString shownAsCurrent;
};

TEST_F(FakeCamera, ConnectAnswersOnceTheFirstFrameHasComeWithItsRealFormat) {
    qint64 ms = 0;
    ASSERT_EQ(TimedConnect("working", ms), 1) << (recorded.errors.empty() ? "" : recorded.errors[0].text);
    EXPECT_EQ(VideoFormat(), kStartSize) << "the format is known as soon as the connection is";
    CAPSTATUS status{};
    SendPointer(WM_CAP_GET_STATUS, sizeof status, &status);
    EXPECT_EQ(QSize(int(status.uiImageWidth), int(status.uiImageHeight)), kStartSize);
    EXPECT_EQ(Send(WM_CAP_EDIT_COPY), 1) << "a frame is there to copy at once";

    SetCallback(WM_CAP_SET_CALLBACK_FRAME, &RecordFrame);
    Send(WM_CAP_SET_PREVIEWRATE, 20);
    ASSERT_EQ(Send(WM_CAP_SET_PREVIEW, 1), 1);
    ASSERT_TRUE(QTest::qWaitFor([] { return recorded.frameNumbers.size() >= 5; }, 5000));
    EXPECT_FALSE(recorded.frameOffMainThread);
    EXPECT_EQ(recorded.frameBytes[0], 640u * 3 * 480);
    const QImage frame = CopiedFrame();
    EXPECT_EQ(frame.size(), kStartSize);
    EXPECT_EQ(testsupport::ColourBarsMismatch(frame), QString());
    EXPECT_TRUE(recorded.errors.empty());
}

// The wait for the first frame shows the wait cursor, and only while it
// waits.
TEST_F(FakeCamera, ConnectShowsTheWaitCursorWhileItWaits) {
    FakeCameraMode silent("silent");
    std::unique_ptr<CaptureDriver> driver = CameraDrivers({.firstFrame = std::chrono::milliseconds(600)})[0].open();
    std::optional<Qt::CursorShape> during;
    QTimer::singleShot(200, [&] {
        if (const QCursor* cursor = QGuiApplication::overrideCursor()) during = cursor->shape();
    });
    QString reason;
    EXPECT_FALSE(driver->Connect(reason));
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A driver destroyed while it waits for its camera's first frame (its window
// closed meanwhile) is not touched once the wait is over: the sanitizer build
// catches any use of it.
TEST_F(FakeCamera, ADriverDestroyedWhileConnectingIsLeftAlone) {
    FakeCameraMode silent("silent");
    std::unique_ptr<CaptureDriver> driver = CameraDrivers(kProgramTimeouts)[0].open();
    CaptureDriver* connecting = driver.get();
    QTimer::singleShot(200, [&] { driver.reset(); });
    QString reason;
    EXPECT_FALSE(connecting->Connect(reason));
    EXPECT_EQ(driver, nullptr);
}

// A camera that will not let go when it is closed does not hold the window's
// closing: the capture window goes within the teardown's bound of a second,
// and the camera connects again once it has let go. Were the closing to wait
// for the camera, this test would never reach the line that lets it go.
TEST_F(FakeCamera, ACameraThatWillNotLetGoDoesNotHoldTheWindowsClosing) {
    QTemporaryDir folder;
    const QString release = folder.filePath(QStringLiteral("release"));
    qputenv("ZELMOR_FAKE_CAMERA_RELEASE", QFile::encodeName(release));
    {
        FakeCameraMode stuck("stuck");
        ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
        ASSERT_EQ(Send(WM_CAP_SET_PREVIEW, 1), 1);
    }
    QElapsedTimer closing;
    closing.start();
    delete Window();
    EXPECT_LT(closing.elapsed(), 2500);
    EXPECT_EQ(Window(), nullptr);

    QFile(release).open(QIODevice::WriteOnly);
    hwnd = capCreateCaptureWindowA("Otra", 0x50C40000, 225, 13, 216, 220, win32::HandleOf(&parent), 1);
    SetCallback(WM_CAP_SET_CALLBACK_ERROR, &RecordError);
    EXPECT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
    EXPECT_TRUE(recorded.errors.empty()) << recorded.errors[0].text;
    qunsetenv("ZELMOR_FAKE_CAMERA_RELEASE");
}

// A way for the fake camera to let its user down: its mode, when it leaves
// the device list (see FakeCameraMode), what the error report says, and when
// it comes.
struct CameraTrouble {
    const char* name;
    const char* mode;
    int leaveMs;
    const char* reason;  // a part of the report's text
    // The report comes this many milliseconds at the least and at the most
    // after the connect starts (failing cameras) or after the preview starts
    // (lost cameras).
    int atLeastMs;
    int withinMs;
    // Lost cameras: the main thread is kept busy this long from half a second
    // after the preview's start, as by a long operation of the program's.
    int busyMs = 0;
    friend void PrintTo(const CameraTrouble& c, std::ostream* os) { *os << c.name; }
};

// A camera that is listed but cannot give a picture: the connection fails
// with one error report, made inside the command, that says why, and leaves
// nothing behind. The driver's own timeouts are in force.
class FakeCameraFailing : public FakeCamera, public ::testing::WithParamInterface<CameraTrouble> {};

TEST_P(FakeCameraFailing, ConnectFailsWithOneErrorReportSayingWhyAndNothingToShow) {
    FakeCameraMode mode(GetParam().mode, GetParam().leaveMs);
    {
        ScopedDriverList programs(CameraDrivers(kProgramTimeouts));
        qint64 ms = 0;
        EXPECT_EQ(TimedConnect(GetParam().name, ms), 0);
        EXPECT_GE(ms, GetParam().atLeastMs);
        EXPECT_LE(ms, GetParam().withinMs);
    }
    ASSERT_EQ(recorded.errors.size(), 1u);
    EXPECT_EQ(recorded.errors[0].id, kErrorConnectFailed);
    EXPECT_EQ(recorded.errors[0].sendDepth, 1);
    EXPECT_TRUE(TextOf(recorded.errors[0]).contains(QString::fromUtf8(GetParam().reason)))
        << recorded.errors[0].text;
    EXPECT_EQ(Send(WM_CAP_SET_PREVIEW, 1), 0);
    EXPECT_EQ(Send(WM_CAP_EDIT_COPY), 0);
    EXPECT_EQ(Send(WM_CAP_GET_VIDEOFORMAT), 0);
    EXPECT_EQ(Send(WM_CAP_DLG_VIDEOSOURCE), 0);
    QTest::qWait(1500);  // nothing late either
    EXPECT_EQ(recorded.errors.size(), 1u);

    if (GetParam().leaveMs >= 0) return;  // gone for good
    FakeCameraMode working("working");      // the camera is free again
    EXPECT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
}

// The busy camera's own words reach the report at once (before the first
// frame's 3 seconds are up); a camera that cannot start and says nothing is
// reported at once all the same; a camera that opens but sends nothing is
// given up when the first frame's 3 seconds are up; one unplugged while
// starting is reported as unplugged, at once.
INSTANTIATE_TEST_SUITE_P(
    Modes, FakeCameraFailing,
    ::testing::Values(CameraTrouble{"CannotStart", "fail", -1, "Device is busy", 0, 2900},
                      CameraTrouble{"CannotStartAndSaysNothing", "refuse", -1,
                                    "No se pudo poner en marcha la cámara", 0, 2900},
                      CameraTrouble{"NeverDeliversAFrame", "silent", -1, "no envió ninguna imagen", 2900, 6000},
                      CameraTrouble{"UnpluggedWhileStarting", "silent", 0, "Se desconectó la cámara Cámara simulada",
                                    0, 2900}),
    [](const auto& info) { return std::string(info.param.name); });

// A connected camera that goes away in one of the ways a webcam does: one
// error report that says how, the preview stops, and the last frame stays to
// be copied. The unplugged camera is reported as unplugged, not by the read
// error its leaving causes, nor by the silence after it, also when the program
// was busy as it left. An error is reported as soon as it comes, not when the
// silence after it has lasted the stall's 3 seconds.
class FakeCameraLost : public FakeCamera, public ::testing::WithParamInterface<CameraTrouble> {};

TEST_P(FakeCameraLost, DuringPreviewReportsOneErrorSayingHowAndStopsThePreview) {
    FakeCameraMode mode(GetParam().mode, GetParam().leaveMs);
    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
    Send(WM_CAP_SET_PREVIEWRATE, 20);
    ASSERT_EQ(Send(WM_CAP_SET_PREVIEW, 1), 1);
    QElapsedTimer lost;
    lost.start();
    if (GetParam().busyMs > 0) {
        QTest::qWait(500);
        std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().busyMs));
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return !recorded.errors.empty(); }, 15000));
    const qint64 ms = lost.elapsed();
    std::cout << "[ timing   ] " << GetParam().name << ": error report " << ms << " ms after the preview started\n";
    EXPECT_GE(ms, GetParam().atLeastMs);
    EXPECT_LE(ms, GetParam().withinMs);
    EXPECT_EQ(recorded.errors[0].id, kErrorDeviceLost);
    EXPECT_TRUE(TextOf(recorded.errors[0]).contains(QString::fromUtf8(GetParam().reason)))
        << recorded.errors[0].text;
    QTest::qWait(1500);
    EXPECT_EQ(recorded.errors.size(), 1u);
    CAPSTATUS status{};
    SendPointer(WM_CAP_GET_STATUS, sizeof status, &status);
    EXPECT_EQ(status.fLiveWindow, 0);
    EXPECT_EQ(Send(WM_CAP_SET_PREVIEW, 1), 0);
    EXPECT_EQ(Send(WM_CAP_EDIT_COPY), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), kStartSize);
}

// Unplugged a second after its first frame, while the program is idle, and
// while it is busy from half a second to a second and a half; its stream
// broken by a read error a second after its first frame; frames stopped half
// a second after the first.
INSTANTIATE_TEST_SUITE_P(
    Ways, FakeCameraLost,
    ::testing::Values(
        CameraTrouble{"Unplugged", "working", 1000, "Se desconectó la cámara Cámara simulada", 0, 3000},
        CameraTrouble{"UnpluggedWhileTheProgramIsBusy", "working", 1000, "Se desconectó la cámara Cámara simulada",
                      1500, 3000, 1000},
        CameraTrouble{"StreamBreaks", "broken", -1, "Error de la cámara: Could not read from resource.", 0, 2500},
        CameraTrouble{"StopsDeliveringFrames", "stall", -1, "dejó de enviar imágenes", 0, 7000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FakeCamera, SourceDialogShowsTheFormatInUseAndOkWithoutAChangeKeepsIt) {
    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
    SourceDialogOk();
    EXPECT_EQ(listed, kFormats) << "a range from 0 fps shows only its top";
    EXPECT_EQ(shownAsCurrent, kFormats[0]) << "with none chosen, the camera takes its first format";
    EXPECT_TRUE(FramesOfSize(kStartSize));
    EXPECT_TRUE(recorded.errors.empty());
}

TEST_F(FakeCamera, SourceDialogsChosenFormatGivesFramesOfItsSize) {
    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
    SourceDialogOk([](QComboBox* formats) { formats->setCurrentIndex(2); });
    EXPECT_EQ(VideoFormat(), QSize(320, 240)) << "the dialog returns once the new format's frames come";
    EXPECT_TRUE(FramesOfSize(QSize(320, 240)));
    EXPECT_EQ(testsupport::ColourBarsMismatch(CopiedFrame()), QString());

    SourceDialogOk();  // the chosen format is now the one shown
    EXPECT_EQ(shownAsCurrent, kFormats[2]);
    EXPECT_TRUE(recorded.errors.empty());
}

// The camera window's whole use of the camera, again and again in one process:
// make the capture window, connect, preview, copy, on every other round take
// another format from the source dialog and copy again, then close. Every
// round must connect and copy with no error report; a teardown that hangs is
// caught by the test's timeout.
TEST_F(FakeCamera, FiftyRoundsOfOpeningPreviewingCopyingAndClosingAllWork) {
    struct Round {
        int chosen;  // index of the format chosen, -1 for none
        QSize size;
    };
    const Round kinds[] = {{-1, kStartSize}, {2, QSize(320, 240)}, {-1, kStartSize}, {1, QSize(1280, 720)}};
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const Round& kind = kinds[round % 4];
        const HWND camera = capCreateCaptureWindowA("Ronda", 0x50C40000, 225, 13, 216, 220,
                                                    win32::HandleOf(&parent), round + 1);
        ASSERT_NE(camera, 0u);
        const auto send = [camera](UINT msg, WPARAM wParam = 0) { return win32::SendMessageA(camera, msg, wParam, 0); };
        win32::SendMessageA(camera, WM_CAP_SET_CALLBACK_ERROR, 0, AddressOf(&RecordError));
        ASSERT_EQ(send(WM_CAP_DRIVER_CONNECT, 0), 1) << (recorded.errors.empty() ? "" : recorded.errors[0].text);
        send(WM_CAP_SET_PREVIEWRATE, 20);
        ASSERT_EQ(send(WM_CAP_SET_PREVIEW, 1), 1);
        QTest::qWait(30);
        ASSERT_EQ(send(WM_CAP_EDIT_COPY), 1);
        EXPECT_EQ(QGuiApplication::clipboard()->image().size(), kStartSize);
        if (kind.chosen >= 0) {
            testsupport::WhenModal([&](QWidget* w) {
                w->findChild<QComboBox*>(QStringLiteral("format"))->setCurrentIndex(kind.chosen);
                qobject_cast<QDialog*>(w)->accept();
            });
            ASSERT_EQ(send(WM_CAP_DLG_VIDEOSOURCE), 1);
            ASSERT_EQ(send(WM_CAP_GRAB_FRAME_NOSTOP), 1);
            ASSERT_EQ(send(WM_CAP_EDIT_COPY), 1);
            EXPECT_EQ(QGuiApplication::clipboard()->image().size(), kind.size);
        }
        delete qobject_cast<CaptureWindow*>(win32::WindowFromHandle(camera));
        ASSERT_TRUE(recorded.errors.empty()) << recorded.errors[0].text;
    }
}

}  // namespace
