/*
 * Gives each non-null picture its own handle, loads pictures through PictureFile, and saves one by
 * encoding it as a 24-bit BMP that WriteFileAtomically writes. An empty path loads as the empty
 * picture, and an empty picture is refused before any encoding.
 */
#include "forms/picture.h"

#include "forms/atomic_file.h"
#include "forms/picture_file.h"

#include <QtEndian>
#include <atomic>

namespace forms {

namespace {
uint32_t NextHandle() {
    // Handles are never reused within a run; 0 stays reserved for "empty".
    static std::atomic<uint32_t> next{0x1000};
    return next.fetch_add(1);
}

void Put16(char* p, uint16_t v) { qToLittleEndian(v, p); }
void Put32(char* p, uint32_t v) { qToLittleEndian(v, p); }
}  // namespace

Picture::Picture(QImage image) : image_(std::move(image)) {
    // A null image keeps handle 0, so it makes the empty picture.
    if (!image_.isNull()) handle_ = NextHandle();
}

LoadedPicture LoadPicture(const QString& path) {
    if (path.isEmpty()) return {Picture(), {}};
    return PictureFile(path).Read();
}

QByteArray EncodeBmp24(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes, rounded up to 16.
    const int rowBytes = (w * 3 + 3) & ~3;
    const uint32_t dataSize = uint32_t(rowBytes) * uint32_t(h);
    // The 14-byte file header plus the 40-byte info header; fields left zero mean no compression
    // and no colour table.
    QByteArray out(int(54 + dataSize), '\0');
    char* p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, 54 + dataSize);
    Put32(p + 10, 54);
    Put32(p + 14, 40);
    Put32(p + 18, uint32_t(w));
    Put32(p + 22, uint32_t(h));
    Put16(p + 26, 1);
    Put16(p + 28, 24);
    Put32(p + 34, dataSize);
    Put32(p + 38, 3780);  // 96 dpi
    Put32(p + 42, 3780);
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Source row y lands at row h-1-y, since BMP rows run bottom-up.
        auto* dst = reinterpret_cast<uint8_t*>(p + 54 + size_t(h - 1 - y) * rowBytes);
        for (int x = 0; x < w; ++x) {
            // Each pixel is stored blue, green, red.
            dst[3 * x + 0] = uint8_t(qBlue(src[x]));
            dst[3 * x + 1] = uint8_t(qGreen(src[x]));
            dst[3 * x + 2] = uint8_t(qRed(src[x]));
        }
    }
    return out;
}

QString SavePicture(const Picture& picture, const QString& path) {
    if (picture.IsEmpty()) return QStringLiteral("No hay imagen que guardar.");
    return WriteFileAtomically(path, EncodeBmp24(picture.Image()));
}

}  // namespace forms
