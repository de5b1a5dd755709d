#include "vfw/camera_devices.h"

#include <gst/gst.h>

#include <QCoreApplication>
#include <QMetaObject>

namespace vfw {

void DeviceRelease::operator()(GstDevice* device) const { gst_object_unref(device); }

CameraDevices* CameraDevices::Instance() {
    // Kept for the whole run: the monitor's providers watch the system for as
    // long as the program may ask about a camera.
    static CameraDevices* const instance = gst_init_check(nullptr, nullptr, nullptr) ? new CameraDevices : nullptr;
    return instance;
}

CameraDevices::CameraDevices() : monitor_(gst_device_monitor_new()) {
    gst_device_monitor_add_filter(monitor_, "Video/Source", nullptr);
    bus_ = gst_device_monitor_get_bus(monitor_);
    // Runs on whichever thread the provider posts from: only a removal is
    // kept, in our own list, and the main thread is asked to read it. The
    // device is kept here rather than left on the bus: GStreamer queues a
    // message only after this handler has returned, so a Drain woken by the
    // announcement could run before it was there and leave it unread.
    gst_bus_set_sync_handler(
        bus_,
        [](GstBus*, GstMessage* message, gpointer self) {
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_DEVICE_REMOVED) {
                GstDevice* device = nullptr;
                gst_message_parse_device_removed(message, &device);  // a new reference
                if (device) static_cast<CameraDevices*>(self)->Announce(device);
            }
            gst_message_unref(message);  // a dropped message is the handler's to unref
            return GST_BUS_DROP;
        },
        this, nullptr);
    // Without a provider that can watch, the list is probed at each asking.
    gst_device_monitor_start(monitor_);
}

void CameraDevices::Announce(GstDevice* device) {
    std::lock_guard guard(lock_);
    removed_.push_back(device);
    if (removed_.size() > 1) return;  // a Drain is on its way already
    QMetaObject::invokeMethod(this, &CameraDevices::Drain, Qt::QueuedConnection);
}

void CameraDevices::Drain() {
    std::vector<GstDevice*> removed;
    {
        std::lock_guard guard(lock_);
        removed.swap(removed_);
    }
    for (GstDevice* device : removed) {
        emit Removed(device);
        gst_object_unref(device);
    }
}

std::vector<CameraDevice> CameraDevices::List() {
    std::vector<CameraDevice> devices;
    GList* listed = gst_device_monitor_get_devices(monitor_);
    for (GList* d = listed; d; d = d->next) devices.emplace_back(GST_DEVICE(d->data), DeviceRelease());
    g_list_free(listed);  // the references now belong to `devices`
    return devices;
}

bool CameraDevices::Lists(GstDevice* device) {
    for (const CameraDevice& listed : List())
        if (listed.get() == device) return true;
    return false;
}

QString CameraDevices::DisplayName(GstDevice* device) {
    gchar* name = gst_device_get_display_name(device);
    const QString text = QString::fromUtf8(name);
    g_free(name);
    return text;
}

QString CameraDevices::Version() {
    gchar* version = gst_version_string();
    const QString text = QString::fromUtf8(version);
    g_free(version);
    return text;
}

}  // namespace vfw
