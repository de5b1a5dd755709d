// The capture commands and callbacks against a real capture window, used as
// the camera window uses them.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

#include "avicap.h"
#include "box_counter.h"
#include "memcap.h"
#include "vfw/synthetic_driver.h"

using namespace AVICAP;
using vfw::AddressOf;

namespace {

// Stands in for the camera window: a shown 525 x 549 parent holding a child capture window at
// 225,13, sized 216 x 220, so the commands below run against a real, visible capture window.
struct CameraLikeWindow {
    CameraLikeWindow() {
        parent.resize(525, 549);
        parent.show();
        // The style and position go straight to the capture-window creator; the resize test later
        // expects exactly this geometry back.
        hwnd = vfw::capCreateCaptureWindowA("", 0x50C40000, 225, 13, 216, 220, win32::HandleOf(&parent), 0);
    }
    QWidget parent;
    HWND hwnd = 0;
};

}  // namespace

// With an empty driver list, connecting fails and the error callback shows its box synchronously;
// the later copy and source-dialog commands also answer zero but add no box, so the user hears of
// the missing camera once.
TEST(CaptureWindowUse, WithoutADriverConnectAnswersZeroAfterExactlyOneNoCameraBox) {
    vfw::ScopedDriverList none({});
    CameraLikeWindow camera;
    ASSERT_NE(camera.hwnd, 0u);
    BoxCounter boxes;
    capSetCallbackOnStatus(camera.hwnd, AddressOf(&MemCap::StatusCallback));
    capSetCallbackOnError(camera.hwnd, AddressOf(&MemCap::ErrorCallback));
    EXPECT_EQ(capDriverConnect(camera.hwnd, 0), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);  // shown and answered inside the command
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("No hay cámara"));
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Cámara"));
    EXPECT_EQ(capEditCopy(camera.hwnd), 0);
    EXPECT_EQ(capDlgVideoSource(camera.hwnd), 0);
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// On a connected driver every command answers -1 for success; once every callback is cleared with
// 0, a failing connect stays silent.
TEST(CaptureWindowUse, TheCameraWindowsCommandsSucceedOnADriverAndClearingSilencesIt) {
    vfw::ScopedDriverList drivers({vfw::SyntheticDriver::Entry()});
    CameraLikeWindow camera;
    const HWND h = camera.hwnd;
    BoxCounter boxes;
    uint8_t caps[44] = {};
    EXPECT_EQ(capSetCallbackOnStatus(h, AddressOf(&MemCap::StatusCallback)), -1);
    EXPECT_EQ(capSetCallbackOnError(h, AddressOf(&MemCap::ErrorCallback)), -1);
    EXPECT_EQ(capDriverConnect(h, 0), -1);
    // The caps are written into a 44-byte buffer, and the test reads byte 8 of it.
    EXPECT_EQ(capDriverGetCaps(h, LPARAM(caps), 44), -1);
    EXPECT_EQ(caps[8], 1);  // it has a source dialog
    EXPECT_EQ(capPreviewScale(h, -1), -1);
    EXPECT_EQ(capPreviewRate(h, 800), -1);
    EXPECT_EQ(capPreview(h, -1), -1);
    EXPECT_EQ(capEditCopy(h), -1);
    // A successful copy leaves the current frame as an image on the clipboard.
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());

    EXPECT_EQ(capSetCallbackOnError(h, 0), -1);
    EXPECT_EQ(capSetCallbackOnStatus(h, 0), -1);
    EXPECT_EQ(capSetCallbackOnYield(h, 0), -1);
    EXPECT_EQ(capSetCallbackOnFrame(h, 0), -1);
    EXPECT_EQ(capSetCallbackOnVideoStream(h, 0), -1);
    EXPECT_EQ(capSetCallbackOnWaveStream(h, 0), -1);
    EXPECT_EQ(capSetCallbackOnCapControl(h, 0), -1);
    // Index 3 is not in the one-entry driver list, so this connect fails.
    EXPECT_EQ(capDriverConnect(h, 3), 0);  // an error nobody hears any more
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(CaptureWindowUse, ResizeCaptureWindowLeavesTheCaptureWindowAsItWas) {
    vfw::ScopedDriverList drivers({vfw::SyntheticDriver::Entry()});
    CameraLikeWindow camera;
    QWidget* window = win32::WindowFromHandle(camera.hwnd);
    ASSERT_NE(window, nullptr);
    capDriverConnect(camera.hwnd, 0);
    // Called after connecting, the resize must leave the capture window at the position and size
    // it was created with.
    MemCap::ResizeCaptureWindow(camera.hwnd);
    EXPECT_EQ(window->geometry(), QRect(225, 13, 216, 220));
}
