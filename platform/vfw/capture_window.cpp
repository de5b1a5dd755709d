/*
 * Answers the WM_CAP_ capture messages by driving a CaptureDriver picked from CaptureDrivers().
 * WindowProc dispatches each message; Connect opens and connects a driver and hooks its Lost
 * signal, queued and tagged with a generation so that signals from an earlier connection are
 * ignored. Preview is a timer that pulls the driver's newest frame, paints it and hands a DIB to
 * the frame callback. Status and error callbacks receive Latin-1 text. Because any callback may
 * send more messages or destroy the window, state is changed before callbacks run and checked
 * through QPointer after them, and a driver lost while its source dialog is open is kept until
 * that dialog returns.
 */
#include "vfw/capture_window.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cstring>

#include "forms/atomic_file.h"
#include "forms/clipboard.h"
#include "forms/picture.h"
#include "vfw/latin1.h"

namespace vfw {

namespace {

template <class Callback>
Callback ProcedureAt(LPARAM address) {
    return reinterpret_cast<Callback>(address);
}

// A record or buffer size arrives in wParam; a negative one means no room.
intptr_t SizeIn(WPARAM wParam) { return std::max<intptr_t>(0, intptr_t(wParam)); }

// Copies as much of `record` as the caller's buffer holds. 0 with no buffer.
template <class Record>
LRESULT CopyRecord(const Record& record, WPARAM size, LPARAM address) {
    const intptr_t room = SizeIn(size);
    if (!address || room == 0) return 0;
    // Copies the smaller of the caller's room and the record: with room 20 and a 40-byte record,
    // 20 bytes are copied and the result is still 1.
    std::memcpy(reinterpret_cast<void*>(address), &record, std::min<size_t>(size_t(room), sizeof record));
    return 1;
}

}  // namespace

// The preview timer gets its default interval here but only starts in SetPreview.
CaptureWindow::CaptureWindow(uint32_t style, int32_t id, QWidget* parent)
    : FramedWindow(style, parent), hwnd_(win32::HandleOf(this, this)), id_(id), previewTimer_(new QTimer(this)) {
    previewTimer_->setInterval(kDefaultPreviewRate);
    connect(previewTimer_, &QTimer::timeout, this, &CaptureWindow::PreviewTick);
}

// The message handler is detached first so that no message reaches the window while it is torn
// down; the driver is disconnected without any status report.
CaptureWindow::~CaptureWindow() {
    win32::DetachMessageHandler(this);
    previewTimer_->stop();
    if (driver_) driver_->Disconnect();
}

LRESULT CaptureWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        // Each callback setter stores the address from lParam and returns 1.
        case WM_CAP_SET_CALLBACK_ERROR: onError_ = ProcedureAt<CAPERRORCALLBACK>(lParam); return 1;
        case WM_CAP_SET_CALLBACK_STATUS: onStatus_ = ProcedureAt<CAPSTATUSCALLBACK>(lParam); return 1;
        case WM_CAP_SET_CALLBACK_YIELD: onYield_ = ProcedureAt<CAPYIELDCALLBACK>(lParam); return 1;
        case WM_CAP_SET_CALLBACK_FRAME: onFrame_ = ProcedureAt<CAPVIDEOCALLBACK>(lParam); return 1;
        case WM_CAP_SET_CALLBACK_VIDEOSTREAM: onVideoStream_ = ProcedureAt<CAPVIDEOCALLBACK>(lParam); return 1;
        case WM_CAP_SET_CALLBACK_WAVESTREAM: onWaveStream_ = ProcedureAt<CAPWAVECALLBACK>(lParam); return 1;
        case WM_CAP_SET_CALLBACK_CAPCONTROL: onCapControl_ = ProcedureAt<CAPCONTROLCALLBACK>(lParam); return 1;
        case WM_CAP_GET_USER_DATA: return LRESULT(userData_);
        case WM_CAP_SET_USER_DATA: userData_ = lParam; return 1;
        case WM_CAP_DRIVER_CONNECT: return Connect(wParam);
        case WM_CAP_DRIVER_DISCONNECT: return Disconnect();
        case WM_CAP_DRIVER_GET_NAME:
            // Gives 0 when nothing is connected; otherwise the copy's success becomes 0 or 1.
            return Connected() && detail::CopyLatin1(driver_->Name(), reinterpret_cast<char*>(lParam), SizeIn(wParam));
        case WM_CAP_DRIVER_GET_VERSION:
            return Connected() && detail::CopyLatin1(driver_->Version(), reinterpret_cast<char*>(lParam), SizeIn(wParam));
        case WM_CAP_DRIVER_GET_CAPS: return Connected() ? CopyRecord(Caps(), wParam, lParam) : 0;
        case WM_CAP_FILE_SAVEDIB: return SaveDib(lParam);
        case WM_CAP_EDIT_COPY: return EditCopy();
        case WM_CAP_DLG_VIDEOSOURCE: return SourceDialog();
        case WM_CAP_GET_VIDEOFORMAT: return VideoFormat(wParam, lParam);
        case WM_CAP_SET_PREVIEW: return SetPreview(wParam != 0);
        case WM_CAP_SET_PREVIEWRATE: return SetPreviewRate(wParam);
        case WM_CAP_SET_SCALE:
            scale_ = wParam != 0;
            update();
            return 1;
        case WM_CAP_GET_STATUS: return CopyRecord(Status(), wParam, lParam);
        case WM_CAP_GRAB_FRAME: return Grab(true);
        case WM_CAP_GRAB_FRAME_NOSTOP: return Grab(false);
        default: return 0;  // streaming capture, overlay, palettes, audio: not here
    }
}

LRESULT CaptureWindow::Connect(WPARAM wParam) {
    // wParam is read as signed, so a huge value arrives as a negative index and is reported as no
    // such driver.
    const intptr_t index = intptr_t(wParam);
    QPointer<CaptureWindow> alive(this);
    // Disconnect may run status callbacks that destroy the window, hence the check that follows.
    Disconnect();
    if (!alive) return 0;
    // The list is fetched anew on every connect, so the index refers to the drivers present now.
    const std::vector<DriverEntry> drivers = CaptureDrivers();
    if (index < 0 || size_t(index) >= drivers.size()) {
        ReportError(kErrorNoDriver, QStringLiteral("No hay ningún controlador de captura %1").arg(index));
        return 0;
    }
    std::unique_ptr<CaptureDriver> driver = drivers[size_t(index)].open();
    QString reason;
    // A driver's Connect may process events while it waits for a first frame, so the window can be
    // closed meanwhile.
    const bool connected = driver && driver->Connect(reason);
    if (!alive) return 0;  // closed while the driver was starting
    if (!connected) {
        ReportError(kErrorConnectFailed,
                    reason.isEmpty() ? QStringLiteral("No se pudo conectar el controlador de captura") : reason);
        return 0;
    }
    if (driver_) driver_->disconnect(this);  // one lost while its dialog is open, if any
    driver_ = std::move(driver);
    driverLost_ = false;
    driverIndex_ = uint32_t(index);
    // For example, this connect takes generation 3; a Lost queued from it that arrives after
    // Disconnect has raised the count to 4 is ignored by OnDriverLost.
    const unsigned generation = ++generation_;
    // Queued: the window may drop the driver, which must not happen inside
    // the driver's own signal.
    connect(driver_.get(), &CaptureDriver::Lost, this,
            [this, generation](const QString& why) { OnDriverLost(generation, why); }, Qt::QueuedConnection);
    // Frame times handed to the frame callback are measured from this moment.
    sinceConnect_.start();
    ReportStatus(kStatusConnected, QStringLiteral("Conectado a %1").arg(driver_->Name()));
    // The status callback may have destroyed the window.
    return alive ? 1 : 0;
}

// Every change is made before any callback runs: a callback may send further
// messages, or even destroy the window.
LRESULT CaptureWindow::Disconnect() {
    if (!Connected()) return 0;
    const bool wasPreviewing = StopPreviewQuietly();
    driver_->Disconnect();
    ++generation_;
    // ShowSourceDialog is still on the stack, so the driver cannot be freed here; SourceDialog
    // frees it when the dialog returns.
    if (inDriverDialog_) {
        driverLost_ = true;  // dropped once its dialog has returned
    } else {
        driver_.reset();
    }
    QPointer<CaptureWindow> alive(this);
    if (wasPreviewing) ReportStatus(kStatusPreviewStopped, QStringLiteral("Vista previa detenida"));
    if (alive) ReportStatus(kStatusDisconnected, QStringLiteral("Desconectado"));
    return 1;
}

void CaptureWindow::OnDriverLost(unsigned generation, const QString& reason) {
    // Ignores a Lost from an earlier connection and one arriving after the window has already
    // disconnected.
    if (generation != generation_ || !Connected()) return;
    QPointer<CaptureWindow> alive(this);
    Disconnect();
    if (alive) ReportError(kErrorDeviceLost, reason.isEmpty() ? QStringLiteral("Se perdió la cámara") : reason);
}

LRESULT CaptureWindow::SetPreview(bool on) {
    if (!on) {
        // Turning preview off returns 1 even when preview was off or nothing is connected; only a
        // real stop is reported.
        if (StopPreviewQuietly()) ReportStatus(kStatusPreviewStopped, QStringLiteral("Vista previa detenida"));
        return 1;
    }
    if (!Connected()) return 0;
    // Already previewing: no second status report and no timer restart.
    if (preview_) return 1;
    preview_ = true;
    previewTimer_->start();
    QPointer<CaptureWindow> alive(this);
    ReportStatus(kStatusPreviewStarted, QStringLiteral("Vista previa"));
    return alive ? 1 : 0;
}

bool CaptureWindow::StopPreviewQuietly() {
    if (!preview_) return false;
    preview_ = false;
    previewTimer_->stop();
    return true;
}

LRESULT CaptureWindow::SetPreviewRate(WPARAM wParam) {
    const intptr_t ms = intptr_t(wParam);
    // Accepts 1 through INT32_MAX milliseconds; for example, 33 gives about 30 ticks a second.
    if (ms <= 0 || ms > INT32_MAX) return 0;
    previewTimer_->setInterval(int(ms));
    return 1;
}

void CaptureWindow::PreviewTick() {
    if (preview_ && Connected()) TakeFrame();
}

bool CaptureWindow::TakeFrame() {
    // Callers check Connected() first; driver_ must be non-null here.
    const QImage image = driver_->LatestFrame();
    // With no frame available, nothing is painted and the frame counter stays the same.
    if (image.isNull()) return false;
    frame_ = image.convertToFormat(QImage::Format_RGB32);
    ++framesTaken_;
    update();
    // A frame callback that runs an event loop would see the next tick:
    // frames that arrive meanwhile are shown but not handed over again.
    if (!onFrame_ || inFrameCallback_) return true;
    QByteArray dib = forms::EncodeBmp24(frame_);
    // EncodeBmp24 returns a whole BMP file; skipping the 14-byte file header and the 40-byte info
    // header leaves lpData on the pixel rows.
    constexpr int kHeaders = 14 + 40;
    VIDEOHDR header{};
    header.lpData = reinterpret_cast<uint8_t*>(dib.data() + kHeaders);
    header.dwBufferLength = header.dwBytesUsed = uint32_t(dib.size() - kHeaders);
    header.dwTimeCaptured = uint32_t(sinceConnect_.elapsed());
    header.dwFlags = VHDR_DONE | VHDR_KEYFRAME;
    QPointer<CaptureWindow> alive(this);
    inFrameCallback_ = true;
    onFrame_(hwnd_, &header);
    // If the callback destroyed the window, no member may be touched.
    if (alive) inFrameCallback_ = false;
    return true;
}

LRESULT CaptureWindow::Grab(bool stopPreview) {
    if (!Connected()) return 0;
    QPointer<CaptureWindow> alive(this);
    // The stop is reported before grabbing, and that callback may disconnect the driver or destroy
    // the window.
    if (stopPreview && StopPreviewQuietly()) {
        ReportStatus(kStatusPreviewStopped, QStringLiteral("Vista previa detenida"));
        if (!alive || !Connected()) return 0;
    }
    return TakeFrame() ? 1 : 0;
}

QImage CaptureWindow::FrameToCopy() {
    // When no frame has been taken yet, one is fetched now, without the frame callback or the
    // counter.
    if (frame_.isNull() && Connected()) {
        const QImage image = driver_->LatestFrame();
        if (!image.isNull()) {
            frame_ = image.convertToFormat(QImage::Format_RGB32);
            update();
        }
    }
    return frame_;
}

LRESULT CaptureWindow::EditCopy() {
    const QImage image = FrameToCopy();
    if (image.isNull()) return 0;
    forms::Clipboard::SetData(forms::Picture(image));
    return 1;
}

LRESULT CaptureWindow::SaveDib(LPARAM address) {
    // The path is a Latin-1 C string; a null address gives an empty path, and the result is then
    // 0.
    const QString path = address ? QString::fromLatin1(reinterpret_cast<const char*>(address)) : QString();
    const QImage image = FrameToCopy();
    if (path.isEmpty() || image.isNull()) return 0;
    // WriteFileAtomically returns error text, empty on success.
    const QString error = forms::WriteFileAtomically(path, forms::EncodeBmp24(image));
    if (error.isEmpty()) return 1;
    ReportError(kErrorFileWrite, error);
    return 0;
}

LRESULT CaptureWindow::SourceDialog() {
    if (!Connected() || !driver_->Capabilities().hasSourceDialog) return 0;
    QPointer<CaptureWindow> alive(this);
    // While this flag is set, Disconnect only marks the driver lost instead of freeing it.
    inDriverDialog_ = true;
    driver_->ShowSourceDialog(this);
    // The window was destroyed during the dialog; its members are gone.
    if (!alive) return 0;
    inDriverDialog_ = false;
    if (driverLost_) {
        driverLost_ = false;
        driver_.reset();
    }
    return 1;
}

QSize CaptureWindow::FormatSize() const {
    // The driver's size is preferred; otherwise the last frame's size is used, which is empty when
    // there has been no frame.
    if (Connected() && driver_->FrameSize().isValid()) return driver_->FrameSize();
    return frame_.size();
}

LRESULT CaptureWindow::VideoFormat(WPARAM size, LPARAM address) const {
    const QSize format = FormatSize();
    if (!Connected() || format.isEmpty()) return 0;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = format.width();
    header.biHeight = format.height();
    header.biPlanes = 1;
    header.biBitCount = 24;
    // Rows are padded to 4 bytes: a width of 641 gives 1923 bytes, rounded up to 1924, and 1924 ×
    // 480 = 923520.
    header.biSizeImage = uint32_t((format.width() * 3 + 3) & ~3) * uint32_t(format.height());
    header.biXPelsPerMeter = header.biYPelsPerMeter = 3780;  // 96 dpi
    // Without a buffer the answer is the size the format needs, else the
    // number of bytes copied.
    const intptr_t room = SizeIn(size);
    if (!address || room == 0) return LRESULT(sizeof header);
    const size_t n = std::min<size_t>(size_t(room), sizeof header);
    std::memcpy(reinterpret_cast<void*>(address), &header, n);
    return LRESULT(n);
}

CAPDRIVERCAPS CaptureWindow::Caps() const {
    // Callers check Connected() first, because driver_ is dereferenced directly.
    const DriverCaps caps = driver_->Capabilities();
    CAPDRIVERCAPS record{};
    record.wDeviceIndex = driverIndex_;
    record.fHasOverlay = caps.hasOverlay;
    record.fHasDlgVideoSource = caps.hasSourceDialog;
    record.fHasDlgVideoFormat = caps.hasFormatDialog;
    record.fHasDlgVideoDisplay = caps.hasDisplayDialog;
    record.fCaptureInitialized = 1;
    return record;  // no palettes, no device handles here
}

CAPSTATUS CaptureWindow::Status() const {
    CAPSTATUS status{};
    const QSize format = FormatSize();
    // An invalid QSize has negative sides; they are clamped to 0.
    status.uiImageWidth = uint32_t(std::max(0, format.width()));
    status.uiImageHeight = uint32_t(std::max(0, format.height()));
    status.fLiveWindow = preview_;
    status.fScale = scale_;
    status.dwCurrentVideoFrame = framesTaken_;
    return status;
}

void CaptureWindow::ReportStatus(int32_t id, const QString& text) {
    if (!onStatus_) return;
    // Characters outside Latin-1 become '?' in the callback's text.
    const QByteArray bytes = text.toLatin1();
    onStatus_(hwnd_, id, bytes.constData());
}

void CaptureWindow::ReportError(int32_t id, const QString& text) {
    if (!onError_) return;
    const QByteArray bytes = text.toLatin1();
    onError_(hwnd_, id, bytes.constData());
}

void CaptureWindow::PaintClient(QPainter& painter, const QRect& client) {
    painter.fillRect(client, Qt::black);
    // Without a frame only black is shown; an unscaled frame is drawn at the top-left, so it is
    // clipped or left with a black border.
    if (frame_.isNull()) return;
    if (scale_) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(client, frame_);
    } else {
        painter.drawImage(client.topLeft(), frame_);
    }
}

}  // namespace vfw
