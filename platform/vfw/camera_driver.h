#pragma once
// The program's capture drivers: the cameras GStreamer lists, each driven
// through a pipeline of our own (camera_pipeline.h). A camera counts as
// connected only once its first frame has come. An error the device reports
// fails the connection, or ends the preview, as soon as it is read; so does
// the camera leaving the system's list. A camera that opens but sends nothing
// is given up after a bound. Whatever ends a connected camera's preview is
// reported through Lost.

#include <QElapsedTimer>
#include <chrono>
#include <memory>
#include <vector>

#include "vfw/camera_devices.h"
#include "vfw/camera_pipeline.h"
#include "vfw/driver.h"

class QEventLoop;
class QTimer;

namespace vfw {

struct CameraTimeouts {
    // How long Connect (or a change of format) waits for the first frame;
    // events other than the user's input are handled meanwhile.
    std::chrono::milliseconds firstFrame{3000};
    // A connected camera that sends no frame for this long is taken as lost.
    std::chrono::milliseconds stalledAfter{3000};
    // How long a disconnect waits for the device to let go before it goes
    // on without it.
    std::chrono::milliseconds teardown{1000};
};

// The cameras GStreamer lists at this moment, driver 0 the first.
std::vector<DriverEntry> CameraDrivers(const CameraTimeouts& timeouts = {});

class CameraDriver : public CaptureDriver {
    Q_OBJECT
public:
    // A null device is a camera that is not there: it never connects.
    CameraDriver(CameraDevice device, CameraTimeouts timeouts);
    ~CameraDriver() override;

    QString Name() const override;
    QString Version() const override;
    bool Connect(QString& reason) override;
    void Disconnect() override;
    QImage LatestFrame() override;
    QSize FrameSize() const override;
    DriverCaps Capabilities() const override;
    bool ShowSourceDialog(QWidget* parent) override;

private:
    // One of the device's formats, as the source dialog lists it:
    // "640 × 480, 30 fps (YUY2)".
    struct Format {
        QString text;
        QSize size;
        std::shared_ptr<GstCaps> caps;  // fixed: what the caps filter holds
    };
    static std::vector<Format> FormatsOf(GstDevice* device);

    enum class Start { Streaming, Failed, Destroyed };
    // Plays the pipeline in the current format and waits for its first frame.
    Start Play(QString& reason);
    // Takes what the pipeline has for this driver on the main thread.
    void Pump();
    void HandleMessage(GstMessage* message);
    void CheckStalled();
    // While connecting, ends the wait with `why` as the reason the connection
    // fails; afterwards disconnects and reports Lost.
    void Fail(const QString& why);
    void Apply(int format);
    std::shared_ptr<GstCaps> CapsInUse() const;

    CameraDevice device_;
    const CameraTimeouts timeouts_;
    const QString name_;
    const std::vector<Format> formats_;
    int format_ = 0;  // index in formats_ of the one in use
    std::unique_ptr<CameraPipeline> pipeline_;
    uint64_t run_ = 0;
    bool connecting_ = false;
    QEventLoop* waitForFrame_ = nullptr;  // while Play waits
    QString startError_;
    QTimer* stallCheck_;
    QElapsedTimer sinceFrame_;
    SamplePtr sample_;
    quint64 frameSerial_ = 0;
    quint64 imageSerial_ = 0;
    QImage image_;
};

}  // namespace vfw
