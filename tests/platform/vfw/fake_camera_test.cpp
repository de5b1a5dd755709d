// The program's own camera driver end to end, on the fake GStreamer camera of
// the tests: Qt Multimedia lists it as driver 0, and the capture window drives
// it as it would a webcam.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QTest>
#include <iostream>

#include "capture_fixture.h"
#include "fake_camera.h"
#include "modal.h"
#include "vfw/camera_driver.h"

using namespace vfwtest;
using testsupport::FakeCameraMode;

namespace {

// What the fake camera lists, first to last, and the format the camera takes
// when none is chosen.
constexpr int kFormats = 3;
const QSize kStartSize(640, 480);

class FakeCamera : public CaptureWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::OnlyTheFakeCamera()) << "the fake camera's plugin is not on GST_PLUGIN_PATH";
        cameras = std::make_unique<ScopedDriverList>(CameraDrivers());
        CaptureWindowTest::SetUp();
        // A camera that left the list in an earlier test of this process stays
        // away: ctest runs each test in a process of its own.
        ASSERT_EQ(CaptureDrivers().size(), 1u) << "the fake camera is not listed";
        recorded.frameHeight = kStartSize.height();
        SetCallback(WM_CAP_SET_CALLBACK_ERROR, &RecordError);
        SetCallback(WM_CAP_SET_CALLBACK_STATUS, &RecordStatus);
        CameraDriver::firstFrameTimeoutMs = testsupport::kWorkingCameraFirstFrameMs;
    }
    void TearDown() override {
        CameraDriver::firstFrameTimeoutMs = CameraDriver::kFirstFrameTimeoutMs;
        CaptureWindowTest::TearDown();
    }

    // Connects driver 0 and says how long that took (for the record only).
    LRESULT TimedConnect(const char* what) {
        QElapsedTimer connect;
        connect.start();
        const LRESULT answer = Send(WM_CAP_DRIVER_CONNECT, 0);
        std::cout << "[ timing   ] " << what << ": connect " << connect.elapsed() << " ms\n";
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
    ASSERT_EQ(TimedConnect("working"), 1) << (recorded.errors.empty() ? "" : recorded.errors[0].text);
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

// A way for the fake camera to let its user down: its mode and when it
// leaves the device list (see FakeCameraMode).
struct CameraTrouble {
    const char* name;
    const char* mode;
    int leaveMs;
    friend void PrintTo(const CameraTrouble& c, std::ostream* os) { *os << c.name; }
};

// A camera that is listed but cannot give a picture: the connection fails
// with one error report, made inside the command, and leaves nothing behind.
class FakeCameraFailing : public FakeCamera, public ::testing::WithParamInterface<CameraTrouble> {};

TEST_P(FakeCameraFailing, ConnectFailsWithOneErrorReportAndNothingToShow) {
    FakeCameraMode mode(GetParam().mode, GetParam().leaveMs);
    CameraDriver::firstFrameTimeoutMs = CameraDriver::kFirstFrameTimeoutMs;
    EXPECT_EQ(TimedConnect(GetParam().name), 0);
    ASSERT_EQ(recorded.errors.size(), 1u);
    EXPECT_EQ(recorded.errors[0].id, kErrorConnectFailed);
    EXPECT_EQ(recorded.errors[0].sendDepth, 1);
    EXPECT_FALSE(recorded.errors[0].text.empty());
    EXPECT_EQ(Send(WM_CAP_SET_PREVIEW, 1), 0);
    EXPECT_EQ(Send(WM_CAP_EDIT_COPY), 0);
    EXPECT_EQ(Send(WM_CAP_GET_VIDEOFORMAT), 0);
    EXPECT_EQ(Send(WM_CAP_DLG_VIDEOSOURCE), 0);
    QTest::qWait(CameraDriver::kStalledAfterMs / 2);  // nothing late either
    EXPECT_EQ(recorded.errors.size(), 1u);

    if (GetParam().leaveMs >= 0) return;  // gone for good
    FakeCameraMode working("working");      // the camera is free again
    CameraDriver::firstFrameTimeoutMs = testsupport::kWorkingCameraFirstFrameMs;
    EXPECT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, FakeCameraFailing,
                         ::testing::Values(CameraTrouble{"CannotStart", "fail", -1},
                                           CameraTrouble{"NeverDeliversAFrame", "silent", -1},
                                           CameraTrouble{"UnpluggedWhileStarting", "silent", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A connected camera that goes away in one of the ways a webcam does: one
// error report, the preview stops, and the last frame stays to be copied. The
// unplugged camera's stream fails as it leaves the list, as a webcam's does,
// well before a silence would count as a loss of its own.
class FakeCameraLost : public FakeCamera, public ::testing::WithParamInterface<CameraTrouble> {};

TEST_P(FakeCameraLost, DuringPreviewReportsOneErrorAndStopsThePreview) {
    FakeCameraMode mode(GetParam().mode, GetParam().leaveMs);
    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
    Send(WM_CAP_SET_PREVIEWRATE, 20);
    ASSERT_EQ(Send(WM_CAP_SET_PREVIEW, 1), 1);
    QElapsedTimer lost;
    lost.start();
    ASSERT_TRUE(QTest::qWaitFor([] { return !recorded.errors.empty(); }, CameraDriver::kStalledAfterMs + 3000));
    std::cout << "[ timing   ] " << GetParam().name << ": error report " << lost.elapsed()
              << " ms after the preview started\n";
    EXPECT_EQ(recorded.errors[0].id, kErrorDeviceLost);
    QTest::qWait(CameraDriver::kStalledAfterMs / 2);
    EXPECT_EQ(recorded.errors.size(), 1u);
    CAPSTATUS status{};
    SendPointer(WM_CAP_GET_STATUS, sizeof status, &status);
    EXPECT_EQ(status.fLiveWindow, 0);
    EXPECT_EQ(Send(WM_CAP_SET_PREVIEW, 1), 0);
    EXPECT_EQ(Send(WM_CAP_EDIT_COPY), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), kStartSize);
}

INSTANTIATE_TEST_SUITE_P(Ways, FakeCameraLost,
                         ::testing::Values(CameraTrouble{"Unplugged", "working", 1000},
                                           CameraTrouble{"StopsDeliveringFrames", "stall", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FakeCamera, SourceDialogShowsTheFormatInUseAndOkWithoutAChangeKeepsIt) {
    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
    SourceDialogOk();
    ASSERT_EQ(listed.size(), kFormats);
    EXPECT_NE(listed.indexOf(shownAsCurrent), 0) << "the camera does not use its first format";
    EXPECT_TRUE(shownAsCurrent.startsWith(QStringLiteral("640 × 480, 30 fps ("))) << shownAsCurrent.toStdString();
    for (const QString& text : listed) EXPECT_FALSE(text.contains(QStringLiteral("0–"))) << text.toStdString();
    EXPECT_TRUE(FramesOfSize(kStartSize));
    EXPECT_TRUE(recorded.errors.empty());
}

TEST_F(FakeCamera, SourceDialogsChosenFormatGivesFramesOfItsSize) {
    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1);
    SourceDialogOk([](QComboBox* formats) {
        formats->setCurrentIndex(formats->findText(QStringLiteral("320 × 240"), Qt::MatchStartsWith));
    });
    EXPECT_TRUE(FramesOfSize(QSize(320, 240)));
    EXPECT_EQ(VideoFormat(), QSize(320, 240));
    EXPECT_EQ(testsupport::ColourBarsMismatch(CopiedFrame()), QString());

    SourceDialogOk();  // the chosen format is now the one shown
    EXPECT_TRUE(shownAsCurrent.startsWith(QStringLiteral("320 × 240"))) << shownAsCurrent.toStdString();
    EXPECT_TRUE(recorded.errors.empty());
}

}  // namespace
