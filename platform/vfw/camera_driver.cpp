#include "vfw/camera_driver.h"

#include <QCamera>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QTimer>
#include <QVideoSink>
#include <QtMultimediaVersion>
#include <chrono>
#include <cmath>
#include <thread>

namespace vfw {

std::vector<DriverEntry> CameraDrivers() {
    std::vector<DriverEntry> drivers;
    const QString version = CameraDriver::VersionText();
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        drivers.push_back({device.description(), version,
                           [device] { return std::make_unique<CameraDriver>(device); }});
    return drivers;
}

CameraDriver::CameraDriver(QCameraDevice device) : device_(std::move(device)), stallCheck_(new QTimer(this)) {
    stallCheck_->setInterval(kStalledAfterMs / 6);
    connect(stallCheck_, &QTimer::timeout, this, &CameraDriver::CheckStalled);
}

int CameraDriver::firstFrameTimeoutMs = kFirstFrameTimeoutMs;

CameraDriver::~CameraDriver() { Disconnect(); }

QString CameraDriver::Name() const { return device_.description(); }

QString CameraDriver::VersionText() { return QStringLiteral("Qt Multimedia " QTMULTIMEDIA_VERSION_STR); }

QString CameraDriver::Version() const { return VersionText(); }

bool CameraDriver::Connect(QString& reason) {
    Disconnect();
    if (device_.isNull()) {
        reason = QStringLiteral("La cámara ya no está conectada");
        return false;
    }
    camera_ = std::make_unique<QCamera>(device_);
    if (!format_.isNull()) camera_->setCameraFormat(format_);
    sink_ = std::make_unique<QVideoSink>();
    session_ = std::make_unique<QMediaCaptureSession>();
    session_->setCamera(camera_.get());
    session_->setVideoSink(sink_.get());
    // Frames may come on the backend's own thread: the connection is queued
    // to this driver's (the main) thread then.
    connect(sink_.get(), &QVideoSink::videoFrameChanged, this, &CameraDriver::OnFrame);
    // Queued, so that the camera is never dropped inside one of its own calls;
    // the generation tells a late report of an earlier camera apart.
    const quint64 generation = ++generation_;
    connect(
        camera_.get(), &QCamera::errorOccurred, this,
        [this, generation](QCamera::Error, const QString& why) { OnCameraError(generation, why); },
        Qt::QueuedConnection);
    connect(&devices_, &QMediaDevices::videoInputsChanged, this, &CameraDriver::OnInputsChanged);

    // Until the first frame has come, a failure, whenever and however the
    // backend reports it (inside start() too), only ends the wait: nothing is
    // dropped until the wait is over. Input is held back meanwhile; painting,
    // timers and the backend's events run.
    connecting_ = true;
    startError_.clear();
    camera_->start();
    QEventLoop wait;
    waitForFrame_ = &wait;
    if (startError_.isEmpty() && !frame_.isValid()) {
        QTimer::singleShot(firstFrameTimeoutMs, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    waitForFrame_ = nullptr;
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);  // reports queued meanwhile
    connecting_ = false;
    const bool cameraError = camera_ && camera_->error() != QCamera::NoError;
    if (camera_ && startError_.isEmpty() && frame_.isValid() && !cameraError) {
        sinceFrame_.start();
        stallCheck_->start();
        return true;
    }
    reason = !startError_.isEmpty() ? startError_
             : cameraError          ? camera_->errorString()
                                    : QStringLiteral("La cámara no envió ninguna imagen");
    if (reason.isEmpty()) reason = QStringLiteral("Error de la cámara");
    Disconnect();
    return false;
}

void CameraDriver::Disconnect() {
    stallCheck_->stop();
    if (waitForFrame_) waitForFrame_->quit();
    if (camera_) {
        disconnect(&devices_, nullptr, this, nullptr);
        camera_->disconnect(this);
        sink_->disconnect(this);
        camera_->stop();
        // Qt 6.4's GStreamer backend pauses the pipeline to take the camera
        // out (the session's destructor does). A frame on its way then stops
        // in the paused sink, which holds its stream; the camera's thread
        // waits on a query queued behind it, and taking the camera out waits
        // on that thread for ever. So the sink leaves first, which stops it;
        // the renegotiation that its leaving starts in a live camera is given
        // time to finish on the backend's threads (a few milliseconds), or
        // the same wait forms around it.
        session_->setVideoSink(nullptr);
        std::this_thread::sleep_for(kSettleAfterSinkLeaves);
        session_.reset();
        sink_.reset();
        camera_.reset();
    }
    frame_ = QVideoFrame();
    image_ = QImage();
}

void CameraDriver::OnFrame(const QVideoFrame& frame) {
    if (!camera_ || !frame.isValid()) return;
    frame_ = frame;
    ++frameSerial_;
    sinceFrame_.start();
    if (waitForFrame_) waitForFrame_->quit();
}

QImage CameraDriver::LatestFrame() {
    if (!camera_ || !frame_.isValid()) return QImage();
    if (imageSerial_ != frameSerial_) {
        image_ = frame_.toImage();
        imageSerial_ = frameSerial_;
    }
    return image_;
}

QSize CameraDriver::FrameSize() const {
    if (frame_.isValid()) return frame_.size();
    if (camera_) return camera_->cameraFormat().resolution();
    return QSize();
}

DriverCaps CameraDriver::Capabilities() const {
    DriverCaps caps;
    caps.hasSourceDialog = true;
    return caps;
}

void CameraDriver::OnCameraError(quint64 generation, const QString& reason) {
    if (generation != generation_ || !camera_) return;
    Fail(reason.isEmpty() ? QStringLiteral("Error de la cámara") : reason);
}

void CameraDriver::OnInputsChanged() {
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        if (device.id() == device_.id()) return;
    Fail(QStringLiteral("Se desconectó la cámara %1").arg(device_.description()));
}

void CameraDriver::CheckStalled() {
    if (!camera_ || sinceFrame_.elapsed() < kStalledAfterMs) return;
    // Frames handed over from another thread may be waiting in the queue.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    if (!camera_ || sinceFrame_.elapsed() < kStalledAfterMs) return;
    Fail(QStringLiteral("La cámara dejó de enviar imágenes"));
}

void CameraDriver::Fail(const QString& why) {
    if (connecting_) {
        if (startError_.isEmpty()) startError_ = why;
        if (waitForFrame_) waitForFrame_->quit();
        return;
    }
    if (!camera_) return;
    Disconnect();
    emit Lost(why);
}

QString CameraDriver::Describe(const QCameraFormat& format) {
    const QSize size = format.resolution();
    const float low = format.minFrameRate(), high = format.maxFrameRate();
    // Backends that do not know the lowest rate give 0.
    const QString rate = low <= 0 || std::lround(low) == std::lround(high)
                             ? QStringLiteral("%1 fps").arg(std::lround(high))
                             : QStringLiteral("%1–%2 fps").arg(std::lround(low)).arg(std::lround(high));
    return QStringLiteral("%1 × %2, %3 (%4)")
        .arg(size.width())
        .arg(size.height())
        .arg(rate, QVideoFrameFormat::pixelFormatToString(format.pixelFormat()));
}

bool CameraDriver::ShowSourceDialog(QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("CameraSourceDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Fuente de vídeo"));
    auto* layout = new QFormLayout(dialog);
    layout->addRow(QStringLiteral("Dispositivo:"), new QLabel(device_.description(), dialog));
    auto* formats = new QComboBox(dialog);
    formats->setObjectName(QStringLiteral("format"));
    const QList<QCameraFormat> available = device_.videoFormats();
    for (const QCameraFormat& format : available) formats->addItem(Describe(format));
    // With the format in use unknown nothing is selected, so that OK with
    // nothing touched changes nothing.
    const int current = CurrentFormat(available);
    formats->setCurrentIndex(current);
    formats->setEnabled(!available.isEmpty());
    layout->addRow(QStringLiteral("Formato de vídeo:"), formats);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Applied from the dialog's own signal: this driver may be gone by the
    // time exec returns.
    connect(dialog, &QDialog::accepted, this, [this, formats, available, current] {
        const int i = formats->currentIndex();
        if (i != current && i >= 0 && i < available.size()) Apply(available[i]);
    });
    dialog->exec();
    return true;
}

int CameraDriver::CurrentFormat(const QList<QCameraFormat>& formats) const {
    if (!camera_) return -1;
    const QCameraFormat inUse = camera_->cameraFormat();
    if (!inUse.isNull()) return int(formats.indexOf(inUse));
    // Some backends leave the format unset until one is chosen: the frames
    // tell which one the camera took.
    if (!frame_.isValid()) return -1;
    for (qsizetype i = 0; i < formats.size(); ++i)
        if (formats[i].resolution() == frame_.size() && formats[i].pixelFormat() == frame_.pixelFormat())
            return int(i);
    return -1;
}

void CameraDriver::Apply(const QCameraFormat& format) {
    if (!camera_) return;
    // Qt 6.4's GStreamer backend can deadlock when a running camera changes
    // its format (a frame waiting in the paused sink holds up the source), so
    // the camera is made anew with the chosen format instead.
    format_ = format;
    QString why;
    if (!Connect(why)) emit Lost(why);
}

}  // namespace vfw
