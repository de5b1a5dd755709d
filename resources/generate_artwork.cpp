// Draws the program's own pictures, icons and pointers and writes them into
// the folder given as its one argument, in the layout of the resource paths
// (form1/..., camara/...). The build runs it and compiles the results in; no
// generated picture is kept in the repository.
//
// Everything is drawn from fixed seeds without fonts or a display, so two
// runs write the same bytes.

#include "artwork/emblems.h"
#include "artwork/icons.h"
#include "artwork/landscape.h"
#include "forms/picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <cstdio>
#include <functional>

namespace {

using artwork::LandscapeStyle;

// The working surface's start picture: a lake below snowy mountains on a
// clear afternoon.
LandscapeStyle Afternoon() {
    LandscapeStyle s;
    s.seed = 3;
    s.skyTop = QColor(40, 90, 170);
    s.skyHorizon = QColor(245, 200, 150);
    s.sun = QColor(255, 210, 120);
    s.cloudLit = QColor(255, 240, 225);
    s.cloudShade = QColor(120, 120, 150);
    s.sunX = 0.68;
    s.sunY = 0.25;
    s.sunRadius = 0.035;
    s.mountain = QColor(95, 100, 130);
    s.hill = QColor(70, 110, 50);
    s.hillShadow = QColor(20, 45, 25);
    s.water = QColor(30, 70, 110);
    s.snow = true;
    s.horizon = 0.56;
    s.shore = 0.8;
    s.pines = 45;
    return s;
}

// The camera window's start still: the same kind of place at dusk.
LandscapeStyle Dusk() {
    LandscapeStyle s;
    s.seed = 17;
    s.skyTop = QColor(38, 30, 92);
    s.skyHorizon = QColor(250, 150, 110);
    s.sun = QColor(255, 140, 60);
    s.cloudLit = QColor(255, 190, 160);
    s.cloudShade = QColor(90, 60, 110);
    s.sunX = 0.3;
    s.sunY = 0.42;
    s.sunRadius = 0.05;
    s.mountain = QColor(90, 70, 110);
    s.hill = QColor(48, 66, 44);
    s.hillShadow = QColor(18, 24, 28);
    s.water = QColor(40, 40, 90);
    s.snow = true;
    s.horizon = 0.6;
    s.shore = 0.84;
    s.light = QColor(190, 140, 120);
    s.pines = 30;
    s.cabin = false;
    return s;
}

enum class Format { Jpeg, Bmp24, Png };

struct Output {
    const char* path;  // below the output folder, as in the resource path
    Format format;
    std::function<QImage()> paint;
};

bool Write(const QString& path, Format format, const QImage& image) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (format == Format::Bmp24) {
        QFile file(path);
        const QByteArray bytes = forms::EncodeBmp24(image);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    QImageWriter writer(path, format == Format::Jpeg ? "jpeg" : "png");
    if (format == Format::Jpeg) writer.setQuality(90);
    if (writer.write(image)) return true;
    std::fprintf(stderr, "generate_artwork: %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_artwork <output folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const Output outputs[] = {
        {"form1/background.jpg", Format::Jpeg, [] { return artwork::PaintLensEmblem({139, 139}); }},
        {"form1/picture1.jpg", Format::Jpeg, [] { return artwork::PaintLandscape({707, 715}, Afternoon()); }},
        {"form1/ole2.bmp", Format::Bmp24, [] { return artwork::PaintChildDrawing({200, 213}); }},
        {"form1/icon.png", Format::Png, [] { return artwork::PaintPictureIcon(); }},
        {"form1/pointer.png", Format::Png, [] { return artwork::PaintProbePointer(); }},
        {"camara/background.jpg", Format::Jpeg, [] { return artwork::PaintBokeh({640, 480}); }},
        {"camara/still.bmp", Format::Bmp24, [] { return artwork::PaintLandscape({613, 589}, Dusk()); }},
        {"camara/command3.jpg", Format::Jpeg, [] { return artwork::PaintCameraButton({115, 58}); }},
        {"camara/nuevo_disabled.bmp", Format::Bmp24, [] { return artwork::PaintDisabledStart({320, 240}); }},
        {"camara/icon.png", Format::Png, [] { return artwork::PaintCameraIcon(); }},
        {"camara/pointer.png", Format::Png, [] { return artwork::PaintViewfinderPointer(); }},
    };
    for (const Output& out : outputs)
        if (!Write(root + QLatin1Char('/') + QLatin1String(out.path), out.format, out.paint())) return 1;
    return 0;
}
