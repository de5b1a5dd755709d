#pragma once
// The cameras GStreamer's device monitor lists (class Video/Source), watched
// from the first time they are asked for until the program ends, so that a
// camera that is unplugged is known at once. The thread that posts a removal
// only notes the device and queues a call; Removed is emitted on the main
// thread.

#include <QObject>
#include <memory>
#include <mutex>
#include <vector>

typedef struct _GstBus GstBus;
typedef struct _GstDevice GstDevice;
typedef struct _GstDeviceMonitor GstDeviceMonitor;

namespace vfw {

struct DeviceRelease {
    void operator()(GstDevice* device) const;
};
// A shared reference to a listed camera.
using CameraDevice = std::shared_ptr<GstDevice>;

class CameraDevices final : public QObject {
    Q_OBJECT
public:
    // The one watch of the program, made on the main thread on first use;
    // null when GStreamer cannot start.
    static CameraDevices* Instance();

    // The cameras listed now, in the monitor's order.
    std::vector<CameraDevice> List();
    bool Lists(GstDevice* device);
    // Handles the monitor's waiting messages now, so that a removal is known
    // before anything that follows from it.
    void Drain();

    static QString DisplayName(GstDevice* device);
    // "GStreamer 1.22.0"
    static QString Version();

signals:
    void Removed(GstDevice* device);

private:
    CameraDevices();
    void Announce(GstDevice* device);

    GstDeviceMonitor* monitor_;
    GstBus* bus_;
    std::mutex lock_;
    // Cameras removed and not yet announced by Removed, one reference each.
    std::vector<GstDevice*> removed_;
};

}  // namespace vfw
