/*
 * Paints the decorative pictures into RGB32 images with QPainter, building each from a flat ground
 * upward in layers. Each picture function makes its canvas with Canvas and draws shapes back to
 * front, so later shapes cover earlier ones. Where a picture gets grain, its painter ends first,
 * because AddGrain writes the pixels directly. DrawCamera is shared by the button and the disabled
 * picture; it scales every part from the box it is given and leaves the painter with no pen and a
 * red brush. The grain and the bokeh lights come from fixed seeds.
 */
#include "artwork/emblems.h"

#include "artwork/colour.h"
#include "artwork/noise.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace artwork {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Format_RGB32 has no alpha, so translucent shapes drawn later blend into this ground. The fill is
// needed because a new QImage's pixels start uninitialised.
QImage Canvas(QSize size, const QColor& ground) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(ground);
    return image;
}

// Per-pixel grain, so flat areas of the JPEG pictures are never quite flat.
void AddGrain(QImage& image, uint32_t seed, double amount) {
    // Each pixel's offset comes from the low byte b of a hash of its index y * width + x mixed
    // with the seed. (b - 127.5) / 127.5 runs from -1 to 1, so with amount 2.0 a byte of 0 darkens
    // by 2 levels, 255 brightens by 2 and 191 brightens by about 1. The same offset goes into all
    // three channels, which shifts brightness without changing hue, and ToQRgb rounds and clamps
    // the result.
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double g = (double(Hash(uint32_t(y * image.width() + x) ^ seed) & 0xff) - 127.5) / 127.5 * amount;
            row[x] = ToQRgb(Add(FromQRgb(row[x]), Rgb{g, g, g}));
        }
    }
}

}  // namespace

// Every size is a fraction of the box. The lens radii come from the width alone, so the lens stays
// circular in a box of any shape. The pen is never thinner than one pixel: a box 24 wide gets a
// 1-pixel pen, and one 48 wide gets a 2-pixel pen.
void DrawCamera(QPainter& p, const QRectF& box, const QColor& body, const QColor& trim, const QColor& glass) {
    const double w = box.width(), h = box.height();
    const QRectF housing(box.left(), box.top() + h * 0.22, w, h * 0.78);
    p.setPen(QPen(trim, std::max(1.0, w / 24)));
    p.setBrush(body);
    // The viewfinder hump spans 0.05 to 0.35 of the height and the housing starts at 0.22, so
    // drawing the hump first lets the housing hide its lower part.
    p.drawRoundedRect(QRectF(box.left() + w * 0.3, box.top() + h * 0.05, w * 0.34, h * 0.3), w * 0.04, w * 0.04);
    p.drawRoundedRect(housing, w * 0.1, w * 0.1);
    p.setBrush(trim);
    // The trim-coloured disc of radius 0.27 w and the glass of radius 0.18 w share the housing's
    // centre, which leaves a ring 0.09 w wide.
    p.drawEllipse(QPointF(box.left() + w * 0.5, housing.center().y()), w * 0.27, w * 0.27);
    p.setBrush(glass);
    p.drawEllipse(QPointF(box.left() + w * 0.5, housing.center().y()), w * 0.18, w * 0.18);
    // A white highlight up and left of the lens centre, then a red dot near the housing's top
    // right; these two colours are the same whatever the caller passes.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QPointF(box.left() + w * 0.45, housing.center().y() - w * 0.06), w * 0.05, w * 0.05);
    p.setBrush(QColor(230, 50, 40));
    p.drawEllipse(QPointF(box.left() + w * 0.84, housing.top() + h * 0.15), w * 0.05, w * 0.05);
}

// The radius leaves a 2-pixel margin inside the smaller side: a 200 x 160 image gets r = 78 around
// (100, 80). The layers go halo, metal ring, dark barrel, knurling, blades, glass, reflections and
// highlight, each covering the one before.
QImage PaintLensEmblem(QSize size) {
    QImage image = Canvas(size, Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    const double r = std::min(size.width(), size.height()) / 2.0 - 2;

    // The halo's radius r + 2 reaches the disc's edge, and beyond that the gradient keeps its last
    // colour, so the corners stay black.
    QRadialGradient halo(c, r + 2);
    halo.setColorAt(0.0, QColor(60, 50, 20));
    halo.setColorAt(1.0, QColor(0, 0, 0));
    p.fillRect(image.rect(), halo);

    // Stops at i / 8 for i = 0 to 8 cycle through the four steel tones. Stop 8 takes steel[0]
    // again (8 % 4 == 0), matching stop 0, so the metal has no seam at the gradient's 30-degree
    // start.
    QConicalGradient metal(c, 30);
    const QColor steel[] = {QColor(230, 225, 210), QColor(90, 85, 80), QColor(200, 190, 160), QColor(60, 58, 55)};
    for (int i = 0; i <= 8; ++i) metal.setColorAt(i / 8.0, steel[i % 4]);
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    p.setBrush(metal);
    p.drawEllipse(c, r, r);
    p.setBrush(QColor(25, 25, 28));
    // The dark disc of 0.8 r leaves a metal ring 0.2 r wide. The 72 knurl lines, one every 5
    // degrees, run from 0.86 r to 0.97 r, inside that ring.
    p.drawEllipse(c, r * 0.8, r * 0.8);
    // Knurled grip on the barrel.
    p.setPen(QPen(QColor(15, 15, 15), 1.0));
    for (int i = 0; i < 72; ++i) {
        const double a = i * 2 * kPi / 72;
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * r * 0.86, c + QPointF(std::cos(a), std::sin(a)) * r * 0.97);
    }
    // Iris blades: each one runs from an edge of the six-sided opening out
    // under the barrel, overlapping the next like a shutter.
    const double opening = r * 0.28, outer = r * 0.8;
    // The blades are far longer than needed, so they are clipped to the barrel's inside (radius
    // 0.8 r) and cannot spill over the metal. Save and restore keep the clip from reaching the
    // glass and arcs drawn later.
    QPainterPath barrelInside;
    barrelInside.addEllipse(c, outer, outer);
    p.save();
    p.setClipPath(barrelInside);
    for (int i = 0; i < 6; ++i) {
        // Corner i of the hexagon sits at i * 60 degrees plus 0.2 radians on a circle of radius
        // 0.28 r. `along` is the unit vector from corner a to corner b, and `outward` is `along`
        // turned a quarter turn, which points away from the centre for corners taken in this
        // order. Each blade's inner edge therefore lies on one side of the hexagon, and the blade
        // runs outward and on past b, where the next blade, drawn later, covers it.
        const double a0 = i * kPi / 3 + 0.2, a1 = a0 + kPi / 3;
        const QPointF a = c + QPointF(std::cos(a0), std::sin(a0)) * opening;
        const QPointF b = c + QPointF(std::cos(a1), std::sin(a1)) * opening;
        const QPointF along = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
        const QPointF outward(along.y(), -along.x());
        QPolygonF blade;
        blade << a << b + along * outer * 2 << b + along * outer * 2 + outward * outer * 2 << a + outward * outer * 2;
        // The shade runs from light at the hexagon's edge to dark one barrel radius out.
        QLinearGradient shade(a, a + outward * outer);
        shade.setColorAt(0, QColor(64, 66, 76));
        shade.setColorAt(1, QColor(22, 22, 28));
        p.setPen(QPen(QColor(150, 150, 165), 1.0));
        p.setBrush(shade);
        p.drawPolygon(blade);
    }
    p.restore();
    // The glass uses the same six corners as the blades, so it fills exactly the opening they
    // leave; it is drawn after the restore and needs no clip.
    QPolygonF hole;
    for (int i = 0; i < 6; ++i) {
        const double a0 = i * kPi / 3 + 0.2;
        hole << c + QPointF(std::cos(a0), std::sin(a0)) * opening;
    }
    // The gradient's centre sits up and to the left of the middle, so the glass is brightest
    // towards its top left.
    QRadialGradient glass(c - QPointF(opening * 0.35, opening * 0.35), opening * 1.3);
    glass.setColorAt(0, QColor(70, 120, 200));
    glass.setColorAt(0.45, QColor(20, 40, 100));
    glass.setColorAt(1, QColor(4, 6, 20));
    p.setPen(QPen(QColor(10, 10, 12), 1.0));
    p.setBrush(glass);
    p.drawPolygon(hole);
    // Coating reflections: a violet and a green arc across the glass.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 120, 255, 150), 3.0, Qt::SolidLine, Qt::RoundCap));
    // drawArc takes angles in sixteenths of a degree, counter-clockwise from three o'clock. This
    // arc starts at 100 degrees and spans 50; the next starts at 280 and spans 40.
    p.drawArc(QRectF(c.x() - r * 0.62, c.y() - r * 0.62, r * 1.24, r * 1.24), 100 * 16, 50 * 16);
    p.setPen(QPen(QColor(120, 255, 160, 120), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(c.x() - r * 0.5, c.y() - r * 0.5, r, r), 280 * 16, 40 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(c - QPointF(opening * 0.45, opening * 0.45), opening * 0.16, opening * 0.12);
    // The painter must end before AddGrain writes the pixels itself.
    p.end();
    AddGrain(image, 0x1e45, 2.0);
    return image;
}

// The painter lives in an inner block, so it is destroyed, and painting ends, before AddGrain
// runs. The fixed generator seed gives the same 90 lights on every call.
QImage PaintBokeh(QSize size) {
    QImage image = Canvas(size, Qt::black);
    {
        QPainter p(&image);
        QLinearGradient night(0, 0, 0, size.height());
        night.setColorAt(0, QColor(8, 10, 30));
        night.setColorAt(0.6, QColor(40, 16, 60));
        night.setColorAt(1, QColor(12, 8, 18));
        p.fillRect(image.rect(), night);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        Rng rng(0xb0cc);
        const QColor lights[] = {QColor(255, 170, 60), QColor(255, 220, 140), QColor(60, 200, 220),
                                 QColor(240, 80, 160), QColor(255, 110, 60), QColor(150, 140, 255)};
        // x reaches 30 pixels beyond each side, so discs can be cut off by the edges. Seven lights
        // in ten, by the test against 0.7, land in the band from 35 to 75 percent of the height
        // (140 to 300 on a 400-pixel image); the rest fall anywhere within 30 pixels of the frame.
        for (int i = 0; i < 90; ++i) {
            const double x = rng.Uniform(-30, size.width() + 30);
            // Most lights gather in a band, as a street would give.
            const double y = rng.Uniform(0, 1) < 0.7 ? size.height() * rng.Uniform(0.35, 0.75)
                                                     : rng.Uniform(-30, size.height() + 30);
            const double r = rng.Uniform(8, 48);
            QColor colour = lights[rng.Below(6)];
            colour.setAlpha(40 + rng.Below(110));
            QColor rim = colour;
            // The rim is 50 alpha units more opaque than the disc, capped at 255: a disc alpha of
            // 220 gives a rim of 255.
            rim.setAlpha(std::min(255, colour.alpha() + 50));
            QColor clear = colour;
            clear.setAlpha(0);
            // The disc is flat to 0.85 of the radius, has a brighter rim out to 0.93, then fades
            // to clear at the edge. Overlapping translucent discs build up brighter where they
            // cross.
            QRadialGradient disc(QPointF(x, y), r);
            disc.setColorAt(0, colour);
            disc.setColorAt(0.85, colour);
            disc.setColorAt(0.93, rim);
            disc.setColorAt(1, clear);
            p.setBrush(disc);
            p.drawEllipse(QPointF(x, y), r, r);
        }
    }
    // Grain of up to 3 levels each way, stronger than the lens emblem's 2.
    AddGrain(image, 0xb0cc, 3.0);
    return image;
}

// The grey ground shows only in the 2-pixel margin and outside the rounded corners. The steel
// gradient jumps between stops 0.5 and 0.52, which gives a sharp line across the middle of the
// face.
QImage PaintCameraButton(QSize size) {
    QImage image = Canvas(size, QColor(192, 192, 192));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(image.rect()).adjusted(2, 2, -2, -2);
    QLinearGradient steel(face.topLeft(), face.bottomLeft());
    steel.setColorAt(0, QColor(120, 160, 210));
    steel.setColorAt(0.5, QColor(40, 80, 150));
    steel.setColorAt(0.52, QColor(25, 60, 125));
    steel.setColorAt(1, QColor(60, 110, 180));
    p.setPen(QPen(QColor(20, 30, 60), 1.5));
    p.setBrush(steel);
    p.drawRoundedRect(face, 9, 9);
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(face.adjusted(2, 2, -2, -2), 7, 7);
    // The camera is 62 percent of the face's height and 1.2 times that wide, placed 10 pixels from
    // the left and centred vertically: a face 60 high gives a box of 44.64 x 37.2.
    const double side = face.height() * 0.62;
    DrawCamera(p, QRectF(face.left() + 10, face.center().y() - side / 2, side * 1.2, side), QColor(40, 40, 44),
               QColor(200, 200, 205), QColor(70, 130, 220));
    // Three ridges on the right, like the grip of a shutter release.
    p.setPen(QPen(QColor(200, 220, 250), 2.0, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        // The ridges sit 40, 29 and 18 pixels from the face's right edge and stop 14 pixels short
        // of top and bottom. These are fixed offsets, not scaled with the size.
        const double x = face.right() - 40 + i * 11;
        p.drawLine(QPointF(x, face.top() + 14), QPointF(x, face.bottom() - 14));
    }
    return image;
}

QImage PaintDisabledStart(QSize size) {
    QImage image = Canvas(size, QColor(212, 208, 200));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The design is laid out for a height of 240, and u scales every length: a height of 120 gives
    // u = 0.5 and a white offset of 0.75 pixels.
    const double u = size.height() / 240.0;
    // The classic disabled look: white shape one pixel down and right, grey on top.
    for (const auto& [offset, ink] : {std::pair{1.5 * u, QColor(255, 255, 255)}, std::pair{0.0, QColor(128, 128, 128)}}) {
        // The white copy is drawn first and the grey one over it; in the other order the white
        // would cover the grey. The camera's body and glass take the ground colour, so only its
        // trim shows as ink.
        p.save();
        p.translate(offset, offset);
        DrawCamera(p, QRectF(30 * u, 60 * u, 130 * u, 110 * u), QColor(212, 208, 200), ink, QColor(212, 208, 200));
        p.setPen(QPen(ink, 10 * u, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        const QRectF ring(190 * u, 70 * u, 100 * u, 100 * u);
        // The arc starts at 60 degrees and runs 280, leaving an 80-degree gap.
        p.drawArc(ring, 60 * 16, 280 * 16);
        // The tip sits at the arc's start, 60 degrees up from the right on the 50 u radius, with y
        // negated because image y grows downwards; the triangle drawn there is the arrowhead.
        const QPointF tip = ring.center() + QPointF(std::cos(kPi / 3), -std::sin(kPi / 3)) * 50 * u;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF{tip + QPointF(-20 * u, -14 * u), tip + QPointF(14 * u, -18 * u), tip + QPointF(4 * u, 16 * u)});
        p.restore();
    }
    // The painter ends before the image is converted. The grey conversion also removes the red dot
    // DrawCamera draws, and converting back returns the same RGB32 format as the other pictures.
    p.end();
    // Nothing of colour survives on a disabled button.
    return image.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
}

// Only the ground rectangle follows the size; every other shape sits at fixed pixel positions.
QImage PaintChildDrawing(QSize size) {
    QImage image = Canvas(size, Qt::white);
    QPainter p(&image);  // no antialiasing: a paint program's pencil
    const int w = size.width(), h = size.height();
    // Sun with rays in the top-left corner, the part the small container shows.
    p.setPen(QPen(QColor(255, 200, 0), 2));
    // The rays run from 16 to 26 pixels out from the sun's centre at (24, 20), leaving a 4-pixel
    // gap around the 12-pixel disc.
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        p.drawLine(QPointF(24 + std::cos(a) * 16, 20 + std::sin(a) * 16), QPointF(24 + std::cos(a) * 26, 20 + std::sin(a) * 26));
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 255, 0));
    p.drawEllipse(QPoint(24, 20), 12, 12);
    p.setBrush(QColor(0, 0, 255));
    p.drawEllipse(QRect(90, 14, 50, 18));
    p.drawEllipse(QRect(110, 8, 40, 16));
    // Ground, house and a tree.
    p.setBrush(QColor(0, 160, 0));
    // A stroked QRect covers its size plus the pen width, so this one reaches column w - 1 and row
    // h - 1, the image's last.
    p.drawRect(QRect(0, 150, w - 1, h - 151));
    p.setBrush(QColor(255, 0, 0));
    // The roof's base at y = 95 meets the top of the walls, which span x = 48 to 112 under the
    // roof's 40 to 120. The door and windows come after the walls, so they sit on top of them.
    p.drawPolygon(QPolygon{QPoint(40, 95), QPoint(80, 60), QPoint(120, 95)});
    p.setBrush(QColor(255, 255, 160));
    p.drawRect(QRect(48, 95, 64, 60));
    p.setBrush(QColor(128, 64, 0));
    p.drawRect(QRect(72, 120, 16, 35));
    p.setBrush(QColor(0, 255, 255));
    p.drawRect(QRect(54, 102, 14, 14));
    p.drawRect(QRect(92, 102, 14, 14));
    p.setBrush(QColor(128, 64, 0));
    // The crown, rows 70 to 118, is drawn after the trunk and hides the trunk's top from row 110.
    p.drawRect(QRect(160, 110, 10, 45));
    p.setBrush(QColor(0, 128, 0));
    p.drawEllipse(QRect(143, 70, 44, 48));
    // A figure beside the house.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(130, 120, 10, 10));
    p.drawLine(135, 130, 135, 150);
    p.drawLine(135, 136, 127, 144);
    p.drawLine(135, 136, 143, 144);
    p.drawLine(135, 150, 130, 162);
    p.drawLine(135, 150, 140, 162);
    // Flowers in the grass.
    for (int i = 0; i < 7; ++i) {
        // Seven flowers 26 pixels apart from x = 15, their heads stepping down through 175, 185
        // and 195 with i % 3 and alternating between orange and magenta. Each stem is drawn before
        // its head, so the head covers the stem's top end.
        const int x = 15 + i * 26, y = 175 + (i % 3) * 10;
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(x, y, x, y + 12);
        p.setBrush(i % 2 ? QColor(255, 0, 255) : QColor(255, 128, 0));
        p.drawEllipse(QPoint(x, y), 4, 4);
    }
    return image;
}

}  // namespace artwork
