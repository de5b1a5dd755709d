#pragma once
// The capture window: a child window with a title bar and a sizing frame whose
// client area shows the preview of the capture driver it is connected to, and
// which answers the capture messages (see avicap32.h). It calls the callbacks
// registered with it on the program's thread, from within its own handling of
// a message or of its preview timer, so a callback's modal box runs inside
// the command that caused it; a callback set to the null address is never
// called again.

#include <QElapsedTimer>
#include <QImage>
#include <memory>

#include "vfw/avicap32.h"
#include "vfw/driver.h"
#include "vfw/framed_window.h"

class QTimer;

namespace vfw {

class CaptureWindow final : public FramedWindow, public win32::MessageHandler {
    Q_OBJECT
public:
    CaptureWindow(uint32_t style, int32_t id, QWidget* parent);
    ~CaptureWindow() override;

    HWND Handle() const { return hwnd_; }
    int32_t Id() const { return id_; }
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    static constexpr int kDefaultPreviewRate = 66;  // milliseconds

protected:
    void PaintClient(QPainter& painter, const QRect& client) override;

private:
    bool Connected() const { return driver_ && !driverLost_; }
    LRESULT Connect(WPARAM index);
    LRESULT Disconnect();
    LRESULT SetPreview(bool on);
    LRESULT SetPreviewRate(WPARAM milliseconds);
    LRESULT Grab(bool stopPreview);
    LRESULT EditCopy();
    LRESULT SaveDib(LPARAM path);
    LRESULT SourceDialog();
    LRESULT VideoFormat(WPARAM size, LPARAM address) const;
    CAPDRIVERCAPS Caps() const;
    CAPSTATUS Status() const;
    QSize FormatSize() const;

    // Stops the preview timer; true when the preview was on. Reports nothing.
    bool StopPreviewQuietly();
    void PreviewTick();
    // Takes the driver's newest frame into the frame buffer and hands it to
    // the frame callback. False when there was none.
    bool TakeFrame();
    // The frame buffer, or the driver's newest frame when it is empty.
    QImage FrameToCopy();
    void OnDriverLost(unsigned generation, const QString& reason);
    void ReportStatus(int32_t id, const QString& text);
    void ReportError(int32_t id, const QString& text);

    const HWND hwnd_;
    const int32_t id_;
    std::unique_ptr<CaptureDriver> driver_;
    uint32_t driverIndex_ = 0;
    unsigned generation_ = 0;  // which connection a queued loss belongs to
    bool driverLost_ = false;  // lost while its source dialog was open
    bool inDriverDialog_ = false;
    bool inFrameCallback_ = false;
    bool preview_ = false;
    bool scale_ = false;
    QTimer* previewTimer_;
    QImage frame_;  // the frame buffer: what the preview shows and copies take
    uint32_t framesTaken_ = 0;
    QElapsedTimer sinceConnect_;
    LPARAM userData_ = 0;

    CAPERRORCALLBACK onError_ = nullptr;
    CAPSTATUSCALLBACK onStatus_ = nullptr;
    CAPYIELDCALLBACK onYield_ = nullptr;
    CAPVIDEOCALLBACK onFrame_ = nullptr;
    CAPVIDEOCALLBACK onVideoStream_ = nullptr;
    CAPWAVECALLBACK onWaveStream_ = nullptr;
    CAPCONTROLCALLBACK onCapControl_ = nullptr;
};

}  // namespace vfw
