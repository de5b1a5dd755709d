#pragma once
// Pixel kernels of the five whole-image operations. Each works in place on a
// surface's drawable-area buffer (QImage::Format_RGB32, 0xFFRRGGBB) and takes
// the scan bounds W and H that the operation read from the surface's outer
// size: positions up to W and H that lie beyond the buffer are the outside
// points, which read as red 255, green 0, blue 0 and are never written.
//
// The kernels give exactly what reading every point with ReadPixel and
// setting it with PSet in the column scan's order gives; they only go
// faster. The two-pass operations keep the copy their second pass reads as
// a window of rows taken before those rows are written, not a whole store.

#include <QImage>
#include <array>
#include <cmath>
#include <cstdint>

namespace Module1::kernels {

// The grey level of a colour, nearest((70 R + 150 G + 29 B) / 255), in exact
// integers: the quotient is never halfway between two integers, so adding
// 127 and dropping the remainder gives the nearest one. 0..249.
constexpr int GreyLevel(int r, int g, int b) { return (70 * r + 150 * g + 29 * b + 127) / 255; }

// A weighted sum as a byte: s < 0 gives 0, s > 255 gives 255, otherwise the
// nearest byte, ties to even. A NaN sum (0 x inf, inf - inf, from huge or
// non-finite coefficients) has no nearest byte and gives 0.
inline uint8_t SumToByte(float s) {
    if (std::isnan(s) || s < 0) return 0;
    if (s > 255) return 255;
    return uint8_t(std::nearbyint(s));
}

// Filter coefficients by rows: k[0..2] = Coef11..Coef13, k[3..5] =
// Coef21..Coef23, k[6..8] = Coef31..Coef33.
using Coefficients = std::array<float, 9>;

// One channel's weighted sum over its 3x3 neighbourhood v (same order as k):
// k[0] v[0] + k[1] v[1] + ... + k[8] v[8], added left to right, every product
// and every partial sum rounded to single precision.
inline float FilterSum(const Coefficients& k, const float v[9]) {
    float s = k[0] * v[0];
    for (int i = 1; i < 9; ++i) s = s + k[i] * v[i];
    return s;
}

// The instruction sets the row loops are built for. The best one the CPU has
// is used unless a test or benchmark picks another; all give the same pixels.
enum class VectorLevel { Baseline, Avx2, Avx512 };
VectorLevel BestVectorLevel();
// Makes every kernel use the loops built for `level`; false (and nothing
// changed) when this CPU or build lacks it.
bool UseVectorLevel(VectorLevel level);

// Every channel c of x 0..W, y 0..H becomes 255 - c.
void Invert(QImage& buffer, int W, int H);

// Every pixel of x 1..W, y 1..H becomes the grey of its grey level; column 0
// and row 0 keep their colours.
void Grey(QImage& buffer, int W, int H);

// Every pixel of x 1..W-1, y 1..H-1 takes, channel by channel, SumToByte of
// FilterSum over the pixel's neighbourhood as it was before the call. Terms
// with a zero weight are left out of the sum: their products are zeros
// (channel values are finite), which change no sum's byte.
void Filter3x3(QImage& buffer, int W, int H, const Coefficients& k);

// Every pixel of x 1..W-1, y 1..H-1 takes, from the grey levels as they were
// before the call, d = 2 (|centre - left| + |centre - up|) drawn as the grey
// min(d, 255).
void EmphasizeContours(QImage& buffer, int W, int H);

// Every pixel of x 1..W-1, y 1..H-1 takes `marked` where its grey level, as
// before the call, differs from its left or upper neighbour's by more than
// 20, and white elsewhere.
void RecognizeContours(QImage& buffer, int W, int H, QRgb marked);

}  // namespace Module1::kernels
