/*
 * Wraps one listed camera as a capture driver. CameraDrivers offers each device the monitor lists,
 * with a factory that builds its CameraDriver on demand. Connect makes a CameraPipeline, and Play
 * starts it, running a nested event loop until the first frame, an error or the timeout. Pump is
 * called back by the pipeline and by the stall check, and it moves the newest sample and the bus
 * messages in. End of stream, errors, unplugging and stalls all reach Fail: during a start it only
 * records the first reason, and afterwards it tears down and emits Lost.
 */
#include "vfw/camera_driver.h"

#include <gst/gst.h>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <climits>

namespace vfw {

// An empty list when GStreamer cannot start; each factory captures its own device reference and
// the timeouts, so a driver can still be made after the monitor's list has changed.
std::vector<DriverEntry> CameraDrivers(const CameraTimeouts& timeouts) {
    std::vector<DriverEntry> drivers;
    CameraDevices* devices = CameraDevices::Instance();
    if (!devices) return drivers;
    // Read once, since every entry reports the same GStreamer version.
    const QString version = CameraDevices::Version();
    for (const CameraDevice& device : devices->List())
        drivers.push_back({CameraDevices::DisplayName(device.get()), version,
                           [device, timeouts] { return std::make_unique<CameraDriver>(device, timeouts); }});
    return drivers;
}

namespace {

struct CapsRelease {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};

// "30 fps", "15–30 fps"; a range from 0 shows only its top, as cameras that do
// not know their lowest rate say 0.
QString RateText(const GValue* rate) {
    // Rounds a fraction to the nearest whole rate: 30000/1001 gives (30000 + 500) / 1001 = 30, and
    // a zero denominator gives 0.
    const auto fps = [](int n, int d) { return d ? (n + d / 2) / d : 0; };
    int low = 0, high = 0;
    if (rate && GST_VALUE_HOLDS_FRACTION(rate)) {
        low = high = fps(gst_value_get_fraction_numerator(rate), gst_value_get_fraction_denominator(rate));
    } else if (rate && GST_VALUE_HOLDS_FRACTION_RANGE(rate)) {
        const GValue* min = gst_value_get_fraction_range_min(rate);
        const GValue* max = gst_value_get_fraction_range_max(rate);
        low = fps(gst_value_get_fraction_numerator(min), gst_value_get_fraction_denominator(min));
        high = fps(gst_value_get_fraction_numerator(max), gst_value_get_fraction_denominator(max));
    } else if (rate && GST_VALUE_HOLDS_LIST(rate) && gst_value_list_get_size(rate) > 0) {
        // Starts at INT_MAX so that the first fraction in the list replaces it.
        low = INT_MAX;
        for (guint i = 0; i < gst_value_list_get_size(rate); ++i) {
            const GValue* each = gst_value_list_get_value(rate, i);
            if (!GST_VALUE_HOLDS_FRACTION(each)) continue;
            const int f = fps(gst_value_get_fraction_numerator(each), gst_value_get_fraction_denominator(each));
            low = std::min(low, f);
            high = std::max(high, f);
        }
    }
    // A single rate, or a range whose bottom rounds to 0, shows only the top: 0/1 to 30/1 gives
    // "30 fps", 15/1 to 30/1 gives "15–30 fps", and a missing rate gives "0 fps".
    if (low <= 0 || low == high) return QStringLiteral("%1 fps").arg(high);
    return QStringLiteral("%1–%2 fps").arg(low).arg(high);
}

// An override cursor for as long as it lives.
class WaitCursor {
public:
    // The cursor is shown only under a QGuiApplication, and the flag stops the destructor from
    // restoring a cursor that was never set.
    WaitCursor() : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (shown_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() {
        if (shown_) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    const bool shown_;
};

}  // namespace

std::vector<CameraDriver::Format> CameraDriver::FormatsOf(GstDevice* device) {
    std::vector<Format> formats;
    if (!device) return formats;
    GstCaps* caps = gst_device_get_caps(device);
    if (!caps) return formats;
    // Only raw formats in ordinary memory: videoconvert takes them as they
    // come.
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* s = gst_caps_get_structure(caps, i);
        GstCapsFeatures* features = gst_caps_get_features(caps, i);
        // Skips structures that are not video/x-raw, and those that carry caps features other than
        // plain system memory.
        if (!gst_structure_has_name(s, "video/x-raw") ||
            (features && !gst_caps_features_is_equal(features, GST_CAPS_FEATURES_MEMORY_SYSTEM_MEMORY)))
            continue;
        // The largest size and the highest rate where the device gives a
        // choice.
        GstStructure* fixed = gst_structure_copy(s);
        // Fixating towards G_MAXINT picks the largest width and height the structure allows, and
        // G_MAXINT/1 picks the highest frame rate.
        gst_structure_fixate_field_nearest_int(fixed, "width", G_MAXINT);
        gst_structure_fixate_field_nearest_int(fixed, "height", G_MAXINT);
        gst_structure_fixate_field_nearest_fraction(fixed, "framerate", G_MAXINT, 1);
        // A list of pixel formats is fixed to one, so the text can name it and the caps describe a
        // single format.
        gst_structure_fixate_field(fixed, "format");
        int width = 0, height = 0;
        gst_structure_get_int(fixed, "width", &width);
        gst_structure_get_int(fixed, "height", &height);
        const char* pixels = gst_structure_get_string(fixed, "format");
        Format format;
        format.size = QSize(width, height);
        // The rate is read from the unfixed structure s, so the text keeps the device's full
        // range, as in "1280 × 720, 15–30 fps (YUY2)".
        format.text = QStringLiteral("%1 × %2, %3 (%4)")
                          .arg(width)
                          .arg(height)
                          .arg(RateText(gst_structure_get_value(s, "framerate")),
                               QString::fromLatin1(pixels ? pixels : "?"));
        GstCaps* single = gst_caps_new_empty();
        // The new caps take ownership of fixed, so it is not freed here; each Format holds its own
        // one-structure caps behind the shared pointer.
        gst_caps_append_structure(single, fixed);
        format.caps.reset(single, CapsRelease());
        formats.push_back(std::move(format));
    }
    // Released only after the loop, because each s points into caps.
    gst_caps_unref(caps);
    return formats;
}

CameraDriver::CameraDriver(CameraDevice device, CameraTimeouts timeouts)
    : device_(std::move(device)),
      timeouts_(timeouts),
      name_(device_ ? CameraDevices::DisplayName(device_.get()) : QString()),
      formats_(FormatsOf(device_.get())),
      stallCheck_(new QTimer(this)) {
    // Checks six times per stall period, never more often than once per millisecond: a
    // stalledAfter of 3000 ms gives a check every 500 ms.
    stallCheck_->setInterval(std::max<int>(1, int(timeouts_.stalledAfter.count() / 6)));
    connect(stallCheck_, &QTimer::timeout, this, &CameraDriver::CheckStalled);
    // Only a driver with a device listens for removals, and it matches them by GstDevice pointer
    // against its own device.
    if (CameraDevices* devices = device_ ? CameraDevices::Instance() : nullptr)
        connect(devices, &CameraDevices::Removed, this, [this](GstDevice* gone) {
            if (gone == device_.get()) Fail(QStringLiteral("Se desconectó la cámara %1").arg(name_));
        });
}

// Disconnect stops the stall check and releases the pipeline before the members are destroyed.
CameraDriver::~CameraDriver() { Disconnect(); }

QString CameraDriver::Name() const { return name_; }

QString CameraDriver::Version() const { return CameraDevices::Version(); }

bool CameraDriver::Connect(QString& reason) {
    // Any earlier pipeline is released first, so a reconnection starts from nothing.
    Disconnect();
    CameraDevices* devices = CameraDevices::Instance();
    // Lists asks the monitor now, so a camera unplugged since the driver list was made fails here
    // with this reason.
    if (!device_ || !devices || !devices->Lists(device_.get())) {
        reason = QStringLiteral("La cámara ya no está conectada");
        return false;
    }
    // The pipeline is given Pump as its callback; a null result means Make failed, and reason is
    // then returned as Make left it.
    pipeline_ = CameraPipeline::Make(device_.get(), this, [this] { Pump(); }, timeouts_.teardown, reason);
    if (!pipeline_) return false;
    // Failed and Destroyed both answer false; after Destroyed, no member is touched on the way
    // out.
    return Play(reason) == Start::Streaming;
}

std::shared_ptr<GstCaps> CameraDriver::CapsInUse() const {
    // A negative or out-of-range format_ falls through to plain raw video.
    if (format_ >= 0 && size_t(format_) < formats_.size()) return formats_[size_t(format_)].caps;
    // A device that names no raw format: any the conversion takes.
    return {gst_caps_new_empty_simple("video/x-raw"), CapsRelease()};
}

CameraDriver::Start CameraDriver::Play(QString& reason) {
    // What the last run left is cleared first, so an old sample or error cannot decide this start.
    stallCheck_->stop();
    sample_.reset();
    image_ = QImage();
    startError_.clear();
    // The value Play returns is kept in run_ and handed to every Take in Pump.
    run_ = pipeline_->Play(CapsInUse().get());
    // Until the first frame has come, a failure only ends the wait: nothing is
    // dropped until the wait is over. Input is held back meanwhile; painting,
    // timers and the pipeline's calls run.
    connecting_ = true;
    // A slot run by the nested loop may delete this driver; the QPointer shows it afterwards, and
    // then no member is touched.
    QPointer<CameraDriver> alive(this);
    {
        WaitCursor cursor;
        QEventLoop wait;
        waitForFrame_ = &wait;
        // The timer, owned by the loop, quits it after firstFrame; Pump quits it sooner on the
        // first frame, and Fail on the first error.
        QTimer::singleShot(timeouts_.firstFrame, Qt::PreciseTimer, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        if (!alive) return Start::Destroyed;
        waitForFrame_ = nullptr;
    }
    Pump();  // anything that came as the time ran out
    connecting_ = false;
    // Success needs all three: a pipeline still present, no recorded error and at least one
    // sample.
    if (pipeline_ && startError_.isEmpty() && sample_) {
        sinceFrame_.start();
        stallCheck_->start();
        return Start::Streaming;
    }
    // A recorded error is the best reason; otherwise a pipeline still present means the time ran
    // out, and a missing one means Disconnect ran during the wait.
    reason = !startError_.isEmpty() ? startError_
             : pipeline_            ? QStringLiteral("La cámara no envió ninguna imagen")
                                    : QStringLiteral("Se cerró la conexión con la cámara");
    Disconnect();
    return Start::Failed;
}

void CameraDriver::Disconnect() {
    stallCheck_->stop();
    // Ending a pending wait lets Play go on at once instead of waiting out its timer with no
    // pipeline.
    if (waitForFrame_) waitForFrame_->quit();
    pipeline_.reset();  // waits for the device a bounded time
    sample_.reset();
    image_ = QImage();
}

void CameraDriver::Pump() {
    // Each later step checks pipeline_ again, because Drain can emit Removed and HandleMessage can
    // call Fail, and either may tear the pipeline down.
    if (!pipeline_) return;
    // A camera that was unplugged is told as such, not by the read error that
    // its leaving causes.
    if (CameraDevices* devices = CameraDevices::Instance()) devices->Drain();
    if (!pipeline_) return;
    // Taken before the messages are handled; its frame is kept only if no message ends the
    // connection.
    CameraPipeline::Pending pending = pipeline_->Take(run_);
    while (pipeline_) {
        GstMessage* message = pipeline_->NextMessage();
        if (!message) break;
        HandleMessage(message);
        gst_message_unref(message);
    }
    if (!pipeline_) return;
    // Reported after the bus messages, so during a start a more specific error from the bus is
    // recorded first and kept.
    if (pending.startFailed) Fail(QStringLiteral("No se pudo poner en marcha la cámara"));
    if (!pipeline_ || !pending.newest) return;
    sample_ = std::move(pending.newest);
    // The serial marks a new frame, so LatestFrame converts each frame once.
    ++frameSerial_;
    sinceFrame_.start();
    // The first frame ends Play's wait early.
    if (waitForFrame_) waitForFrame_->quit();
}

// Every message other than end of stream is parsed as an error, and its text, when it has one,
// follows the Spanish prefix.
void CameraDriver::HandleMessage(GstMessage* message) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
        Fail(QStringLiteral("La cámara terminó su emisión"));
        return;
    }
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    const QString what = error && error->message ? QString::fromUtf8(error->message) : QString();
    g_clear_error(&error);
    g_free(debug);
    Fail(what.isEmpty() ? QStringLiteral("Error de la cámara") : QStringLiteral("Error de la cámara: %1").arg(what));
}

QImage CameraDriver::LatestFrame() {
    if (!pipeline_ || !sample_) return QImage();
    // Converted only when a newer frame has come, so repeated calls between frames return the same
    // image.
    if (imageSerial_ != frameSerial_) {
        image_ = ImageOf(sample_.get());
        imageSerial_ = frameSerial_;
    }
    return image_;
}

QSize CameraDriver::FrameSize() const {
    // The last frame's size comes first; before any frame, the chosen format's size while
    // connected; otherwise an empty size.
    if (sample_) return SizeOf(sample_.get());
    if (pipeline_ && format_ >= 0 && size_t(format_) < formats_.size()) return formats_[size_t(format_)].size;
    return QSize();
}

DriverCaps CameraDriver::Capabilities() const {
    DriverCaps caps;
    // Only the source dialog is offered; every other field keeps DriverCaps' defaults.
    caps.hasSourceDialog = true;
    return caps;
}

void CameraDriver::CheckStalled() {
    // Skipped while connecting, because Play's first-frame timeout covers that time.
    if (!pipeline_ || connecting_ || sinceFrame_.elapsed() < timeouts_.stalledAfter.count()) return;
    Pump();  // a frame announced but not yet taken
    // A frame taken by that Pump restarts sinceFrame_, so only a real silence reaches Fail.
    if (!pipeline_ || sinceFrame_.elapsed() < timeouts_.stalledAfter.count()) return;
    Fail(QStringLiteral("La cámara dejó de enviar imágenes"));
}

void CameraDriver::Fail(const QString& why) {
    // During a start, only the first reason is kept and the wait ends; Play drops the pipeline
    // once the wait is over.
    if (connecting_) {
        if (startError_.isEmpty()) startError_ = why;
        if (waitForFrame_) waitForFrame_->quit();
        return;
    }
    // A driver already disconnected stays silent, so a second failure after the first emits no
    // second Lost.
    if (!pipeline_) return;
    Disconnect();
    emit Lost(why);
}

bool CameraDriver::ShowSourceDialog(QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("CameraSourceDialog"));
    // The dialog deletes itself once closed; the combo box is its child, so the accepted slot can
    // still read it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Fuente de vídeo"));
    auto* layout = new QFormLayout(dialog);
    layout->addRow(QStringLiteral("Dispositivo:"), new QLabel(name_, dialog));
    auto* formats = new QComboBox(dialog);
    formats->setObjectName(QStringLiteral("format"));
    for (const Format& format : formats_) formats->addItem(format.text);
    // Not connected, nothing is in use: nothing is selected, and OK with
    // nothing touched changes nothing.
    const int current = pipeline_ && !formats_.empty() ? format_ : -1;
    formats->setCurrentIndex(current);
    formats->setEnabled(!formats_.empty());
    layout->addRow(QStringLiteral("Formato de vídeo:"), formats);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Applied from the dialog's own signal: this driver may be gone by the
    // time exec returns.
    connect(dialog, &QDialog::accepted, this, [this, formats, current] {
        const int i = formats->currentIndex();
        // Only a changed, real choice is applied: OK with the format in use still selected
        // restarts nothing.
        if (i != current && i >= 0) Apply(i);
    });
    // exec runs a nested loop; the answer is true whether OK or Cancel was chosen.
    dialog->exec();
    return true;
}

void CameraDriver::Apply(int format) {
    // Ignored while disconnected, or for an index past the list; a negative index becomes a huge
    // size_t and is ignored too.
    if (!pipeline_ || size_t(format) >= formats_.size()) return;
    // The same pipeline stops, takes the new format and starts again; the
    // restart is held to the rules of a connection, and a failure loses the
    // camera.
    format_ = format;
    QString why;
    // Lost is emitted here rather than through Fail because Play has already disconnected on
    // Failed, and Fail would then stay silent; on Destroyed nothing is emitted.
    if (Play(why) == Start::Failed) emit Lost(why);
}

}  // namespace vfw
