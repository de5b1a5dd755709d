#pragma once
// The five whole-image operations and picture loading with fitting.
//
// Every operation is a column scan: width and height are read once and
// rounded to the 16-bit integers W and H (ties to even), the progress maximum
// is set once to W, columns x go outer and rows y inner with inclusive
// bounds, and the progress value is set to x after each column. Bounds come
// from the outer size, so the scan visits points outside the drawable area:
// reads there give -1 (red 255, green 0, blue 0) and writes do nothing.

#include <QString>

namespace forms {
class PictureBox;
class ProgressIndicator;
}  // namespace forms

namespace Module1 {

// Each channel c becomes 255 - c over x 0..W, y 0..H. Ends with PixelRed 0,
// PixelGreen 255, PixelBlue 255 (the inverse of the outside read at (W, H)).
void InvertColors(forms::PictureBox& surface, forms::ProgressIndicator& progress);

// Every pixel over x 1..W, y 1..H becomes grey g = nearest((70 R + 150 G +
// 29 B) / 255); column 0 and row 0 are never visited. White gives 249.
void ToGrayscale(forms::PictureBox& surface, forms::ProgressIndicator& progress);

// 3x3 filter with Coef11..Coef33 over a copy of the surface; see the
// implementation for the exact single-precision order of summation.
void ApplyFilter3x3(forms::PictureBox& surface, forms::ProgressIndicator& progress);

// Contour emphasis: d = 2 (|c - left| + |c - up|) on grey levels, drawn as
// grey min(d, 255).
void EmphasizeContours(forms::PictureBox& surface, forms::ProgressIndicator& progress);

// Contour recognition: the foreground colour where a grey level differs from
// the left or upper neighbour by more than 20, white elsewhere.
void RecognizeContours(forms::PictureBox& surface, forms::ProgressIndicator& progress);

// Loads a JPEG or BMP file into the surface, fitted into the first-seen size
// when larger. Returns an empty string on success, otherwise the reason in
// Spanish; on failure the surface keeps its picture, pixels and size.
QString LoadPictureFitted(forms::PictureBox& surface, const QString& path);

}  // namespace Module1
