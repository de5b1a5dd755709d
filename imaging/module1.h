#pragma once
// Module1: the variables the windows share, the colour model, and reading one
// pixel of a picture surface into the shared colour components.

#include <QString>
#include <cmath>
#include <cstdint>

namespace forms {
class PictureBox;
}

namespace Module1 {

// What LoadPictureFitted keeps from one load to the next: the surface's size
// at the first call (the first-seen size) and the last fit.
struct FitStateVars {
    double FirstBoxWidth = 0;
    double FirstBoxHeight = 0;
    int16_t FirstBoxKnown = 0;
    double FirstBoxAspect = 0;
    double FittedWidth = 0;
    double FittedHeight = 0;
};

// Shared variables: zero (text: empty) when the program starts.
inline QString ImagePath;
inline int16_t CaptureAccepted = 0;  // -1 true, 0 false
inline int16_t FilterAccepted = 0;   // -1 true, 0 false
inline float Coef11 = 0, Coef12 = 0, Coef13 = 0;
inline float Coef21 = 0, Coef22 = 0, Coef23 = 0;
inline float Coef31 = 0, Coef32 = 0, Coef33 = 0;
inline int32_t PixelColor = 0;
inline uint8_t PixelRed = 0, PixelGreen = 0, PixelBlue = 0;
inline FitStateVars FitState;

// The hand-off file the camera window writes and the main window loads:
// Imagen.bmp in the application folder.
QString HandOffPath();

// Puts every shared variable back to its start value (program start).
void ResetSharedState();

// The colour at (x, y) of the surface goes to PixelColor (-1 outside the
// drawable area) and its bytes to PixelRed, PixelGreen and PixelBlue: the low
// 8 bits of c, c div 256 and c div 65536, div truncating toward zero, so -1
// gives red 255, green 0, blue 0.
void ReadPixel(forms::PictureBox& surface, const int16_t& x, const int16_t& y);

// Splits a colour exactly as ReadPixel does.
inline void SplitColor(int32_t c, uint8_t& red, uint8_t& green, uint8_t& blue) {
    red = uint8_t(c & 255);
    green = uint8_t((c / 256) & 255);
    blue = uint8_t((c / 65536) & 255);
}

// red + 256 * green + 65536 * blue, a component above 255 counting as 255.
// No caller passes a negative component.
constexpr int32_t ComposeColor(int red, int green, int blue) {
    auto clamp = [](int v) { return v > 255 ? 255 : v; };
    return clamp(red) + 256 * clamp(green) + 65536 * clamp(blue);
}

// Conversions to integers: nearest value, ties to the even one.
inline int16_t ToInt16(double v) { return int16_t(std::nearbyint(v)); }
inline uint8_t ToByte(double v) { return uint8_t(std::nearbyint(v)); }

}  // namespace Module1
