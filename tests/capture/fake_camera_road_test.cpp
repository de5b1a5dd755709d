// The camera road on the program's own camera driver, with the fake
// GStreamer camera of the tests as driver 0: from the main window's menu
// through the camera window to the working surface, and the camera window
// facing a camera that cannot give a picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <iostream>

#include "box_counter.h"
#include "camara.h"
#include "fake_camera.h"
#include "form1.h"
#include "forms/formarea.h"
#include "forms/imagecontrol.h"
#include "forms/picturebox.h"
#include "memcap.h"
#include "modal.h"
#include "module1.h"
#include "vfw/avicap32.h"
#include "vfw/camera_driver.h"
#include "vfw/capture_window.h"

namespace {

const QSize kFrameSize(640, 480);

class FakeCameraRoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::OnlyTheFakeCamera()) << "the fake camera's plugin is not on GST_PLUGIN_PATH";
        cameras = std::make_unique<vfw::ScopedDriverList>(vfw::CameraDrivers());
        Module1::ResetSharedState();
        forms::SetApplicationFolderForTesting(folder.path());
    }
    void TearDown() override { forms::SetApplicationFolderForTesting({}); }

    // Loads a camera window as the main window's command does, without
    // entering its modal loop, and says how long the load took.
    std::unique_ptr<Camara> Open(const char* what) {
        auto cam = std::make_unique<Camara>();
        QElapsedTimer load;
        load.start();
        cam->Form_Load();
        std::cout << "[ timing   ] " << what << ": load " << load.elapsed() << " ms\n";
        cam->show();
        return cam;
    }
    static QPushButton* Button(Camara& cam, const char* name) { return cam.findChild<QPushButton*>(name); }
    static const forms::Picture* Still(Camara& cam) {
        return cam.findChild<forms::ImageControl*>("Image1")->GetPicture();
    }
    static vfw::CAPSTATUS CaptureStatus() {
        vfw::CAPSTATUS status{};
        win32::SendMessageA(MemCap::hCapWnd, vfw::WM_CAP_GET_STATUS, sizeof status, win32::LPARAM(&status));
        return status;
    }

    QTemporaryDir folder;
    std::unique_ptr<vfw::ScopedDriverList> cameras;
};

TEST_F(FakeCameraRoad, CapturedFrameIsHandedOffAndLoadedFittedIntoTheMainWindow) {
    vfw::ScopedDriverList patient(
        vfw::CameraDrivers({.firstFrame = std::chrono::milliseconds(testsupport::kWorkingCameraFirstFrameMs)}));
    Form1 form;
    auto* surface = form.findChild<forms::PictureBox*>("Picture1");
    ASSERT_NE(surface, nullptr);
    QImage still;
    BoxCounter boxes;
    auto done = testsupport::WhenModal([&](QWidget* w) {
        auto* cam = qobject_cast<Camara*>(w);
        ASSERT_NE(cam, nullptr);
        EXPECT_TRUE(CaptureStatus().fLiveWindow) << "the preview runs";
        Button(*cam, "cmdCapturar")->click();
        ASSERT_NE(Still(*cam), nullptr);
        still = Still(*cam)->Image();
        Button(*cam, "Command1")->click();
    });
    QElapsedTimer open;
    open.start();
    form.findChild<QAction*>("mnu1cam")->trigger();
    ASSERT_TRUE(*done);
    EXPECT_TRUE(boxes.boxes.empty());

    EXPECT_EQ(still.size(), kFrameSize);
    EXPECT_EQ(testsupport::ColourBarsMismatch(still), QString());
    const QImage written(folder.filePath("Imagen.bmp"));
    EXPECT_EQ(written.size(), kFrameSize);
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), still.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(Module1::CaptureAccepted, -1);
    // 640 x 480 plus the border is wider than the 593 x 593 surface: fitted to
    // its width, and showing the frame's colour bars.
    EXPECT_EQ(surface->Width(), 593.0f);
    EXPECT_LT(surface->Height(), 593.0f);
    EXPECT_EQ(testsupport::ColourBarsMismatch(surface->Buffer().copy(0, 0, 589, int(surface->Height()) - 4)),
              QString());
}

// A camera that is listed but gives no picture: exactly the road of a
// machine with no camera.
class FakeCameraRoadFailing : public FakeCameraRoad, public ::testing::WithParamInterface<const char*> {};

TEST_P(FakeCameraRoadFailing, OneNoCameraBoxNoPreviewAndTheOtherButtonsWork) {
    testsupport::FakeCameraMode mode(GetParam());
    std::unique_ptr<Camara> cam;
    {
        BoxCounter boxes;
        cam = Open(GetParam());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("No hay cámara"));
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Cámara"));
        EXPECT_FALSE(CaptureStatus().fLiveWindow);

        Button(*cam, "cmdCapturar")->click();  // no frame: the still ends empty, quietly
        ASSERT_NE(Still(*cam), nullptr);
        EXPECT_EQ(Still(*cam)->Handle(), 0u);
        QTest::qWait(200);
        EXPECT_EQ(boxes.boxes.size(), 1u);
    }
    auto saveBox = testsupport::AcceptNextMessageBox();
    Button(*cam, "Command1")->click();
    EXPECT_EQ(saveBox->text, QStringLiteral("Guardar imagen"));
    EXPECT_TRUE(cam->isVisible());
    Button(*cam, "Command2")->click();
    EXPECT_FALSE(cam->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Modes, FakeCameraRoadFailing, ::testing::Values("fail", "silent"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
