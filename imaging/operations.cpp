// Straightforward per-pixel versions of the operations; the fast buffer
// kernels replace them one by one.
#include "operations.h"

#include <vector>

#include "forms/picturebox.h"
#include "forms/progress.h"
#include "module1.h"

namespace Module1 {

void InvertColors(forms::PictureBox& s, forms::ProgressIndicator& progress) {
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

void ToGrayscale(forms::PictureBox& s, forms::ProgressIndicator& progress) {
    const int16_t W = ToInt16(s.Width()), H = ToInt16(s.Height());
    progress.SetMax(W);
    for (int16_t x = 1; x <= W; ++x) {
        for (int16_t y = 1; y <= H; ++y) {
            ReadPixel(s, x, y);
            const uint8_t g = ToByte((70.0 * PixelRed + 150.0 * PixelGreen + 29.0 * PixelBlue) / 255.0);
            s.PSet(x, y, ComposeColor(g, g, g));
        }
        progress.SetValue(x);
    }
}

void ApplyFilter3x3(forms::PictureBox&, forms::ProgressIndicator&) {}
void EmphasizeContours(forms::PictureBox&, forms::ProgressIndicator&) {}
void RecognizeContours(forms::PictureBox&, forms::ProgressIndicator&) {}

}  // namespace Module1
