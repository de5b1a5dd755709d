#pragma once
// Capture drivers: what the capture window asks of a video source, and the
// list of drivers it picks from by index. The program's list is the cameras
// GStreamer finds (camera_driver.h), driver 0 the first; tests put drivers of
// their own in its place with ScopedDriverList.

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace vfw {

struct DriverCaps {
    bool hasOverlay = false;
    bool hasSourceDialog = false;
    bool hasFormatDialog = false;
    bool hasDisplayDialog = false;
};

// One video source. Everything runs on the main thread; a driver whose frames
// come from elsewhere hands them over before LatestFrame sees them.
class CaptureDriver : public QObject {
    Q_OBJECT
public:
    virtual QString Name() const = 0;
    virtual QString Version() const = 0;
    // Starts the device. On failure returns false with a reason in Spanish.
    virtual bool Connect(QString& reason) = 0;
    virtual void Disconnect() = 0;
    // The newest frame; a null image when none has arrived yet or the driver
    // is not connected.
    virtual QImage LatestFrame() = 0;
    // The size of frames in the current format (empty when not known yet).
    virtual QSize FrameSize() const = 0;
    virtual DriverCaps Capabilities() const = 0;
    // Shows the driver's own modal source dialog, which applies what the user
    // accepts. False when the driver has none. The driver may be gone when
    // this returns, if its window was destroyed meanwhile.
    virtual bool ShowSourceDialog(QWidget* parent) = 0;

signals:
    // The connected device failed or went away; no more frames will come.
    void Lost(const QString& reason);
};

struct DriverEntry {
    QString name;
    QString version;
    std::function<std::unique_ptr<CaptureDriver>()> open;
};

// The drivers, by index.
std::vector<DriverEntry> CaptureDrivers();

// Puts `drivers` in place of the program's list while it lives.
class ScopedDriverList {
public:
    explicit ScopedDriverList(std::vector<DriverEntry> drivers);
    ~ScopedDriverList();
    ScopedDriverList(const ScopedDriverList&) = delete;
    ScopedDriverList& operator=(const ScopedDriverList&) = delete;

private:
    std::unique_ptr<std::vector<DriverEntry>> previous_;
};

}  // namespace vfw
