#pragma once
// The fake camera of the tests (fake_camera_plugin.c), seen from a test: the
// environment that picks its behaviour, and the step that makes it the only
// device GStreamer lists in this process, so that a webcam or a sound server
// on the machine running the tests changes nothing.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace testsupport {

// Leaves only the fake camera's device provider on; every other provider is
// turned off for this process. Call before anything asks GStreamer for its
// devices. False when the fake camera's plugin was not found.
bool OnlyTheFakeCamera();

// Empty when `frame` shows the fake camera's picture the right way up and
// in its colours (the seven colour bars along its top half, white on the
// left), else what differs.
QString ColourBarsMismatch(const QImage& frame);

// How long a test lets a working fake camera take to its first frame: side by
// side under the sanitizers that can be longer than the program waits. Only
// the failing cameras are held to the program's own bound.
constexpr int kWorkingCameraFirstFrameMs = 20000;

// Sets how the fake camera behaves from the next start of its element on
// (its formats are read once, when the device list is first made), and puts
// the previous settings back when it ends.
class FakeCameraMode {
public:
    // mode: "working", "fail", "silent", "stall", "stuck", "broken" or
    // "refuse" (fake_camera_plugin.c says how each behaves); leaveMs:
    // milliseconds after its first frame at which the camera is unplugged
    // (its stream fails and it leaves the device list; when it delivers none,
    // it leaves the list this long after its start), or -1 for never.
    explicit FakeCameraMode(const char* mode, int leaveMs = -1);
    ~FakeCameraMode();
    FakeCameraMode(const FakeCameraMode&) = delete;
    FakeCameraMode& operator=(const FakeCameraMode&) = delete;

private:
    QByteArray mode_, leave_;
};

}  // namespace testsupport
