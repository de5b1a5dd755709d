/*
 * Makes test frames on demand. Each LatestFrame call while connected paints the next frame of the
 * chosen pattern, labels its number in a corner box and writes the number into the top-left pixel,
 * where FrameNumber reads it back. Connect can be told to fail, Vanish imitates an unplugged
 * device, and the source dialog switches the pattern. Each driver constructed becomes the one
 * Latest returns, through a guarded pointer that turns null when that driver is destroyed.
 */
#include "vfw/synthetic_driver.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>

namespace vfw {

namespace {

QPointer<SyntheticDriver>& LatestDriver() {
    static QPointer<SyntheticDriver> latest;
    return latest;
}

// No bar is black, so a frame never looks like an empty preview.
constexpr QRgb kBars[] = {qRgb(235, 235, 235), qRgb(235, 235, 16), qRgb(16, 235, 235), qRgb(16, 235, 16),
                          qRgb(235, 16, 235), qRgb(235, 16, 16),  qRgb(16, 16, 235)};

}  // namespace

SyntheticDriver::SyntheticDriver(Options options) : options_(std::move(options)) { LatestDriver() = this; }

SyntheticDriver::~SyntheticDriver() = default;

DriverEntry SyntheticDriver::Entry(Options options) {
    return DriverEntry{options.name, options.version,
                       [options] { return std::make_unique<SyntheticDriver>(options); }};
}

SyntheticDriver* SyntheticDriver::Latest() { return LatestDriver().data(); }

bool SyntheticDriver::Connect(QString& reason) {
    if (options_.failConnect) {
        reason = QStringLiteral("El dispositivo de pruebas no responde");
        return false;
    }
    connected_ = true;
    return true;
}

void SyntheticDriver::Disconnect() { connected_ = false; }

DriverCaps SyntheticDriver::Capabilities() const {
    DriverCaps caps;
    caps.hasSourceDialog = true;
    return caps;
}

QImage SyntheticDriver::LatestFrame() {
    // A null frame does not advance the count, so frame numbers stay consecutive over the frames
    // actually returned.
    if (!connected_ || options_.size.isEmpty()) return QImage();
    const int n = ++frames_;
    QImage frame(options_.size, QImage::Format_RGB32);
    const int w = frame.width(), h = frame.height();
    if (pattern_ == kGrey) {
        frame.fill(qRgb(128, 128, 128));
    } else {
        // Example with the default width of 160: frame 3 shifts by 6. Pixel x=153 then shows bar
        // 159*7/160 = 6, and x=154 wraps to bar 0.
        const int shift = (2 * n) % w;  // the bars move two pixels a frame
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
            for (int x = 0; x < w; ++x) line[x] = kBars[((x + shift) % w) * 7 / w];
        }
    }
    QPainter painter(&frame);
    // The label box is at most 48 pixels wide and narrower on frames under 52 pixels wide.
    const QRect box(2, h - 14, std::min(w - 4, 48), 12);
    painter.fillRect(box, QColor(32, 32, 32));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("#%1").arg(n));
    painter.end();
    // Written after the painter has ended, so nothing drawn covers it. Only the low 24 bits of the
    // number fit.
    frame.setPixel(0, 0, qRgb(n & 255, (n >> 8) & 255, (n >> 16) & 255));
    return frame;
}

int SyntheticDriver::FrameNumber(const QImage& frame) {
    if (frame.isNull()) return 0;
    const QRgb p = frame.pixel(0, 0);
    return qRed(p) | qGreen(p) << 8 | qBlue(p) << 16;
}

bool SyntheticDriver::ShowSourceDialog(QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("SyntheticSourceDialog"));
    // The dialog deletes itself when closed, so no owner has to free it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Fuente de vídeo"));
    auto* layout = new QFormLayout(dialog);
    layout->addRow(QStringLiteral("Dispositivo:"), new QLabel(options_.name, dialog));
    auto* pattern = new QComboBox(dialog);
    pattern->setObjectName(QStringLiteral("pattern"));
    pattern->addItems({QStringLiteral("Barras de colores"), QStringLiteral("Gris")});
    pattern->setCurrentIndex(pattern_);
    layout->addRow(QStringLiteral("Patrón:"), pattern);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Applied from the dialog's own signal: the driver may be gone when exec
    // returns, and the dialog with it.
    connect(dialog, &QDialog::accepted, this,
            [this, pattern] { pattern_ = pattern->currentIndex() == 1 ? kGrey : kColourBars; });
    dialog->exec();
    return true;
}

void SyntheticDriver::Vanish() {
    // Vanish on a disconnected driver does nothing, so Lost is emitted at most once per
    // connection.
    if (!connected_) return;
    connected_ = false;
    emit Lost(QStringLiteral("Se desconectó la cámara de pruebas"));
}

}  // namespace vfw
