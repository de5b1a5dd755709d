#pragma once
// The operations exactly as the column scan describes them, point by point:
// ReadPixel for every read, PSet for every write, the shared variables as
// working storage. Slow and obviously faithful; the fast procedures are
// compared with it.

#include <cmath>
#include <cstdlib>
#include <vector>

#include "forms/picturebox.h"
#include "forms/progress.h"
#include "module1.h"

namespace literal {

using namespace Module1;

// A float weighted sum as a byte: below 0 is 0, above 255 is 255, otherwise
// the nearest byte, ties to even. A NaN sum (from 0 x inf or inf - inf with
// non-finite coefficients) has no nearest byte and counts as 0.
inline uint8_t SumToByte(float s) {
    if (std::isnan(s)) return 0;
    if (s < 0) return 0;
    if (s > 255) return 255;
    return ToByte(s);
}

inline int GreyLevel(uint8_t r, uint8_t g, uint8_t b) {
    return int(std::nearbyint((70.0 * r + 150.0 * g + 29.0 * b) / 255.0));
}

// (W + 1) x (H + 1) values indexed by x and y, empty for a negative bound.
template <typename T>
struct Store {
    Store(int16_t W, int16_t H) : rows(H + 1) {
        if (W >= 0 && H >= 0) v.resize(size_t(W + 1) * size_t(H + 1));
    }
    T& at(int x, int y) { return v[size_t(x) * size_t(rows) + size_t(y)]; }
    int rows;
    std::vector<T> v;
};

using ContourStep = void (*)(forms::PictureBox&, int16_t x, int16_t y, int16_t left, int16_t up,
                             int16_t centre);

inline void ContourScan(forms::PictureBox& s, forms::ProgressIndicator& progress, ContourStep step) {
    const int16_t H = ToInt16(s.Height()), W = ToInt16(s.Width());
    progress.SetMax(W);
    Store<int32_t> grey(W, H);
    for (int16_t x = 0; x <= W; ++x) {
        for (int16_t y = 0; y <= H; ++y) {
            ReadPixel(s, x, y);
            grey.at(x, y) = GreyLevel(PixelRed, PixelGreen, PixelBlue);
        }
        progress.SetValue(x);
    }
    for (int16_t x = 1; x <= W - 1; ++x) {
        for (int16_t y = 1; y <= H - 1; ++y) {
            step(s, x, y, int16_t(grey.at(x - 1, y)), int16_t(grey.at(x, y - 1)), int16_t(grey.at(x, y)));
        }
        progress.SetValue(x);
    }
}

inline void InvertColors(forms::PictureBox& s, forms::ProgressIndicator& progress) {
    const int16_t H = ToInt16(s.Height()), W = ToInt16(s.Width());
    progress.SetMax(W);
    for (int16_t x = 0; x <= W; ++x) {
        for (int16_t y = 0; y <= H; ++y) {
            ReadPixel(s, x, y);
            PixelRed = 255 - PixelRed;
            PixelGreen = 255 - PixelGreen;
            PixelBlue = 255 - PixelBlue;
            s.PSet(x, y, ComposeColor(PixelRed, PixelGreen, PixelBlue));
        }
        progress.SetValue(x);
    }
}

inline void ToGrayscale(forms::PictureBox& s, forms::ProgressIndicator& progress) {
    const int16_t W = ToInt16(s.Width()), H = ToInt16(s.Height());
    progress.SetMax(W);
    for (int16_t x = 1; x <= W; ++x) {
        for (int16_t y = 1; y <= H; ++y) {
            ReadPixel(s, x, y);
            const uint8_t g = uint8_t(GreyLevel(PixelRed, PixelGreen, PixelBlue));
            s.PSet(x, y, ComposeColor(g, g, g));
        }
        progress.SetValue(x);
    }
}

inline void ApplyFilter3x3(forms::PictureBox& s, forms::ProgressIndicator& progress) {
    const int16_t H = ToInt16(s.Height()), W = ToInt16(s.Width());
    progress.SetMax(W);
    Store<uint8_t> plane[3] = {{W, H}, {W, H}, {W, H}};
    for (int16_t x = 0; x <= W; ++x) {
        for (int16_t y = 0; y <= H; ++y) {
            ReadPixel(s, x, y);
            plane[0].at(x, y) = PixelRed;
            plane[1].at(x, y) = PixelGreen;
            plane[2].at(x, y) = PixelBlue;
        }
        progress.SetValue(x);
    }
    const float k[9] = {Coef11, Coef12, Coef13, Coef21, Coef22, Coef23, Coef31, Coef32, Coef33};
    for (int16_t x = 1; x <= W - 1; ++x) {
        for (int16_t y = 1; y <= H - 1; ++y) {
            uint8_t out[3];
            for (int c = 0; c < 3; ++c) {
                // Row by row, left to right; every product and every partial
                // sum rounded to single precision.
                float sum = k[0] * float(plane[c].at(x - 1, y - 1));
                sum = sum + k[1] * float(plane[c].at(x, y - 1));
                sum = sum + k[2] * float(plane[c].at(x + 1, y - 1));
                sum = sum + k[3] * float(plane[c].at(x - 1, y));
                sum = sum + k[4] * float(plane[c].at(x, y));
                sum = sum + k[5] * float(plane[c].at(x + 1, y));
                sum = sum + k[6] * float(plane[c].at(x - 1, y + 1));
                sum = sum + k[7] * float(plane[c].at(x, y + 1));
                sum = sum + k[8] * float(plane[c].at(x + 1, y + 1));
                out[c] = SumToByte(sum);
            }
            PixelRed = out[0];
            PixelGreen = out[1];
            PixelBlue = out[2];
            s.PSet(x, y, ComposeColor(PixelRed, PixelGreen, PixelBlue));
        }
        progress.SetValue(x);
    }
}

inline void EmphasizeContours(forms::PictureBox& s, forms::ProgressIndicator& progress) {
    ContourScan(s, progress, [](forms::PictureBox& s, int16_t x, int16_t y, int16_t left, int16_t up,
                                int16_t centre) {
        const int16_t d = int16_t(2 * (std::abs(centre - left) + std::abs(centre - up)));
        s.PSet(x, y, ComposeColor(d, d, d));
    });
}

inline void RecognizeContours(forms::PictureBox& s, forms::ProgressIndicator& progress) {
    ContourScan(s, progress, [](forms::PictureBox& s, int16_t x, int16_t y, int16_t left, int16_t up,
                                int16_t centre) {
        if (std::abs(left - centre) > 20 || std::abs(up - centre) > 20)
            s.PSet(x, y);
        else
            s.PSet(x, y, 0xFFFFFF);
    });
}

}  // namespace literal
