/*
 * Gives the hand-off file's path, puts every shared variable back to its start value, and reads
 * one surface pixel into PixelColor and its split components.
 */
#include "module1.h"

#include "forms/formarea.h"
#include "forms/picturebox.h"

namespace Module1 {

QString HandOffPath() { return forms::ApplicationFolder() + QStringLiteral("/Imagen.bmp"); }

void ResetSharedState() {
    ImagePath.clear();
    CaptureAccepted = 0;
    FilterAccepted = 0;
    Coef11 = Coef12 = Coef13 = 0;
    Coef21 = Coef22 = Coef23 = 0;
    Coef31 = Coef32 = Coef33 = 0;
    PixelColor = 0;
    PixelRed = PixelGreen = PixelBlue = 0;
    // Clearing FitState also zeroes FirstBoxKnown, so the next LoadPictureFitted takes the
    // first-seen size again.
    FitState = {};
}

void ReadPixel(forms::PictureBox& surface, const int16_t& x, const int16_t& y) {
    PixelColor = surface.Point(float(x), float(y));
    SplitColor(PixelColor, PixelRed, PixelGreen, PixelBlue);
}

}  // namespace Module1
