/*
 * Lets a test steer the fake camera: OnlyTheFakeCamera lowers every other GStreamer device
 * provider to rank zero, ColourBarsMismatch checks a captured frame by sampling one pixel per
 * colour bar, and FakeCameraMode swaps the environment variables the plugin reads and restores
 * them when it ends.
 */
#include "fake_camera.h"

#include <gst/gst.h>

#include <QtGlobal>
#include <cstring>

namespace testsupport {

namespace {
constexpr const char* kProvider = "zelmorfakecamera";
}

bool OnlyTheFakeCamera() {
    gst_init(nullptr, nullptr);
    bool found = false;
    // Asking from the lowest rank lists every registered provider, so each can be checked by name.
    GList* providers = gst_device_provider_factory_list_get_device_providers(GST_RANK_NONE);
    for (GList* p = providers; p; p = p->next) {
        auto* feature = GST_PLUGIN_FEATURE(p->data);
        if (std::strcmp(gst_plugin_feature_get_name(feature), kProvider) == 0)
            found = true;
        else
            gst_plugin_feature_set_rank(feature, GST_RANK_NONE);  // device monitors skip rank 0
    }
    gst_plugin_feature_list_free(providers);
    return found;
}

QString ColourBarsMismatch(const QImage& frame) {
    if (frame.isNull()) return QStringLiteral("no picture");
    // White, yellow, cyan, green, magenta, red, blue: each channel full or
    // off, at 75 % intensity; after the camera's YUV round trip a channel is
    // well above or well below the middle.
    static const char* const kBars[] = {"111", "110", "011", "010", "101", "100", "001"};
    QString mismatch;
    for (int i = 0; i < 7; ++i) {
        // Samples the middle of bar i, a quarter of the way down; for a 700-pixel-wide frame bar 0
        // is read at x 50 and bar 6 at x 650.
        const QPoint at(int((i + 0.5) * frame.width() / 7), frame.height() / 4);
        const QRgb c = frame.pixel(at);
        const int channels[] = {qRed(c), qGreen(c), qBlue(c)};
        for (int k = 0; k < 3; ++k) {
            const bool on = kBars[i][k] == '1';
            // A channel between 60 and 140 fails whichever way its bar expects it.
            if (on ? channels[k] < 140 : channels[k] > 60) {
                mismatch += QStringLiteral("bar %1 at (%2, %3) is %4,%5,%6; ")
                                .arg(i)
                                .arg(at.x())
                                .arg(at.y())
                                .arg(channels[0])
                                .arg(channels[1])
                                .arg(channels[2]);
                // Reports only the first wrong channel of each bar.
                break;
            }
        }
    }
    return mismatch;
}

// The old values are read before anything is overwritten; an unset variable reads as empty.
FakeCameraMode::FakeCameraMode(const char* mode, int leaveMs)
    : mode_(qgetenv("ZELMOR_FAKE_CAMERA")), leave_(qgetenv("ZELMOR_FAKE_CAMERA_LEAVE_MS")) {
    qputenv("ZELMOR_FAKE_CAMERA", mode);
    if (leaveMs >= 0)
        qputenv("ZELMOR_FAKE_CAMERA_LEAVE_MS", QByteArray::number(leaveMs));
    else
        qunsetenv("ZELMOR_FAKE_CAMERA_LEAVE_MS");
}

FakeCameraMode::~FakeCameraMode() {
    qputenv("ZELMOR_FAKE_CAMERA", mode_);
    // A variable that was unset comes back empty, which the plugin treats as unset: working mode
    // and no leaving.
    qputenv("ZELMOR_FAKE_CAMERA_LEAVE_MS", leave_);
}

}  // namespace testsupport
