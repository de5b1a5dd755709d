#include <QString>
#include <cmath>

#include "forms/picture_file.h"
#include "forms/picturebox.h"
#include "module1.h"
#include "operations.h"

namespace Module1 {

// The surface ends up as if the picture had been assigned with auto-size on,
// drawn scaled from (0, 0, auto-sized width, height) to (0, 0, FittedWidth,
// FittedHeight) and cut to the fitted size. What differs is the road there:
// the fit is decided from the file's header, the surface never holds a
// full-size image when the result is fitted, and a picture shrunk by more
// than half (where the surface's scaled drawing averages areas onto whole
// pixels) is decoded straight to the drawn size, a JPEG reduced in the
// decoder. So a 6000 x 4000 photo never exists at full size in memory; the
// surface's picture is then the picture at the size it was decoded.
QString LoadPictureFitted(forms::PictureBox& surface, const QString& path) {
    FitStateVars& s = FitState;
    // The first-seen size is the surface as laid out, taken before anything is
    // loaded into it, even when this first file turns out to be unreadable.
    if (s.FirstBoxKnown == 0) {
        s.FirstBoxHeight = surface.Height();
        s.FirstBoxWidth = surface.Width();
        s.FirstBoxAspect = s.FirstBoxWidth / s.FirstBoxHeight;
        s.FirstBoxKnown = 1;
    }
    surface.SetAutoSize(-1);
    // Until the pixels are decoded nothing touches the surface, so a failure
    // leaves it with its picture, pixels and size.
    forms::PictureFile file(path);
    const QSize picture = file.Size();
    const float width = float(picture.width() + 2 * surface.Border());  // what auto-size gives
    const float height = float(picture.height() + 2 * surface.Border());
    if (!file.ok() || !(height > float(s.FirstBoxHeight) || width > float(s.FirstBoxWidth))) {
        const forms::LoadedPicture loaded = file.Read();
        if (loaded.ok()) surface.SetPicture(loaded.picture);
        surface.SetAutoSize(0);
        return loaded.error;
    }

    const double b = double(width) / double(height);
    if (b <= s.FirstBoxAspect) {
        s.FittedWidth = s.FirstBoxHeight * b;
        s.FittedHeight = s.FirstBoxHeight;
    } else {
        s.FittedHeight = s.FirstBoxWidth / b;
        s.FittedWidth = s.FirstBoxWidth;
    }
    // The source rectangle reaches past the picture by the border, so the
    // picture itself lands on this part of the fitted rectangle.
    const double drawnWidth = picture.width() * (s.FittedWidth / double(width));
    const double drawnHeight = picture.height() * (s.FittedHeight / double(height));
    const bool shrinksByMoreThanHalf = drawnWidth < picture.width() / 2.0 || drawnHeight < picture.height() / 2.0;
    const QSize drawn(std::max(1L, std::lrint(drawnWidth)), std::max(1L, std::lrint(drawnHeight)));

    const forms::LoadedPicture loaded = shrinksByMoreThanHalf ? file.Read(drawn) : file.Read();
    if (!loaded.ok()) {
        surface.SetAutoSize(0);
        return loaded.error;
    }
    // Cut to the fitted size first, so the persistent image never grows to
    // the picture's size; then lay the picture at (0, 0) as auto-size would
    // have and draw the fitted picture over it.
    surface.SetAutoSize(0);
    surface.SetHeight(float(s.FittedHeight));
    surface.SetWidth(float(s.FittedWidth));
    surface.SetPicture(loaded.picture);
    if (!shrinksByMoreThanHalf)
        surface.PaintPicture(loaded.picture, 0, 0, s.FittedWidth, s.FittedHeight, 0, 0, width, height);
    return {};
}

}  // namespace Module1
