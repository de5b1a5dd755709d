#pragma once
// Colour arithmetic in floating point for the artwork passes; pixels are
// written once per pass, rounded to nearest and clamped to 0..255.

#include <QColor>
#include <QRgb>
#include <algorithm>
#include <cmath>

namespace artwork {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

inline Rgb FromQColor(const QColor& c) { return {double(c.red()), double(c.green()), double(c.blue())}; }
inline Rgb FromQRgb(QRgb c) { return {double(qRed(c)), double(qGreen(c)), double(qBlue(c))}; }
inline Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline Rgb Scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb Add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

inline int ClampByte(double v) { return int(std::clamp(std::nearbyint(v), 0.0, 255.0)); }
inline QRgb ToQRgb(Rgb c) { return qRgb(ClampByte(c.r), ClampByte(c.g), ClampByte(c.b)); }

inline double SmoothStep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

}  // namespace artwork
