/*
 * Connects pictures to the Qt clipboard through its MIME data: GetFormat reports which of the two
 * formats is present, GetData decodes the first one that yields an image, trying the Qt image
 * before the BMP bytes, and SetData publishes a picture in both.
 */
#include "forms/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "forms/error.h"

namespace forms::Clipboard {

namespace {
const QString kBmpMime = QStringLiteral("image/bmp");
}

int16_t GetFormat(int format) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return 0;
    // The answer follows the -1 true, 0 false convention of the declaration.
    if (format == vbCFBitmap) return data->hasImage() ? -1 : 0;
    if (format == vbCFDIB) return data->hasFormat(kBmpMime) ? -1 : 0;
    return 0;
}

Picture GetData() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return Picture();
    const bool bitmap = data->hasImage();
    const bool dib = data->hasFormat(kBmpMime);
    if (bitmap) {
        const QImage image = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32);
        if (!image.isNull()) return Picture(image);
    }
    if (dib) {
        const QImage image = QImage::fromData(data->data(kBmpMime), "BMP").convertToFormat(QImage::Format_RGB32);
        if (!image.isNull()) return Picture(image);
    }
    // A format was announced but neither decoded to an image, which differs from holding no
    // picture.
    if (bitmap || dib) throw Error(QStringLiteral("No se puede leer la imagen del portapapeles."));
    return Picture();
}

void SetData(const Picture& picture) {
    // The empty picture has no bitmap to give, so it announces neither format:
    // the clipboard then holds no picture.
    auto* data = new QMimeData;
    if (!picture.IsEmpty()) {
        data->setImageData(picture.Image());
        data->setData(kBmpMime, EncodeBmp24(picture.Image()));
    }
    // The clipboard takes ownership of data.
    QGuiApplication::clipboard()->setMimeData(data);
}

void Clear() { QGuiApplication::clipboard()->clear(); }

}  // namespace forms::Clipboard
