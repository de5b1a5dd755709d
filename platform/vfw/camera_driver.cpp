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
#include <QPointer>
#include <QTimer>
#include <QVideoSink>
#include <QtMultimediaVersion>
#include <cmath>

namespace vfw {

std::vector<DriverEntry> CameraDrivers() {
    std::vector<DriverEntry> drivers;
    const QString version = CameraDriver::VersionText();
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        drivers.push_back({device.description(), version,
                           [device] { return std::make_unique<CameraDriver>(device); }});
    return drivers;
}

CameraDriver::CameraDriver(QCameraDevice device) : device_(std::move(device)) {}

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

    // Wait for the camera to start or to fail, so that a camera that cannot
    // be opened (busy, unplugged) fails the connection itself. Input is held
    // back meanwhile; timers and the backend's events run.
    connecting_ = true;
    startError_.clear();
    camera_->start();
    if (!camera_->isActive() && camera_->error() == QCamera::NoError) {
        QEventLoop wait;
        connect(camera_.get(), &QCamera::activeChanged, &wait, &QEventLoop::quit);
        connect(camera_.get(), &QCamera::errorOccurred, &wait, &QEventLoop::quit, Qt::QueuedConnection);
        QTimer::singleShot(kStartTimeoutMs, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    connecting_ = false;
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);  // an error queued meanwhile
    if (camera_->isActive() && startError_.isEmpty() && camera_->error() == QCamera::NoError) return true;
    reason = !startError_.isEmpty()            ? startError_
             : !camera_->errorString().isEmpty() ? camera_->errorString()
                                                 : QStringLiteral("La cámara no respondió");
    Disconnect();
    return false;
}

void CameraDriver::Disconnect() {
    if (camera_) {
        disconnect(&devices_, nullptr, this, nullptr);
        camera_->disconnect(this);
        sink_->disconnect(this);
        camera_->stop();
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
    const QString why = reason.isEmpty() ? QStringLiteral("Error de la cámara") : reason;
    if (connecting_) {
        startError_ = why;
        return;
    }
    Disconnect();
    emit Lost(why);
}

void CameraDriver::OnInputsChanged() {
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        if (device.id() == device_.id()) return;
    Disconnect();
    emit Lost(QStringLiteral("Se desconectó la cámara %1").arg(device_.description()));
}

QString CameraDriver::Describe(const QCameraFormat& format) {
    const QSize size = format.resolution();
    const float low = format.minFrameRate(), high = format.maxFrameRate();
    const QString rate = std::lround(low) == std::lround(high)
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
    const QCameraFormat current = camera_ ? camera_->cameraFormat() : QCameraFormat();
    for (const QCameraFormat& format : available) {
        formats->addItem(Describe(format));
        if (format == current) formats->setCurrentIndex(formats->count() - 1);
    }
    formats->setEnabled(!available.isEmpty());
    layout->addRow(QStringLiteral("Formato de vídeo:"), formats);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Applied from the dialog's own signal: this driver may be gone by the
    // time exec returns.
    connect(dialog, &QDialog::accepted, this, [this, formats, available] {
        const int i = formats->currentIndex();
        if (i >= 0 && i < available.size()) Apply(available[i]);
    });
    dialog->exec();
    return true;
}

void CameraDriver::Apply(const QCameraFormat& format) {
    if (!camera_ || format == camera_->cameraFormat()) return;
    // Backends take a new format only while the camera is stopped.
    camera_->stop();
    camera_->setCameraFormat(format);
    camera_->start();
}

}  // namespace vfw
