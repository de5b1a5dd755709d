// The camera road from the main window's menu to the working surface.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "camara.h"
#include "form1.h"
#include "forms/formarea.h"
#include "forms/picturebox.h"
#include "memcap.h"
#include "modal.h"
#include "module1.h"
#include "vfw/synthetic_driver.h"

namespace {

class CameraCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        Module1::ResetSharedState();
        forms::SetApplicationFolderForTesting(folder.path());
        form = std::make_unique<Form1>();
        surface = form->findChild<forms::PictureBox*>("Picture1");
        ASSERT_NE(surface, nullptr);
    }
    void TearDown() override { forms::SetApplicationFolderForTesting({}); }

    // Opens the camera window from the menu and, once it is up, lets `act`
    // close it; returns when the command has finished.
    void RunCameraCommand(std::function<void(Camara&)> act) {
        auto done = testsupport::WhenModal([act](QWidget* w) {
            auto* cam = qobject_cast<Camara*>(w);
            ASSERT_NE(cam, nullptr);
            act(*cam);
        });
        form->findChild<QAction*>("mnu1cam")->trigger();
        EXPECT_TRUE(*done);
    }
    static void Accept(Camara& cam) { cam.findChild<QPushButton*>("Command1")->click(); }
    static void Salir(Camara& cam) { cam.findChild<QAction*>("mnu1salir")->trigger(); }
    static void CloseBox(Camara& cam) { cam.close(); }

    QTemporaryDir folder;
    vfw::ScopedDriverList drivers{{vfw::SyntheticDriver::Entry()}};
    std::unique_ptr<Form1> form;
    forms::PictureBox* surface = nullptr;
};

TEST_F(CameraCommandTest, ClosingWithoutAcceptLeavesTheSurface) {
    const QImage before = surface->Buffer().copy();
    RunCameraCommand(Salir);
    RunCameraCommand(CloseBox);
    EXPECT_EQ(surface->Buffer(), before);
    EXPECT_EQ(surface->Width(), 593.0f);
}

TEST_F(CameraCommandTest, AcceptingTheStartPictureLoadsItFittedIntoTheSurface) {
    RunCameraCommand(Accept);
    EXPECT_EQ(Module1::CaptureAccepted, -1);
    EXPECT_EQ(Module1::ImagePath, folder.path() + QStringLiteral("/Imagen.bmp"));
    // 613 x 589 plus the border is wider than the 593 x 593 surface: fitted
    // to the full width, the height scaled with it.
    const double b = 617.0 / 593.0;
    EXPECT_EQ(surface->Width(), 593.0f);
    EXPECT_EQ(surface->Height(), float(593.0 / b));
    const QImage still(folder.filePath("Imagen.bmp"));
    // The fitted picture shows the still, not the stored start picture.
    const QRgb shown = surface->Buffer().pixel(290, 280);
    const QRgb source = still.pixel(300, 290);
    EXPECT_NEAR(qGreen(shown), qGreen(source), 40);
}

TEST_F(CameraCommandTest, OnlyAnAcceptInThisOpeningLoads) {
    RunCameraCommand(Accept);
    // The user works on the picture after the accept...
    surface->PSet(10, 10, 0x00FF00);
    const QImage worked = surface->Buffer().copy();
    // ...then opens the camera window again and leaves without accepting.
    RunCameraCommand(CloseBox);
    EXPECT_EQ(surface->Buffer(), worked) << "an earlier accept must not reload the old file";
    EXPECT_EQ(Module1::CaptureAccepted, 0);
}

// The camera window, its capture window and the camera connection have all
// ended by the time the main window loads the hand-off file and reports it.
TEST_F(CameraCommandTest, AHandOffFileThatCannotBeLoadedShowsTheLoadBoxWithTheCameraGone) {
    const QImage before = surface->Buffer().copy();
    std::shared_ptr<testsupport::SeenBox> box;
    bool cameraWindowLeft = true, captureWindowLeft = true, driverLeft = true;
    RunCameraCommand([&](Camara& cam) {
        ASSERT_NE(vfw::SyntheticDriver::Latest(), nullptr);
        Accept(cam);
        // Another program spoils the file before the main window reads it.
        QFile file(folder.filePath("Imagen.bmp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BM roto");
        file.close();
        box = std::make_shared<testsupport::SeenBox>();
        testsupport::WhenModal([&](QWidget* w) {
            auto* shown = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(shown, nullptr);
            box->text = shown->text();
            box->icon = shown->icon();
            ++box->count;
            cameraWindowLeft = false;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (qobject_cast<Camara*>(top)) cameraWindowLeft = true;
            captureWindowLeft = win32::WindowFromHandle(MemCap::hCapWnd) != nullptr;
            driverLeft = vfw::SyntheticDriver::Latest() != nullptr;
            shown->accept();
        });
    });
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count, 1);
    EXPECT_EQ(box->icon, QMessageBox::Critical);
    EXPECT_TRUE(box->text.contains(QStringLiteral("Imagen.bmp")));
    EXPECT_FALSE(cameraWindowLeft);
    EXPECT_FALSE(captureWindowLeft);
    EXPECT_FALSE(driverLeft) << "the camera is disconnected";
    EXPECT_EQ(surface->Buffer(), before);
    EXPECT_EQ(surface->Width(), 593.0f);
}

}  // namespace
