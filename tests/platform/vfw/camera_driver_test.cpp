// The GStreamer driver with no camera behind it, and the machine's own
// camera: CI has none, so that is tried only when ZELMOR_CAMERA_TEST=1 is set
// on a machine with one. The fake camera's tests drive the rest.
#include <gtest/gtest.h>

#include <gst/gst.h>

#include <QComboBox>
#include <QDialog>
#include <QTest>

#include "capture_fixture.h"
#include "modal.h"
#include "vfw/camera_driver.h"

using namespace vfwtest;

// A driver with no device behind it: Connect must fail with a non-empty reason and leave no frame
// and no valid frame size.
TEST(CameraDriver, ACameraThatIsNotThereFailsToConnectWithAReasonAndGivesNoFrames) {
    CameraDriver driver(nullptr, {});
    QString reason;
    EXPECT_FALSE(driver.Connect(reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(driver.LatestFrame().isNull());
    EXPECT_FALSE(driver.FrameSize().isValid());
    // The source dialog is offered even while the driver is disconnected.
    EXPECT_TRUE(driver.Capabilities().hasSourceDialog);
    EXPECT_TRUE(driver.Version().startsWith(QStringLiteral("GStreamer 1."))) << driver.Version().toStdString();
    driver.Disconnect();  // twice is harmless
}

TEST(CameraDriver, SourceDialogNamesTheDeviceAndOffersNoFormatWithoutOne) {
    CameraDriver driver(nullptr, {});
    QWidget parent;
    bool formatOffered = true;
    // Runs once the dialog is up as a modal window, reads whether its format list is enabled, then
    // accepts it, so ShowSourceDialog returns true.
    testsupport::WhenModal([&](QWidget* dialog) {
        formatOffered = dialog->findChild<QComboBox*>(QStringLiteral("format"))->isEnabled();
        qobject_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_TRUE(driver.ShowSourceDialog(&parent));
    EXPECT_FALSE(formatOffered);
}

TEST(CameraDriver, TheProgramsDriverListIsTheCameraList) {
    const std::vector<DriverEntry> drivers = CaptureDrivers();
    // The cameras as a monitor of the test's own lists them.
    ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    // Only video sources, since the program's driver list is a list of cameras.
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    QStringList cameras;
    GList* devices = gst_device_monitor_get_devices(monitor);
    for (GList* d = devices; d; d = d->next) {
        gchar* name = gst_device_get_display_name(GST_DEVICE(d->data));
        cameras << QString::fromUtf8(name);
        g_free(name);
    }
    // Each device is unreffed as the list is freed.
    g_list_free_full(devices, gst_object_unref);
    gst_object_unref(monitor);
    QStringList names;
    for (const DriverEntry& driver : drivers) names << driver.name;
    // The same names, in the same order.
    EXPECT_EQ(names, cameras);
}

// Driver 0 of the program, previewed through a capture window.
class RealCamera : public CaptureWindowTest {
protected:
    void SetUp() override {
        // Skipping here ends the test before the base SetUp makes a capture window.
        if (qEnvironmentVariable("ZELMOR_CAMERA_TEST") != QStringLiteral("1"))
            GTEST_SKIP() << "set ZELMOR_CAMERA_TEST=1 to try the machine's camera";
        if (CameraDrivers().empty()) GTEST_SKIP() << "this machine has no camera";
        CaptureWindowTest::SetUp();
    }
    // Installs the machine's cameras as the driver list for the test, so driver 0 is the first
    // camera.
    ScopedDriverList cameras{CameraDrivers()};
};

TEST_F(RealCamera, Driver0PreviewsFramesOnTheMainThread) {
    SetCallback(WM_CAP_SET_CALLBACK_ERROR, &RecordError);
    // On failure, the first recorded error text says why.
    ASSERT_EQ(Send(WM_CAP_DRIVER_CONNECT, 0), 1) << (recorded.errors.empty() ? "" : recorded.errors[0].text);
    BITMAPINFOHEADER format{};
    ASSERT_EQ(SendPointer(WM_CAP_GET_VIDEOFORMAT, sizeof format, &format), 40);
    // RecordFrame splits dwBytesUsed into rows by this height, so it must be the camera's height,
    // not the default 120.
    recorded.frameHeight = format.biHeight;
    SetCallback(WM_CAP_SET_CALLBACK_FRAME, &RecordFrame);
    Send(WM_CAP_SET_SCALE, 1);
    Send(WM_CAP_SET_PREVIEWRATE, 100);
    ASSERT_EQ(Send(WM_CAP_SET_PREVIEW, 1), 1);
    // Five frames within 10 s at a 100 ms preview rate.
    EXPECT_TRUE(QTest::qWaitFor([] { return recorded.frameNumbers.size() >= 5; }, 10000));
    EXPECT_FALSE(recorded.frameOffMainThread);
    EXPECT_EQ(Send(WM_CAP_EDIT_COPY), 1);
    EXPECT_TRUE(recorded.errors.empty());
}
