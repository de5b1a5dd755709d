/*
 * Draws a child window's frame and title bar itself around a client area that subclasses paint,
 * and lets the left mouse button move or resize the window. A press hit-tests the point to choose
 * which edges, or the title bar, will follow the mouse. Each move then recomputes the geometry
 * from the geometry and parent-relative point saved at the press, so errors do not add up over a
 * drag. A release ends the drag. With no drag, mouse moves only change the pointer shape.
 */
#include "vfw/framed_window.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <climits>

#include "vfw/avicap32.h"

namespace vfw {

namespace {
constexpr int kCornerGrip = 16;  // how far along an edge a corner grip reaches
}

FramedWindow::FramedWindow(uint32_t style, QWidget* parent) : QWidget(parent) {
    sizable_ = (style & WS_THICKFRAME) != 0;
    // The first matching bit sets the frame width, so a sizing frame wins over a dialog frame, and
    // a dialog frame over a border.
    if (sizable_) frame_ = kSizingFrame;
    else if (style & WS_DLGFRAME) frame_ = 3;
    else if (style & WS_BORDER) frame_ = 1;
    // Every bit of the WS_CAPTION mask must be set for a title bar; a style with only some of them
    // gets none.
    if ((style & WS_CAPTION) == WS_CAPTION) caption_ = kCaptionHeight;
    setMouseTracking(true);  // to show the sizing pointers over the frame
    // Like any window, it shows its own pointer, the arrow, over its title
    // bar and client area; it never takes its parent's.
    setCursor(Qt::ArrowCursor);
    // Opaque painting requires paintEvent to cover every pixel. It does: either the frame fill
    // covers everything, or with no frame the title bar and the client area together span the
    // window.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect FramedWindow::ClientRect() const {
    // Sizes are floored at 0, so a window smaller than its frame gives an empty client rectangle,
    // which paintEvent skips. For example, a width of 6 with a 4-pixel frame gives 6 - 8 = -2,
    // which becomes 0.
    return QRect(frame_, frame_ + caption_, std::max(0, width() - 2 * frame_),
                 std::max(0, height() - 2 * frame_ - caption_));
}

QSize FramedWindow::MinimumFrameSize() const {
    // With a sizing frame and a title bar this is 2*4+40 = 48 wide and 2*4+18+8 = 34 high.
    return QSize(2 * frame_ + 40, 2 * frame_ + caption_ + 8);
}

void FramedWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect all = rect();
    if (frame_ > 0) {
        painter.fillRect(all, QColor(212, 208, 200));
        painter.setPen(QColor(64, 64, 64));
        painter.drawRect(all.adjusted(0, 0, -1, -1));
        // The white highlight on the top and left is drawn only for frames wider than a one-pixel
        // border.
        if (frame_ > 1) {
            painter.setPen(Qt::white);
            painter.drawLine(1, 1, width() - 2, 1);
            painter.drawLine(1, 1, 1, height() - 2);
        }
    }
    if (caption_ > 0) {
        const QRect bar(frame_, frame_, width() - 2 * frame_, caption_);
        QLinearGradient gradient(bar.topLeft(), bar.topRight());
        gradient.setColorAt(0, QColor(10, 36, 106));
        gradient.setColorAt(1, QColor(166, 202, 240));
        painter.fillRect(bar, gradient);
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        const QRect text = bar.adjusted(4, 0, -4, 0);
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(windowTitle(), Qt::ElideRight, text.width()));
    }
    const QRect client = ClientRect();
    if (client.isEmpty()) return;
    painter.setClipRect(client);
    PaintClient(painter, client);
}

unsigned FramedWindow::HitTest(QPoint p) const {
    if (!rect().contains(p)) return kNone;
    if (sizable_) {
        const int w = width(), h = height();
        // Edges are frame_ pixels thick. Without a sizing frame no edge is reported, so a press
        // there falls through to the title bar test or to nothing.
        const bool left = p.x() < frame_, right = p.x() >= w - frame_;
        const bool top = p.y() < frame_, bottom = p.y() >= h - frame_;
        if (left || right || top || bottom) {
            // Near a corner, within kCornerGrip along either edge, both edges move.
            unsigned edges = kNone;
            // Left is checked before right and top before bottom, so on a window narrower than two
            // grips one side still wins. For example, on a 200-wide window, a point on the top
            // edge at x=10 gives kLeft|kTop, which is a diagonal resize.
            if (left || ((top || bottom) && p.x() < kCornerGrip)) edges |= kLeft;
            else if (right || ((top || bottom) && p.x() >= w - kCornerGrip)) edges |= kRight;
            if (top || ((left || right) && p.y() < kCornerGrip)) edges |= kTop;
            else if (bottom || ((left || right) && p.y() >= h - kCornerGrip)) edges |= kBottom;
            return edges;
        }
    }
    if (caption_ > 0 && p.y() >= frame_ && p.y() < frame_ + caption_) return kCaption;
    return kNone;
}

// The geometry after the mouse has moved `delta` (in the parent's
// coordinates) since the press: moved or resized, kept inside the parent and
// never smaller than the title bar needs.
QRect FramedWindow::Dragged(QPoint delta) const {
    // With no parent the area is INT_MAX/2 rather than INT_MAX, so adding a position and a size
    // cannot overflow int.
    const QSize area = parentWidget() ? parentWidget()->size() : QSize(INT_MAX / 2, INT_MAX / 2);
    const QRect s = startGeometry_;
    if (dragging_ == kCaption) {
        // A move keeps the size and clamps the top-left corner into the parent. A window larger
        // than its parent is pinned at 0.
        const int x = std::clamp(s.x() + delta.x(), 0, std::max(0, area.width() - s.width()));
        const int y = std::clamp(s.y() + delta.y(), 0, std::max(0, area.height() - s.height()));
        return QRect(QPoint(x, y), s.size());
    }
    const QSize least = MinimumFrameSize();
    int left = s.left(), top = s.top();
    int right = s.x() + s.width(), bottom = s.y() + s.height();  // exclusive
    // Each moved edge stops where the window would become smaller than MinimumFrameSize or leave
    // the parent. The max() calls keep clamp's low bound from passing its high bound. For example,
    // with left 100, minimum width 48 and a parent 250 wide, right is clamped to 148..250.
    if (dragging_ & kLeft) left = std::clamp(left + delta.x(), 0, std::max(0, right - least.width()));
    if (dragging_ & kRight)
        right = std::clamp(right + delta.x(), left + least.width(), std::max(left + least.width(), area.width()));
    if (dragging_ & kTop) top = std::clamp(top + delta.y(), 0, std::max(0, bottom - least.height()));
    if (dragging_ & kBottom)
        bottom = std::clamp(bottom + delta.y(), top + least.height(), std::max(top + least.height(), area.height()));
    return QRect(left, top, right - left, bottom - top);
}

void FramedWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = HitTest(event->position().toPoint());
    if (dragging_ == kNone) return QWidget::mousePressEvent(event);
    // Raised so the window being dragged is drawn above its sibling windows.
    raise();
    pressInParent_ = mapToParent(event->position().toPoint());
    startGeometry_ = geometry();
    event->accept();
}

void FramedWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // The drag goes on only while the left button is still held; otherwise the drag state is
    // dropped below.
    if (dragging_ != kNone && (event->buttons() & Qt::LeftButton)) {
        // The offset is taken in parent coordinates because the window itself moves during the
        // drag, which would shift an offset measured in its own coordinates.
        setGeometry(Dragged(mapToParent(p) - pressInParent_));
        event->accept();
        return;
    }
    dragging_ = kNone;
    switch (HitTest(p)) {
        case kLeft: case kRight: setCursor(Qt::SizeHorCursor); break;
        case kTop: case kBottom: setCursor(Qt::SizeVerCursor); break;
        case kLeft | kTop: case kRight | kBottom: setCursor(Qt::SizeFDiagCursor); break;
        case kRight | kTop: case kLeft | kBottom: setCursor(Qt::SizeBDiagCursor); break;
        default: setCursor(Qt::ArrowCursor); break;
    }
}

void FramedWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ != kNone && event->button() == Qt::LeftButton) {
        dragging_ = kNone;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void FramedWindow::changeEvent(QEvent* event) {
    // The title bar is painted here from windowTitle(), so a new title needs a repaint.
    if (event->type() == QEvent::WindowTitleChange) update();
    QWidget::changeEvent(event);
}

}  // namespace vfw
