#pragma once
// Photograph-like landscapes drawn in code: sky with sun and clouds, ridged
// mountains, forested hills, a lake mirroring them, a grassy shore. They give
// the image operations gradients, fine texture and hard edges to work on.

#include <QColor>
#include <QImage>
#include <QSize>
#include <cstdint>

namespace artwork {

struct LandscapeStyle {
    uint32_t seed = 1;
    QColor skyTop, skyHorizon, sun, cloudLit, cloudShade;
    double sunX = 0.5, sunY = 0.3, sunRadius = 0.04;  // fractions of the width
    QColor mountain, hill, hillShadow, water;
    QColor light = Qt::white;  // the light on the trees and the near bank
    bool snow = false;
    double horizon = 0.55;  // water line, fraction of the height
    double shore = 0.8;     // where the near bank begins
    int pines = 40;
    bool cabin = true;
};

QImage PaintLandscape(QSize size, const LandscapeStyle& style);

}  // namespace artwork
