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
// 29 B) / 255); column 0 and row 0 are never visited. White gives 249. Ends
// with the shared variables holding the outside read at (W, H).
void ToGrayscale(forms::PictureBox& surface, forms::ProgressIndicator& progress);

// 3x3 filter with Coef11..Coef33 (row, column; Coef22 weighs the pixel
// itself) over a copy of x 0..W, y 0..H taken first, outside points copied as
// red 255, green 0, blue 0. Each interior pixel x 1..W-1, y 1..H-1 and each
// channel gets s = k11 v(x-1,y-1) + k12 v(x,y-1) + ... + k33 v(x+1,y+1),
// summed in that order with every product and partial sum rounded to single
// precision; s < 0 gives 0, s > 255 gives 255, a NaN sum 0, otherwise the
// nearest byte, ties to even. Ends with the shared components holding the
// result at (W-1, H-1), or the outside read at (W, H) when there is no
// interior; PixelColor holds the read at (W, H).
void ApplyFilter3x3(forms::PictureBox& surface, forms::ProgressIndicator& progress);

// Both contour operations copy the grey level nearest((70 R + 150 G + 29 B) /
// 255) of x 0..W, y 0..H first (70 outside), then compare each interior pixel
// with its left and upper neighbours in that copy. They end with the shared
// variables holding the outside read at (W, H).
//
// Contour emphasis: d = 2 (|c - left| + |c - up|), drawn as grey min(d, 255).
void EmphasizeContours(forms::PictureBox& surface, forms::ProgressIndicator& progress);

// Contour recognition: the surface's foreground colour where the grey level
// differs from the left or upper neighbour's by more than 20, white elsewhere.
void RecognizeContours(forms::PictureBox& surface, forms::ProgressIndicator& progress);

// Loads a JPEG or BMP file into the surface, fitted into the first-seen size
// when larger. Returns an empty string on success, otherwise the reason in
// Spanish; on failure the surface keeps its picture, pixels and size.
QString LoadPictureFitted(forms::PictureBox& surface, const QString& path);

}  // namespace Module1
