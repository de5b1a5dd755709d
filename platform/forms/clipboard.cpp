#include "forms/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace forms::Clipboard {

namespace {
const QString kBmpMime = QStringLiteral("image/bmp");
}

int16_t GetFormat(int format) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return 0;
    if (format == vbCFBitmap) return data->hasImage() ? -1 : 0;
    if (format == vbCFDIB) return data->hasFormat(kBmpMime) ? -1 : 0;
    return 0;
}

Picture GetData() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return Picture();
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull()) return Picture(image.convertToFormat(QImage::Format_RGB32));
    }
    if (data->hasFormat(kBmpMime)) {
        const QImage image = QImage::fromData(data->data(kBmpMime), "BMP");
        if (!image.isNull()) return Picture(image.convertToFormat(QImage::Format_RGB32));
    }
    return Picture();
}

void SetData(const Picture& picture) {
    auto* data = new QMimeData;
    data->setImageData(picture.Image());
    if (!picture.IsEmpty()) data->setData(kBmpMime, EncodeBmp24(picture.Image()));
    QGuiApplication::clipboard()->setMimeData(data);
}

void Clear() { QGuiApplication::clipboard()->clear(); }

}  // namespace forms::Clipboard
