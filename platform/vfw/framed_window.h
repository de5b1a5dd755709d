#pragma once
// A child window that draws its own title bar and frame, as a child window
// with a caption and a sizing frame looks: the title bar shows the window's
// text and drags the window about, the frame resizes it, both with the left
// mouse button and always inside the parent. The geometry given is the whole
// window, title bar and frame included; the rest is the client area.

#include <QRect>
#include <QWidget>
#include <cstdint>

namespace vfw {

class FramedWindow : public QWidget {
    Q_OBJECT
public:
    // `style` bits WS_CAPTION, WS_BORDER, WS_DLGFRAME and WS_THICKFRAME decide
    // which parts there are.
    FramedWindow(uint32_t style, QWidget* parent);

    QRect ClientRect() const;

    static constexpr int kCaptionHeight = 18;
    static constexpr int kSizingFrame = 4;

protected:
    // Paints the client area; the painter is clipped to it.
    virtual void PaintClient(class QPainter& painter, const QRect& client) = 0;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum Edge : unsigned { kNone = 0, kLeft = 1, kRight = 2, kTop = 4, kBottom = 8, kCaption = 16 };
    unsigned HitTest(QPoint p) const;
    QRect Dragged(QPoint delta) const;
    QSize MinimumFrameSize() const;

    int frame_ = 0;
    int caption_ = 0;
    bool sizable_ = false;
    unsigned dragging_ = kNone;
    QPoint pressInParent_;
    QRect startGeometry_;
};

}  // namespace vfw
