#pragma once
// The windows' decorative pictures: backgrounds, the button picture, the
// disabled picture and the embedded drawing. None of them draws text, so no
// font is needed and the output is the same on every machine.

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>

namespace artwork {

// A camera lens seen from the front: metal barrel, iris blades, coated glass.
QImage PaintLensEmblem(QSize size);

// Out-of-focus city lights at night.
QImage PaintBokeh(QSize size);

// A bevelled button face with a camera on it.
QImage PaintCameraButton(QSize size);

// The start button's greyed-out picture: an embossed camera and a circular
// arrow on a light grey ground.
QImage PaintDisabledStart(QSize size);

// A child's drawing in a simple paint program: hard edges, flat colours.
QImage PaintChildDrawing(QSize size);

// A camera glyph filling `box`, drawn with the painter's current hints.
void DrawCamera(QPainter& p, const QRectF& box, const QColor& body, const QColor& trim, const QColor& glass);

}  // namespace artwork
