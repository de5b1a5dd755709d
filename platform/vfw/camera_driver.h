#pragma once
// The program's capture drivers: the cameras Qt Multimedia lists, each driven
// through QCamera, a QMediaCaptureSession and a QVideoSink. Frames arrive on
// whatever thread the multimedia backend delivers them and are handed to the
// main thread by a queued signal; they are turned into images only when the
// capture window asks for one. A camera counts as connected only once its
// first frame has come: backends may call a camera active that cannot be
// opened or never delivers, and keep the pipeline's errors to themselves. A
// camera error, a camera that stops delivering frames, or the camera leaving
// the system's list disconnects the driver and is reported through Lost.

#include <QCameraDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QVideoFrame>
#include <chrono>
#include <memory>

#include "vfw/driver.h"

class QCamera;
class QCameraFormat;
class QEventLoop;
class QMediaCaptureSession;
class QTimer;
class QVideoSink;

namespace vfw {

class CameraDriver : public CaptureDriver {
    Q_OBJECT
public:
    explicit CameraDriver(QCameraDevice device);
    ~CameraDriver() override;

    QString Name() const override;
    QString Version() const override;
    bool Connect(QString& reason) override;
    void Disconnect() override;
    QImage LatestFrame() override;
    QSize FrameSize() const override;
    DriverCaps Capabilities() const override;
    bool ShowSourceDialog(QWidget* parent) override;

    // How long Connect waits for the first frame; events other than the
    // user's input are handled meanwhile.
    static constexpr int kFirstFrameTimeoutMs = 3000;
    // The wait in force: kFirstFrameTimeoutMs, lengthened only by tests on a
    // loaded machine, where a working camera's first frame can come late.
    static int firstFrameTimeoutMs;
    // A connected camera that sends no frame for this long is taken as lost.
    static constexpr int kStalledAfterMs = 3000;
    // How long a disconnecting camera is given to settle once its sink has
    // left the session, before the camera itself is taken out.
    static constexpr std::chrono::milliseconds kSettleAfterSinkLeaves{100};

    // A format as the source dialog lists it: "640 × 480, 30 fps (YUYV)".
    static QString Describe(const QCameraFormat& format);
    static QString VersionText();

private:
    void OnFrame(const QVideoFrame& frame);
    void OnCameraError(quint64 generation, const QString& reason);
    void OnInputsChanged();
    void CheckStalled();
    // While connecting, ends the wait with `why` as the reason the connection
    // fails; afterwards disconnects and reports Lost.
    void Fail(const QString& why);
    // The listed format that the camera is using, -1 when none matches.
    int CurrentFormat(const QList<QCameraFormat>& formats) const;
    void Apply(const QCameraFormat& format);

    QCameraDevice device_;
    QCameraFormat format_;  // chosen in the source dialog; null: the backend's choice
    QMediaDevices devices_;
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QVideoSink> sink_;
    quint64 generation_ = 0;
    bool connecting_ = false;
    QEventLoop* waitForFrame_ = nullptr;  // while Connect waits
    QString startError_;
    QTimer* stallCheck_;
    QElapsedTimer sinceFrame_;
    QVideoFrame frame_;
    quint64 frameSerial_ = 0;
    quint64 imageSerial_ = 0;
    QImage image_;
};

}  // namespace vfw
