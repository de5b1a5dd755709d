#pragma once
// The windows' 32 x 32 icons and mouse pointers. The icons keep to a fixed
// palette as the originals did (256 or 16 colours); the pointers are drawn on
// a transparent ground and have their hot spot at the centre, (16, 16), which
// is where QCursor puts it when none is given.

#include <QImage>

namespace artwork {

QImage PaintPictureIcon();        // 256-colour palette: a framed landscape
QImage PaintProbePointer();       // 16 colours: a crosshair for the colour probe
QImage PaintCameraIcon();         // 16 colours: a camera
QImage PaintViewfinderPointer();  // 16 colours: viewfinder corners and a centre dot

}  // namespace artwork
