#include <QString>

#include "forms/picture.h"
#include "forms/picturebox.h"
#include "module1.h"
#include "operations.h"

namespace Module1 {

QString LoadPictureFitted(forms::PictureBox& surface, const QString& path) {
    if (FitState.FirstBoxKnown == 0) {
        FitState.FirstBoxHeight = surface.Height();
        FitState.FirstBoxWidth = surface.Width();
        FitState.FirstBoxAspect = FitState.FirstBoxWidth / FitState.FirstBoxHeight;
        FitState.FirstBoxKnown = 1;
    }
    const forms::LoadedPicture loaded = forms::LoadPicture(path);
    if (!loaded.ok()) return loaded.error;
    surface.SetAutoSize(-1);
    surface.SetPicture(loaded.picture);
    surface.SetAutoSize(0);
    return {};
}

}  // namespace Module1
