#include "forms/picturebox.h"

#include "forms/area_scale.h"
#include "forms/large_image.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <cmath>

namespace forms {

namespace {
int ToPixels(float v) { return int(std::lrint(v)); }

int16_t ButtonsOf(Qt::MouseButtons b) {
    int16_t v = 0;
    if (b & Qt::LeftButton) v |= 1;
    if (b & Qt::RightButton) v |= 2;
    if (b & Qt::MiddleButton) v |= 4;
    return v;
}

int16_t ShiftOf(Qt::KeyboardModifiers m) {
    int16_t v = 0;
    if (m & Qt::ShiftModifier) v |= 1;
    if (m & Qt::ControlModifier) v |= 2;
    if (m & Qt::AltModifier) v |= 4;
    return v;
}
}  // namespace

PictureBox::PictureBox(QWidget* parent, int border) : QWidget(parent), border_(border) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    Move(0, 0, float(2 * border_), float(2 * border_));
}

void PictureBox::SetWidth(float w) {
    width_ = w;
    Relayout();
}

void PictureBox::SetHeight(float h) {
    height_ = h;
    Relayout();
}

void PictureBox::Move(float left, float top, float width, float height) {
    width_ = width;
    height_ = height;
    move(ToPixels(left), ToPixels(top));
    Relayout();
}

void PictureBox::Relayout(bool keepContent) {
    const int outerW = std::max(ToPixels(width_), 0);
    const int outerH = std::max(ToPixels(height_), 0);
    resize(outerW, outerH);
    const int w = std::max(outerW - 2 * border_, 0);
    const int h = std::max(outerH - 2 * border_, 0);
    if (w == image_.width() && h == image_.height()) return;
    if (!keepContent) {
        image_ = NewLargeImage(QSize(w, h), QImage::Format_RGB32);
        return;
    }
    // The persistent image keeps its content at the top-left; new area takes
    // the background colour.
    QImage next = NewLargeImage(QSize(w, h), QImage::Format_RGB32);
    next.fill(ToRgb(backColor_));
    if (!image_.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, image_);
    }
    image_ = std::move(next);
    update();
}

int32_t PictureBox::Point(float x, float y) const {
    const long px = std::lrint(x), py = std::lrint(y);
    if (px < 0 || py < 0 || px >= image_.width() || py >= image_.height()) return -1;
    return FromRgb(reinterpret_cast<const QRgb*>(image_.constScanLine(int(py)))[px]);
}

void PictureBox::PSet(float x, float y, int32_t colour) {
    const long px = std::lrint(x), py = std::lrint(y);
    if (px < 0 || py < 0 || px >= image_.width() || py >= image_.height()) return;
    reinterpret_cast<QRgb*>(image_.scanLine(int(py)))[px] = ToRgb(colour);
    update(border_ + int(px), border_ + int(py), 1, 1);
}

void PictureBox::SetBackColor(int32_t colour) {
    backColor_ = colour;
    image_.fill(ToRgb(colour));
    update();
}

void PictureBox::SetPicture(const Picture& picture) {
    picture_ = picture;
    if (autoSize_ && !picture.IsEmpty()) {
        width_ = float(picture.PixelWidth() + 2 * border_);
        height_ = float(picture.PixelHeight() + 2 * border_);
        if (picture.Image().format() == QImage::Format_RGB32) {
            // The picture covers the new drawable area exactly and is opaque:
            // the persistent image shares its pixels until the first write
            // copies them, so a large picture is not copied on assignment.
            image_ = picture.Image();
            Relayout();
            update();
            return;
        }
        Relayout(false);  // the picture covers whatever was there
    }
    image_.fill(ToRgb(backColor_));
    if (!picture.IsEmpty()) {
        QPainter p(&image_);
        p.drawImage(0, 0, picture.Image());
    }
    update();
}

void PictureBox::PaintPicture(const Picture& picture, double dx, double dy, double dw, double dh,
                              double sx, double sy, double sw, double sh) {
    if (picture.IsEmpty() || sw <= 0 || sh <= 0) return;
    const QRectF whole(0, 0, picture.PixelWidth(), picture.PixelHeight());
    const QRectF source(sx, sy, sw, sh);
    const QRectF part = source.intersected(whole);
    if (part.isEmpty()) return;
    const double kx = dw / sw, ky = dh / sh;
    const QRectF target(dx + (part.x() - sx) * kx, dy + (part.y() - sy) * ky, part.width() * kx,
                        part.height() * ky);
    QPainter p(&image_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (target.width() < part.width() / 2 || target.height() < part.height() / 2) {
        // The painter's smooth sampling skips and weighs source pixels
        // unevenly when shrinking by more than half, and a large photo turns
        // to grain: shrink by area averaging to the target's whole-pixel size
        // instead, and copy that.
        const QRect aligned = part.toAlignedRect();
        const QImage& whole = picture.Image();
        const QImage source = aligned == whole.rect() ? whole : whole.copy(aligned);
        const QSize size(std::max(1L, std::lrint(target.width())), std::max(1L, std::lrint(target.height())));
        p.drawImage(target.topLeft(), AreaScaled(source, size));
    } else {
        p.drawImage(target, picture.Image(), part);
    }
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(border_, border_, image_);
    if (border_ > 0) {
        // The box is opaque, so nothing is painted under it: the style's
        // frame may leave pixels of the border alone (a sunken frame thinner
        // than the border), and those would keep whatever stood there before,
        // such as a larger picture. Clear the whole border first.
        const QRegion ring = QRegion(rect()) - QRegion(border_, border_, image_.width(), image_.height());
        for (const QRect& r : ring) p.fillRect(r, palette().window());
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = rect();
        frame.lineWidth = border_ / 2 > 0 ? border_ / 2 : 1;
        frame.midLineWidth = 0;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    const QPointF pos = event->position() - QPointF(border_, border_);
    emit MouseDown(ButtonsOf(event->button()), ShiftOf(event->modifiers()), float(std::floor(pos.x())),
                   float(std::floor(pos.y())));
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position() - QPointF(border_, border_);
    emit MouseMove(ButtonsOf(event->buttons()), ShiftOf(event->modifiers()), float(std::floor(pos.x())),
                   float(std::floor(pos.y())));
}

}  // namespace forms
