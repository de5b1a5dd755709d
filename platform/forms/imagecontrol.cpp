/*
 * Holds an optional picture and a stretch flag; each setter repaints, and painting scales the
 * image to the widget rectangle or draws it unscaled at the origin.
 */
#include "forms/imagecontrol.h"

#include <QPainter>

namespace forms {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {}

void ImageControl::SetStretch(bool on) {
    stretch_ = on;
    update();
}

void ImageControl::SetPicture(const Picture& picture) {
    picture_ = picture;
    update();
}

void ImageControl::ClearPicture() {
    picture_.reset();
    update();
}

void ImageControl::paintEvent(QPaintEvent*) {
    // Absent and empty pictures both draw nothing.
    if (!picture_ || picture_->IsEmpty()) return;
    QPainter p(this);
    if (stretch_) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), picture_->Image());
    } else {
        p.drawImage(0, 0, picture_->Image());
    }
}

}  // namespace forms
