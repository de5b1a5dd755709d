#pragma once
// Shrinking a picture by area averaging (a box filter with exact coverage):
// each output pixel is the mean of the source area it covers, fractional
// pixels at its edges counted by the part they cover. Nothing is skipped, so
// fine detail turns to its average instead of to grain or moire.

#include <QImage>
#include <QSize>

namespace forms {

// `source` shrunk to `size` (each side no larger than the source's and at
// least 1), as Format_RGB32. Weights are 12-bit fixed point per axis and sum
// exactly to one for every output pixel; each channel is rounded to nearest,
// within 1 of the exact mean. A source in another format is read as
// Format_RGB32 a band of rows at a time, never converted whole. Another size
// goes to QImage::scaled.
QImage AreaScaled(const QImage& source, QSize size);

}  // namespace forms
