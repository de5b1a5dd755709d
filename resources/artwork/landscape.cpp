/*
 * Builds a lakeside landscape in passes over one RGB32 image. PaintLandscape turns the style's
 * horizon and shore fractions into rows, then runs the sky, two mountain ranges, hills, shore
 * trees and cabin, lake, near bank, and a vignette with grain, each pass drawing over the ones
 * before. The per-pixel passes write through Row and blend their colour over what is already
 * there; the pine, cabin, stone and grass passes each use a QPainter local to their function. The
 * lake must come after everything above the horizon, because it mirrors those rows, and the near
 * bank follows the lake and covers its lower part.
 */
#include "artwork/landscape.h"

#include "artwork/colour.h"
#include "artwork/noise.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <vector>

namespace artwork {

namespace {


QRgb* Row(QImage& image, int y) { return reinterpret_cast<QRgb*>(image.scanLine(y)); }

// The colour of a thing in the scene's light: white light leaves it as it is,
// the evening's orange light warms and darkens it.
Rgb Lit(Rgb c, const QColor& light) {
    // Each channel is multiplied by the light's channel as a 0..1 fraction: light (255, 200, 150)
    // turns grey (100, 100, 100) into (100, 78.4, 58.8).
    return {c.r * light.redF(), c.g * light.greenF(), c.b * light.blueF()};
}
// Rounds through ToQRgb and keeps the original alpha, so translucent colours stay translucent.
QColor Lit(const QColor& c, const QColor& light) {
    const QRgb rgb = ToQRgb(Lit(FromQColor(c), light));
    return QColor(qRed(rgb), qGreen(rgb), qBlue(rgb), c.alpha());
}

// Sky gradient, sun glow, the sun's disc and a layer of clouds lit from the sun.
void PaintSky(QImage& image, const LandscapeStyle& s, int horizonY) {
    const int w = image.width();
    const Rgb top = FromQColor(s.skyTop), low = FromQColor(s.skyHorizon), sun = FromQColor(s.sun);
    const Rgb lit = FromQColor(s.cloudLit), shade = FromQColor(s.cloudShade);
    // The sun's position and radius are fractions of the width, sunY included, so the sun stays
    // round: w = 800 with sunY = 0.2 puts it on row 160.
    const double sx = s.sunX * w, sy = s.sunY * w, sr = s.sunRadius * w;
    for (int y = 0; y < horizonY; ++y) {
        QRgb* row = Row(image, y);
        // The 1.6 power holds the top colour longer: halfway down, t is only about 0.33.
        const double t = std::pow(double(y) / horizonY, 1.6);
        const Rgb base = Mix(top, low, t);
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x - sx, y - sy);
            // A broad glow falling off over 0.18 w and a tight one over 0.035 w. At the sun's
            // centre they add up to 1, so that pixel is pure sun colour.
            const double glow = 0.55 * std::exp(-d / (0.18 * w)) + 0.45 * std::exp(-d / (0.035 * w));
            Rgb c = Mix(base, sun, std::min(1.0, glow));
            // SmoothStep with its edges reversed gives 1 inside sr - 1 and 0 beyond sr + 1.5, an
            // antialiased rim 2.5 pixels wide for the near-white disc.
            if (d < sr + 1.5) c = Mix(c, Rgb{255, 252, 235}, SmoothStep(sr + 1.5, sr - 1.0, d));
            // Clouds: stretched noise, thinner near the horizon, brighter on
            // the side facing the sun.
            const double n = Fbm(x / 170.0, y / 48.0, 6, s.seed + 11);
            // There is no cloud where the noise is below 0.52 and full cover above 0.74. The cover
            // is also scaled down towards the horizon, until only 30 percent of it is left there.
            const double cover = SmoothStep(0.52, 0.74, n) * (1.0 - 0.7 * t);
            if (cover > 0) {
                const double relief = Fbm(x / 40.0 + 3, y / 16.0 + 7, 4, s.seed + 12);
                // toward is 1 at the sun and falls off over 0.3 w, lifting the relief lighting
                // near it. Clouds within 2.5 sun radii are pulled halfway to near-white, and the
                // cover * 0.92 mix always lets some sky show through.
                const double toward = std::exp(-d / (0.3 * w));
                Rgb cloud = Mix(shade, lit, std::clamp(0.25 + 0.9 * relief * (0.5 + toward), 0.0, 1.0));
                if (d < sr * 2.5) cloud = Mix(cloud, Rgb{255, 250, 225}, 0.5);
                c = Mix(c, cloud, cover * 0.92);
            }
            row[x] = ToQRgb(c);
        }
    }
}

// One range of ridged mountains: rock with side-lit gullies, snow above a
// snow line, fading into the haze towards its foot.
struct Range {
    uint32_t seed;
    double frequency, base, relief;  // ridge heights as fractions of the height
    Rgb rock;
    double haze;      // how much of the horizon colour it takes at its crest
    double snowLine;  // altitude above the horizon, fraction of the height; >1 for none
};

// Works column by column. The squared ridge noise sets the crest, and every row from there down to
// the horizon is filled. With base 0.07, relief 0.17, ridge 0.8 and h = 600, the crest stands 600
// x (0.07 + 0.1088), about 107 rows above the horizon.
void PaintRange(QImage& image, const LandscapeStyle& s, int horizonY, const Range& r) {
    const int w = image.width(), h = image.height();
    const Rgb haze = FromQColor(s.skyHorizon);
    const double side = s.sunX * w;
    for (int x = 0; x < w; ++x) {
        const double ridge = RidgedFbm(x / double(w) * r.frequency + r.seed * 0.37, 6, r.seed);
        const double top = horizonY - h * (r.base + r.relief * ridge * ridge);
        for (int y = std::max(0, int(std::ceil(top))); y < horizonY; ++y) {
            // depth runs from 0 at the crest to 1 at the horizon. The max with 1 avoids dividing
            // by zero where the crest lies within a row of the horizon.
            const double depth = (y - top) / std::max(1.0, horizonY - top);
            auto relief = [&](double px) { return Fbm(px / 22.0 + y / 35.0, y / 16.0, 5, r.seed + 1); };
            const double n = relief(x);
            // The difference of the relief noise taken 3 pixels apart gives the slope. Its sign
            // flips for columns left of the sun, so slopes facing the sun come out positive and
            // brighter; the result is clamped to ±0.35.
            const double lit = std::clamp((relief(x - 1.5) - relief(x + 1.5)) * 9.0 * (x < side ? -1 : 1), -0.35, 0.35);
            Rgb c = Scale(r.rock, 0.78 + 0.35 * n + lit);
            const double altitude = (horizonY - y) / double(h);
            // The snow line is jittered by noise and lowered where lit is positive, so snow
            // reaches further down sunlit slopes. Snow then fades in over 0.012 of the height,
            // about 7 rows on a 600-row image.
            const double snowAt = r.snowLine + 0.05 * (Fbm(x / 14.0, y / 9.0, 4, r.seed + 2) - 0.5) - 0.04 * lit;
            if (s.snow && altitude > snowAt) {
                const Rgb snow = Mix(Rgb{165, 182, 215}, Rgb{246, 248, 252}, std::clamp(0.55 + lit * 2.5, 0.0, 1.0));
                c = Mix(c, snow, SmoothStep(snowAt, snowAt + 0.012, altitude));
            }
            // Haze grows with depth squared, from r.haze at the crest to r.haze + 0.8 (1 - r.haze)
            // at the foot: for the far range, 0.45 rising to 0.89.
            c = Mix(c, haze, std::clamp(r.haze + (1 - r.haze) * 0.8 * depth * depth, 0.0, 1.0));
            const double edge = std::clamp(y - top + 1, 0.0, 1.0);  // soft crest
            QRgb& p = Row(image, y)[x];
            p = ToQRgb(Mix(FromQRgb(p), c, edge));
        }
    }
}

// The far range goes first. The nearer one, lower, darker, less hazy and with a lower snow line,
// is drawn over it.
void PaintMountains(QImage& image, const LandscapeStyle& s, int horizonY) {
    const Rgb rock = FromQColor(s.mountain);
    PaintRange(image, s, horizonY, {s.seed + 21, 2.6, 0.07, 0.17, Scale(rock, 1.1), 0.45, 0.17});
    PaintRange(image, s, horizonY, {s.seed + 25, 4.0, 0.03, 0.09, Scale(rock, 0.8), 0.2, 0.12});
}

// Forested hills in front of the mountains: canopy texture, darker below.
void PaintHills(QImage& image, const LandscapeStyle& s, int horizonY) {
    const int w = image.width(), h = image.height();
    const Rgb hill = FromQColor(s.hill), dark = FromQColor(s.hillShadow);
    for (int x = 0; x < w; ++x) {
        // The hill crest stands 0.015 h plus 0.07 h times the noise above the horizon. The noise's
        // second coordinate is fixed, so the crest varies only along x.
        const double top = horizonY - h * (0.015 + 0.07 * Fbm(x / double(w) * 2.4, 0.3, 5, s.seed + 31));
        for (int y = std::max(0, int(std::ceil(top))); y < horizonY; ++y) {
            // Crowns of trees: bumps lit from above, shadowed below.
            const double canopy = Fbm(x / 3.5, y / 3.0, 4, s.seed + 32);
            // The canopy noise one and a half pixels higher up. canopy minus above is the vertical
            // slope, which brightens the tops of crowns and darkens their undersides by up to 30
            // percent.
            const double above = Fbm(x / 3.5, (y - 1.5) / 3.0, 4, s.seed + 32);
            const double patches = Fbm(x / 60.0, y / 25.0, 3, s.seed + 33);
            const double depth = (y - top) / std::max(1.0, horizonY - top);
            Rgb c = Mix(hill, dark, std::clamp(0.15 + 0.5 * depth + 0.9 * (0.5 - canopy), 0.0, 1.0));
            c = Scale(c, 0.8 + 0.4 * patches + std::clamp((canopy - above) * 6.0, -0.3, 0.3));
            const double edge = std::clamp(y - top + 1, 0.0, 1.0);
            QRgb& p = Row(image, y)[x];
            p = ToQRgb(Mix(FromQRgb(p), c, edge));
        }
    }
}

// Draws the trunk over the bottom quarter of the height, then four tiers from the bottom up, each
// higher and narrower so the upper tiers overlap the lower ones. The bottom tier gets darker(148)
// and the top darker(112). One random width is drawn from rng per tier, so every tree advances the
// caller's generator.
void PaintPine(QPainter& p, Rng& rng, double x, double base, double height, const QColor& green, const QColor& trunk) {
    p.setPen(Qt::NoPen);
    p.setBrush(trunk);
    p.drawRect(QRectF(x - height * 0.03, base - height * 0.25, height * 0.06, height * 0.25));
    const int tiers = 4;
    for (int i = 0; i < tiers; ++i) {
        const double tierBase = base - height * (0.15 + 0.19 * i);
        const double half = height * (0.28 - 0.055 * i) * rng.Uniform(0.85, 1.15);
        const double apex = tierBase - height * 0.36;
        QPainterPath tier;
        tier.moveTo(x - half, tierBase);
        tier.quadTo(x - half * 0.35, tierBase - height * 0.1, x, apex);
        tier.quadTo(x + half * 0.35, tierBase - height * 0.1, x + half, tierBase);
        tier.closeSubpath();
        p.setBrush(green.darker(100 + 12 * (tiers - i)));
        p.drawPath(tier);
        // A lit edge on the left gives each tier some depth.
        p.setPen(QPen(green.lighter(135), 1.0));
        p.drawLine(QPointF(x - half * 0.9, tierBase - 0.5), QPointF(x - half * 0.2, tierBase - height * 0.16));
        p.setPen(Qt::NoPen);
    }
}

// x is the left wall and base the ground line. The walls are 0.6 size high, and the roof's eaves
// overhang 0.12 size on each side under a ridge at 1.05 size.
void PaintCabin(QPainter& p, double x, double base, double size) {
    p.setPen(QPen(QColor(40, 24, 16), 1.0));
    p.setBrush(QColor(142, 62, 38));
    p.drawRect(QRectF(x, base - size * 0.6, size, size * 0.6));
    QPolygonF roof;
    roof << QPointF(x - size * 0.12, base - size * 0.58) << QPointF(x + size * 0.5, base - size * 1.05)
         << QPointF(x + size * 1.12, base - size * 0.58);
    p.setBrush(QColor(52, 46, 48));
    p.drawPolygon(roof);
    p.setBrush(QColor(255, 214, 120));
    p.drawRect(QRectF(x + size * 0.15, base - size * 0.45, size * 0.22, size * 0.2));
    p.setBrush(QColor(88, 50, 30));
    p.drawRect(QRectF(x + size * 0.6, base - size * 0.42, size * 0.2, size * 0.42));
}

// Pines along the far bank and a cabin among them.
void PaintShoreTrees(QImage& image, const LandscapeStyle& s, int horizonY) {
    const int w = image.width(), h = image.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The trees get a generator of their own, seeded from the style's seed, so their layout does
    // not depend on the other passes.
    Rng rng(s.seed * 7919ULL + 5);
    struct Tree {
        double x, base, height;
        QColor green;
    };
    std::vector<Tree> trees;
    for (int i = 0; i < s.pines; ++i) {
        // Trees gather in groves rather than standing evenly.
        const double grove = rng.Uniform(0, 1) < 0.5 ? 0.18 : 0.72;
        // Groves centre on 18 or 72 percent of the width, spread by 0.2 w each way and clamped to
        // the image.
        const double x = std::clamp(grove * w + rng.Uniform(-0.2, 0.2) * w, 0.0, double(w));
        const double height = h * rng.Uniform(0.035, 0.11);
        const QColor green = Lit(QColor::fromHsv(95 + rng.Below(50), 120 + rng.Below(80), 50 + rng.Below(45)), s.light);
        // Tree bases sit 0 to 2 rows below the horizon. The lake pass later repaints every row
        // from the horizon down, so only the part above the horizon stays, and that part is
        // mirrored in the water.
        trees.push_back({x, horizonY + rng.Uniform(0.0, 2.0), height, green});
    }
    // Shorter trees are drawn first, so taller ones cover them.
    std::sort(trees.begin(), trees.end(), [](const Tree& a, const Tree& b) { return a.height < b.height; });
    for (const Tree& t : trees) PaintPine(p, rng, t.x, t.base, t.height, t.green, Lit(QColor(58, 40, 28), s.light));
    // The cabin's left wall stands at 44 percent of the width and its base one row below the
    // horizon; its size is 4.5 percent of the height.
    if (s.cabin) PaintCabin(p, w * 0.44, horizonY + 1, h * 0.045);
}

// The lake mirrors everything above the water line, broken by ripples that
// grow towards the viewer, with wind streaks and glitter below the sun.
void PaintLake(QImage& image, const LandscapeStyle& s, int horizonY, int shoreY) {
    const int w = image.width();
    const Rgb water = FromQColor(s.water), sun = FromQColor(s.sun);
    const double sx = s.sunX * w;
    // Down to the bottom: the near bank's ragged edge is drawn over it later.
    for (int y = horizonY; y < image.height(); ++y) {
        // depth grows from 0 at the horizon to 1 at the shore and stays at 1 below it. The max
        // with 1 avoids dividing by zero when shore and horizon coincide.
        const double depth = std::min(1.0, double(y - horizonY) / std::max(1, shoreY - horizonY));
        QRgb* row = Row(image, y);
        for (int x = 0; x < w; ++x) {
            const double wave = Fbm(x / 90.0, y / 3.0, 3, s.seed + 41);
            // Ripples shift the source column by up to 0.3 pixels at the horizon and 2.8 at the
            // shore.
            const double dx = std::sin(y * 0.8 + wave * 9.0) * (0.3 + 2.5 * depth);
            const int sx2 = std::clamp(int(std::lrint(x + dx)), 0, w - 1);
            // Row y mirrors row 2 horizonY - 1 - y: the first water row reads the last row above
            // the horizon, and the sixth water row reads the sixth row above. The clamp keeps
            // every read above the horizon, among rows this loop never writes, so the reflection
            // never picks up water already painted.
            const int sy = std::clamp(2 * horizonY - 1 - y - int(std::lrint(wave * 3 * depth)), 0, horizonY - 1);
            Rgb c = Scale(FromQRgb(Row(image, sy)[sx2]), 0.9);
            c = Mix(c, water, 0.12 + 0.3 * depth);
            const double streak = Fbm(x / 140.0, y / 1.6, 3, s.seed + 42);
            c = Scale(c, 0.92 + 0.22 * SmoothStep(0.55, 0.8, streak));
            // Glitter is limited to a band around the sun's column, reaching 0.02 w either side at
            // the horizon and 0.14 w at the shore (16 and 112 pixels on an 800-pixel image), and
            // it fades linearly towards the band's sides.
            const double spread = 0.02 * w + 0.12 * w * depth;
            const double glitter = Fbm(x / 2.5, y / 1.2, 2, s.seed + 43);
            if (std::fabs(x - sx) < spread && glitter > 0.62)
                c = Mix(c, Add(sun, Rgb{60, 60, 60}), (glitter - 0.62) * 2.4 * (1 - std::fabs(x - sx) / spread));
            row[x] = ToQRgb(c);
        }
    }
}

// The near bank: pebbles at the water's edge, meadow texture, then blades of
// grass, a few flowers and stones drawn over it.
void PaintForeground(QImage& image, const LandscapeStyle& s, int shoreY) {
    const int w = image.width(), h = image.height();
    std::vector<double> edge(w);
    // The bank's edge for each column is the shore row plus a slow sine of ±10 rows and noise
    // scaled by 14, less 7.
    for (int x = 0; x < w; ++x)
        edge[x] = shoreY + 10.0 * std::sin(x / 97.0 + 1.3) + 14.0 * Fbm(x / 60.0, 2.5, 4, s.seed + 51) - 7;
    for (int x = 0; x < w; ++x) {
        for (int y = std::max(0, int(std::ceil(edge[x]))); y < h; ++y) {
            // near runs from 0 at the bank's edge to 1 at the bottom, and it lightens the meadow
            // towards the viewer.
            const double near = double(y - edge[x]) / std::max(1.0, h - edge[x]);
            Rgb c;
            // The first 7 rows below the edge are pebbles; the meadow starts below them.
            if (y - edge[x] < 7) {
                const double pebble = Fbm(x / 2.2, y / 1.5, 3, s.seed + 52);
                c = Lit(Mix(Rgb{120, 104, 84}, Rgb{196, 180, 150}, pebble), s.light);
            } else {
                const double meadow = Fbm(x / 16.0, y / 6.0, 5, s.seed + 53);
                const double fine = Fbm(x / 1.7, y / 2.6, 2, s.seed + 54);
                c = Mix(Rgb{38, 70, 22}, Rgb{150, 160, 58}, std::clamp(meadow * 1.2 - 0.15 + 0.25 * near, 0.0, 1.0));
                c = Lit(Scale(c, 0.75 + 0.45 * fine), s.light);
            }
            const double soft = std::clamp(y - edge[x] + 1, 0.0, 1.0);
            QRgb& p = Row(image, y)[x];
            p = ToQRgb(Mix(FromQRgb(p), c, soft));
        }
    }

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A generator of its own again, drawn from in a fixed order: four stones, then for each blade
    // its own draws plus a flower when Below(45) gives 0. Adding a draw anywhere changes
    // everything after it.
    Rng rng(s.seed * 104729ULL + 9);
    for (int i = 0; i < 4; ++i) {
        const double x = rng.Uniform(0.05, 0.95) * w;
        // Stones sit 0 to 8 rows below the bank's edge at their column, and their gradient is lit
        // from the upper left.
        const double y = edge[std::clamp(int(x), 0, w - 1)] + rng.Uniform(0, 8);
        const double r = rng.Uniform(0.02, 0.045) * w;
        QRadialGradient g(QPointF(x - r * 0.3, y - r * 0.4), r * 1.3);
        g.setColorAt(0, Lit(QColor(200, 196, 186), s.light));
        g.setColorAt(0.6, Lit(QColor(122, 116, 108), s.light));
        g.setColorAt(1, Lit(QColor(54, 50, 46), s.light));
        p.setPen(QPen(QColor(40, 36, 32), 1.0));
        p.setBrush(g);
        p.drawEllipse(QPointF(x, y), r, r * 0.6);
    }
    // One blade per 30 square pixels of bank: 800 x (600 - 480) / 30 = 3200. If shoreY is at or
    // below the bottom, the count is not positive and no blade is drawn.
    const int blades = w * (h - shoreY) / 30;
    for (int i = 0; i < blades; ++i) {
        const double x = rng.Uniform(-5, w + 5);
        // Bases reach 12 rows below the frame, so some blades rise from outside it; the lean is
        // biased 0.15 to the right.
        const double base = rng.Uniform(shoreY + 8, h + 12);
        const double near = (base - shoreY) / std::max(1.0, double(h - shoreY));
        const double length = (5 + 28 * near) * rng.Uniform(0.6, 1.3);
        const double lean = rng.Uniform(-0.5, 0.5) + 0.15;
        const QColor colour = Lit(QColor::fromHsv(60 + rng.Below(45), 140 + rng.Below(100), 60 + rng.Below(150)), s.light);
        QPainterPath blade;
        blade.moveTo(x, base);
        blade.quadTo(x + lean * length * 0.3, base - length * 0.6, x + lean * length, base - length);
        p.setPen(QPen(colour, 0.6 + 1.4 * near * rng.Uniform(0.5, 1.0), Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(blade);
        if (rng.Below(45) == 0) {
            static const QColor flowers[] = {QColor(230, 40, 50), QColor(250, 220, 60), QColor(245, 245, 250),
                                             QColor(150, 80, 200)};
            p.setPen(Qt::NoPen);
            p.setBrush(Lit(flowers[rng.Below(4)], s.light));
            p.drawEllipse(QPointF(x + lean * length, base - length), 1.5 + 2.5 * near, 1.5 + 2.5 * near);
        }
    }
}

// Darker corners and a little film grain, as a camera would give.
void Finish(QImage& image, uint32_t seed) {
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        QRgb* row = Row(image, y);
        for (int x = 0; x < w; ++x) {
            const double dx = (x - w / 2.0) / w, dy = (y - h / 2.0) / h;
            // dx and dy run from -0.5 to 0.5, so the corners keep 1 - 0.55 x 0.5 = 0.725 of their
            // brightness and the centre keeps all of it.
            const double vignette = 1.0 - 0.55 * (dx * dx + dy * dy);
            // Grain of up to 3 levels each way, taken from the low byte of a hash of the pixel's
            // index mixed with the seed.
            const double grain = (double(Hash(uint32_t(y * w + x) ^ (seed * 0x9e3779b9U)) & 0xff) - 127.5) / 127.5 * 3.0;
            const Rgb c = FromQRgb(row[x]);
            row[x] = ToQRgb(Add(Scale(c, vignette), Rgb{grain, grain, grain}));
        }
    }
}

}  // namespace

// Horizon and shore are fractions of the height, rounded: a height of 600 with horizon 0.55 puts
// the horizon on row 330. The passes must run in this order, because each one draws over or reads
// what the earlier ones left.
QImage PaintLandscape(QSize size, const LandscapeStyle& style) {
    QImage image(size, QImage::Format_RGB32);
    // The sky fills the rows above the horizon and the lake those from it down; the fill gives
    // every pixel a defined value before either runs.
    image.fill(Qt::black);
    const int horizonY = int(std::lrint(style.horizon * size.height()));
    const int shoreY = int(std::lrint(style.shore * size.height()));
    PaintSky(image, style, horizonY);
    PaintMountains(image, style, horizonY);
    PaintHills(image, style, horizonY);
    PaintShoreTrees(image, style, horizonY);
    PaintLake(image, style, horizonY, shoreY);
    PaintForeground(image, style, shoreY);
    Finish(image, style.seed);
    return image;
}

}  // namespace artwork
