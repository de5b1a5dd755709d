// The Qt Multimedia driver. CI has no camera: what runs everywhere is the
// failure path; the real camera is tried only when ZELMOR_CAMERA_TEST=1 is set
// on a machine with one.
#include <gtest/gtest.h>

#include <QMediaDevices>
#include <QComboBox>
#include <QDialog>
#include <QTest>

#include "capture_fixture.h"
#include "modal.h"
#include "vfw/camera_driver.h"

using namespace vfwtest;

TEST(CameraDriver, ACameraThatIsNotThereFailsToConnectWithAReasonAndGivesNoFrames) {
    CameraDriver driver{QCameraDevice()};
    QString reason;
    EXPECT_FALSE(driver.Connect(reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(driver.LatestFrame().isNull());
    EXPECT_FALSE(driver.FrameSize().isValid());
    EXPECT_TRUE(driver.Capabilities().hasSourceDialog);
    EXPECT_TRUE(driver.Version().startsWith(QStringLiteral("Qt Multimedia 6.")));
    driver.Disconnect();  // twice is harmless
}

TEST(CameraDriver, SourceDialogNamesTheDeviceAndOffersNoFormatWithoutOne) {
    CameraDriver driver{QCameraDevice()};
    QWidget parent;
    bool formatOffered = true;
    testsupport::WhenModal([&](QWidget* dialog) {
        formatOffered = dialog->findChild<QComboBox*>(QStringLiteral("format"))->isEnabled();
        qobject_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_TRUE(driver.ShowSourceDialog(&parent));
    EXPECT_FALSE(formatOffered);
}

TEST(CameraDriver, TheProgramsDriverListIsTheCameraList) {
    const std::vector<DriverEntry> drivers = CaptureDrivers();
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    ASSERT_EQ(drivers.size(), size_t(cameras.size()));
    for (size_t i = 0; i < drivers.size(); ++i) EXPECT_EQ(drivers[i].name, cameras[qsizetype(i)].description());
}

// Driver 0 of the program, previewed through a capture window.
class RealCamera : public CaptureWindowTest {
protected:
    void SetUp() override {
        if (qEnvironmentVariable("ZELMOR_CAMERA_TEST") != QStringLiteral("1"))
            GTEST_SKIP() << "set ZELMOR_CAMERA_TEST=1 to try the machine's camera";
        if (QMediaDevices::videoInputs().isEmpty()) GTEST_SKIP() << "this machine has no camera";
        CaptureWindowTest::SetUp();
    }
    ScopedDriverList cameras{CameraDrivers()};
};

TEST_F(RealCamera, Driver0PreviewsFramesOnTheMainThread) {
    SetCallback(WM_CAP_SET_CALLBACK_ERROR, &RecordError);
    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1) << (recorded.errors.empty() ? "" : recorded.errors[0].text);
    BITMAPINFOHEADER format{};
    ASSERT_EQ(SendPointer(WM_CAP_GET_VIDEOFORMAT, sizeof format, &format), 40);
    recorded.frameHeight = format.biHeight;
    SetCallback(WM_CAP_SET_CALLBACK_FRAME, &RecordFrame);
    Send(WM_CAP_SET_SCALE, 1);
    Send(WM_CAP_SET_PREVIEWRATE, 100);
    ASSERT_EQ(Send(WM_CAP_SET_PREVIEW, 1), 1);
    EXPECT_TRUE(QTest::qWaitFor([] { return recorded.frameNumbers.size() >= 5; }, 10000));
    EXPECT_FALSE(recorded.frameOffMainThread);
    EXPECT_EQ(Send(WM_CAP_EDIT_COPY), 1);
    EXPECT_TRUE(recorded.errors.empty());
}
