/*
 * Paints the 32 x 32 icons and pointers with QPainter and reduces each to an indexed image through
 * Quantize. The picture icon is drawn opaque on RGB32 and matched against the 256-colour table.
 * The pointers and the camera icon start from Blank's transparent ARGB canvas and are matched
 * against the 16-colour table, with a clear entry 0 added. Each painter ends before Quantize reads
 * the pixels.
 */
#include "artwork/icons.h"

#include "artwork/emblems.h"

#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <limits>

namespace artwork {

namespace {

constexpr int kSide = 32;

// The sixteen colours of the standard VGA palette.
QList<QRgb> Palette16() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// A 6 x 6 x 6 colour cube and forty greys: 256 colours.
QList<QRgb> Palette256() {
    // 216 cube entries at levels 0, 51, ..., 255, at index r * 36 + g * 6 + b, followed by forty
    // greys from 3 to 237 in steps of 6: 256 entries, as many as Indexed8 holds.
    QList<QRgb> table;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) table.append(qRgb(r * 51, g * 51, b * 51));
    for (int i = 0; i < 40; ++i) table.append(qRgb(3 + i * 6, 3 + i * 6, 3 + i * 6));
    return table;
}

// Maps every pixel to the nearest palette entry; with `transparent`, entry 0
// is a clear colour taken by every pixel less than half opaque.
QImage Quantize(const QImage& source, QList<QRgb> palette, bool transparent) {
    // The palette arrives by value, so prepending the clear entry leaves the caller's list alone
    // and shifts every colour up one index.
    if (transparent) palette.prepend(qRgba(0, 0, 0, 0));
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    QImage out(argb.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            // ARGB32 is not premultiplied, so alpha can be tested on its own: an antialiased edge
            // pixel of alpha 100 becomes clear, and one of 200 is matched on its colour.
            if (transparent && qAlpha(src[x]) < 128) {
                dst[x] = 0;
                continue;
            }
            // With transparency on, the search starts at 1, so no opaque pixel takes the clear
            // entry.
            int best = transparent ? 1 : 0, bestDistance = std::numeric_limits<int>::max();
            for (int i = transparent ? 1 : 0; i < palette.size(); ++i) {
                const int dr = qRed(src[x]) - qRed(palette[i]), dg = qGreen(src[x]) - qGreen(palette[i]),
                          db = qBlue(src[x]) - qBlue(palette[i]);
                // The score weights the squared channel differences 3, 4 and 2. The camera's red
                // dot (230, 50, 40) scores 15075 against (255, 0, 0) and 44412 against (128, 0,
                // 0), so it takes the bright red. The strict < keeps the lower index on a tie, and
                // the largest possible score, 9 x 255 squared, fits in an int.
                const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (d < bestDistance) bestDistance = d, best = i;
            }
            dst[x] = uchar(best);
        }
    }
    return out;
}

// A new QImage holds uninitialised memory, so the fill sets every pixel to alpha 0 before drawing.
QImage Blank() {
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

QImage PaintPictureIcon() {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient frame(0, 0, kSide, kSide);
    frame.setColorAt(0, QColor(240, 200, 90));
    frame.setColorAt(1, QColor(120, 70, 20));
    p.fillRect(image.rect(), frame);
    const QRectF view(4, 4, 24, 24);
    QLinearGradient sky(0, view.top(), 0, view.bottom());
    sky.setColorAt(0, QColor(30, 80, 180));
    sky.setColorAt(0.6, QColor(250, 190, 120));
    p.fillRect(view, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 240, 160));
    p.drawEllipse(QPointF(21, 11), 3, 3);
    p.setBrush(QColor(110, 110, 140));
    p.drawPolygon(QPolygonF{QPointF(4, 21), QPointF(11, 12), QPointF(16, 18), QPointF(20, 14), QPointF(28, 21)});
    p.setBrush(QColor(40, 110, 50));
    p.drawRect(QRectF(4, 21, 24, 3));
    p.setBrush(QColor(40, 90, 150));
    p.drawRect(QRectF(4, 24, 24, 4));
    p.setPen(QPen(QColor(60, 30, 0), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset with a 1-pixel pen puts the frame line exactly on columns and rows 3
    // and 28, instead of smearing it over two.
    p.drawRect(QRectF(3.5, 3.5, 25, 25));
    p.end();
    return Quantize(image, Palette256(), false);
}

QImage PaintProbePointer() {
    QImage image = Blank();
    QPainter p(&image);  // hard edges: a 16-colour pointer has no blending
    // The same shape is drawn twice, 3 pixels wide in black and then 1 pixel wide in white on top,
    // which gives a white crosshair with a black border. The arms stop 4 pixels short of the
    // centre, inside the 7-pixel circle.
    const auto cross = [&](const QColor& ink, int width) {
        p.setPen(QPen(ink, width, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        p.drawLine(16, 1, 16, 12);
        p.drawLine(16, 20, 16, 31);
        p.drawLine(1, 16, 12, 16);
        p.drawLine(20, 16, 31, 16);
        p.drawEllipse(QPoint(16, 16), 7, 7);
    };
    cross(Qt::black, 3);  // outline, so the pointer shows on light and dark pictures
    cross(Qt::white, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 0, 0));
    // Without a pen or antialiasing, a 1 x 1 rectangle fills the single pixel (16, 16), the hot
    // spot.
    p.drawRect(16, 16, 1, 1);
    p.end();
    return Quantize(image, Palette16(), true);
}

QImage PaintCameraIcon() {
    QImage image = Blank();
    QPainter p(&image);
    // Body, trim and glass are exact entries of the 16-colour table, so quantizing keeps them
    // unchanged; only the fixed highlight and red dot are moved to their nearest entries.
    DrawCamera(p, QRectF(2, 4, 27, 24), QColor(0, 0, 0), QColor(192, 192, 192), QColor(0, 0, 255));
    p.end();
    return Quantize(image, Palette16(), true);
}

QImage PaintViewfinderPointer() {
    QImage image = Blank();
    QPainter p(&image);
    const auto corners = [&](const QColor& ink, int width) {
        p.setPen(QPen(ink, width, Qt::SolidLine, Qt::SquareCap));
        // Corners at 4 and 28 with 7-pixel arms. Square caps extend each line by half the pen
        // width, so the arms meet at each corner without a notch. The small cross spans 13 to 19
        // around the centre.
        const int a = 4, b = 28, l = 7;
        p.drawLine(a, a, a + l, a);
        p.drawLine(a, a, a, a + l);
        p.drawLine(b, a, b - l, a);
        p.drawLine(b, a, b, a + l);
        p.drawLine(a, b, a + l, b);
        p.drawLine(a, b, a, b - l);
        p.drawLine(b, b, b - l, b);
        p.drawLine(b, b, b, b - l);
        p.drawLine(16, 13, 16, 19);
        p.drawLine(13, 16, 19, 16);
    };
    corners(Qt::black, 3);
    corners(QColor(255, 255, 0), 1);
    p.end();
    return Quantize(image, Palette16(), true);
}

}  // namespace artwork
