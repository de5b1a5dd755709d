// The five operations as thin frames around the pixel kernels: the bounds
// read once from the outer size, the progress calls of the column scan, and
// the shared pixel variables left as the point-by-point scan leaves them.
//
// The kernels do a whole pass at once and the progress values follow it;
// the operation never returns to the event loop in between, so nobody can
// tell the calls came after the pixels rather than between them, and the
// calls themselves are the same, in the same order.
#include "operations.h"

#include "forms/picturebox.h"
#include "forms/progress.h"
#include "kernels.h"
#include "module1.h"

namespace Module1 {

namespace {

struct Bounds {
    int W, H;
};

Bounds BeginScan(forms::PictureBox& s, forms::ProgressIndicator& progress) {
    const Bounds b{ToInt16(s.Width()), ToInt16(s.Height())};
    progress.SetMax(float(b.W));
    return b;
}

void ReportColumns(forms::ProgressIndicator& progress, int from, int to) {
    for (int x = from; x <= to; ++x) progress.SetValue(float(x));
}

// The last point a scan from (x0, y0) reads is (W, H), which lies beyond the
// drawable area: the read leaves -1 and red 255, green 0, blue 0. A scan that
// reads nothing leaves the shared variables alone.
void ReadLastPoint(forms::PictureBox& s, Bounds b, int from) {
    if (b.W >= from && b.H >= from) ReadPixel(s, int16_t(b.W), int16_t(b.H));
}

QImage& Pixels(forms::PictureBox& s) {
    QImage& buffer = s.Buffer();
    if (buffer.format() != QImage::Format_RGB32) buffer.convertTo(QImage::Format_RGB32);
    return buffer;
}

// Channel values as ReadPixel splits them, outside points included.
void ChannelsAt(const QImage& buffer, int x, int y, float rgb[3]) {
    if (x < 0 || y < 0 || x >= buffer.width() || y >= buffer.height()) {
        rgb[0] = 255, rgb[1] = 0, rgb[2] = 0;
        return;
    }
    const QRgb p = reinterpret_cast<const QRgb*>(buffer.constScanLine(y))[x];
    rgb[0] = float(qRed(p)), rgb[1] = float(qGreen(p)), rgb[2] = float(qBlue(p));
}

}  // namespace

void InvertColors(forms::PictureBox& s, forms::ProgressIndicator& progress) {
    const Bounds b = BeginScan(s, progress);
    ReadLastPoint(s, b, 0);
    if (b.W >= 0 && b.H >= 0) {
        PixelRed = 255 - PixelRed;
        PixelGreen = 255 - PixelGreen;
        PixelBlue = 255 - PixelBlue;
    }
    kernels::Invert(Pixels(s), b.W, b.H);
    s.Refresh();
    ReportColumns(progress, 0, b.W);
}

void ToGrayscale(forms::PictureBox& s, forms::ProgressIndicator& progress) {
    const Bounds b = BeginScan(s, progress);
    ReadLastPoint(s, b, 1);
    kernels::Grey(Pixels(s), b.W, b.H);
    s.Refresh();
    ReportColumns(progress, 1, b.W);
}

void ApplyFilter3x3(forms::PictureBox& s, forms::ProgressIndicator& progress) {
    const Bounds b = BeginScan(s, progress);
    const kernels::Coefficients k = {Coef11, Coef12, Coef13, Coef21, Coef22, Coef23, Coef31, Coef32, Coef33};
    QImage& buffer = Pixels(s);
    ReadLastPoint(s, b, 0);
    if (b.W - 1 >= 1 && b.H - 1 >= 1) {
        // The second pass computes (W - 1, H - 1) last and leaves its bytes
        // in the shared components; take them before anything is written.
        float v[3][9];
        for (int i = 0; i < 9; ++i) {
            float rgb[3];
            ChannelsAt(buffer, b.W - 2 + i % 3, b.H - 2 + i / 3, rgb);
            for (int c = 0; c < 3; ++c) v[c][i] = rgb[c];
        }
        PixelRed = kernels::SumToByte(kernels::FilterSum(k, v[0]));
        PixelGreen = kernels::SumToByte(kernels::FilterSum(k, v[1]));
        PixelBlue = kernels::SumToByte(kernels::FilterSum(k, v[2]));
    }
    kernels::Filter3x3(buffer, b.W, b.H, k);
    s.Refresh();
    ReportColumns(progress, 0, b.W);
    ReportColumns(progress, 1, b.W - 1);
}

void EmphasizeContours(forms::PictureBox& s, forms::ProgressIndicator& progress) {
    const Bounds b = BeginScan(s, progress);
    ReadLastPoint(s, b, 0);
    kernels::EmphasizeContours(Pixels(s), b.W, b.H);
    s.Refresh();
    ReportColumns(progress, 0, b.W);
    ReportColumns(progress, 1, b.W - 1);
}

void RecognizeContours(forms::PictureBox& s, forms::ProgressIndicator& progress) {
    const Bounds b = BeginScan(s, progress);
    ReadLastPoint(s, b, 0);
    kernels::RecognizeContours(Pixels(s), b.W, b.H, forms::PictureBox::ToRgb(s.ForeColor()));
    s.Refresh();
    ReportColumns(progress, 0, b.W);
    ReportColumns(progress, 1, b.W - 1);
}

}  // namespace Module1
