#include <QString>

#include "forms/picture_file.h"
#include "forms/picturebox.h"
#include "module1.h"
#include "operations.h"

namespace Module1 {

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
    forms::PictureFile file(path);
    const forms::LoadedPicture loaded = file.Read();
    if (!loaded.ok()) {
        // Nothing has touched the surface yet: it keeps its picture and size.
        surface.SetAutoSize(0);
        return loaded.error;
    }
    surface.SetPicture(loaded.picture);

    const double b = double(surface.Width()) / double(surface.Height());
    if (surface.Height() > float(s.FirstBoxHeight) || surface.Width() > float(s.FirstBoxWidth)) {
        if (b <= s.FirstBoxAspect) {
            s.FittedWidth = s.FirstBoxHeight * b;
            s.FittedHeight = s.FirstBoxHeight;
        } else {
            s.FittedHeight = s.FirstBoxWidth / b;
            s.FittedWidth = s.FirstBoxWidth;
        }
        surface.PaintPicture(surface.GetPicture(), 0, 0, s.FittedWidth, s.FittedHeight, 0, 0,
                             surface.Width(), surface.Height());
        surface.SetHeight(float(s.FittedHeight));
        surface.SetWidth(float(s.FittedWidth));
    }
    surface.SetAutoSize(0);
    return {};
}

}  // namespace Module1
