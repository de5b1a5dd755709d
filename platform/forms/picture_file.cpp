#include "forms/picture_file.h"

#include <QFileInfo>
#include <QtEndian>
#include <cstring>

namespace forms {

namespace {

using namespace picture_errors;

// Bytes the decoder may allocate for one picture: Qt's reader limit, which
// guards against headers that claim absurd sizes.
int64_t AllocationLimit() {
    const int mb = QImageReader::allocationLimit();
    return mb > 0 ? int64_t(mb) << 20 : int64_t(1) << 31;
}

bool FitsTheDecoder(int64_t width, int64_t height) { return width * height * 4 <= AllocationLimit(); }

// Walks a JPEG stream from SOI: marker segments are skipped by their length,
// the entropy-coded data of each scan up to the next marker that is neither a
// stuffed 0xFF00 nor a restart marker. The file is whole when the walk meets
// EOI. (libjpeg decodes a cut-short file without an error, filling the rest
// with grey; this catches it.)
bool JpegReachesEnd(const uchar* p, qint64 n) {
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
    qint64 i = 2;
    for (;;) {
        while (i < n && p[i] != 0xFF) ++i;
        while (i < n && p[i] == 0xFF) ++i;
        if (i >= n) return false;
        const uchar marker = p[i++];
        if (marker == 0xD9) return true;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (i + 2 > n) return false;
        const qint64 length = (qint64(p[i]) << 8) | p[i + 1];
        if (length < 2 || i + length > n) return false;
        i += length;
        if (marker != 0xDA) continue;
        for (;;) {
            const void* ff = i < n ? std::memchr(p + i, 0xFF, size_t(n - i)) : nullptr;
            if (!ff) return false;
            i = static_cast<const uchar*>(ff) - p;
            qint64 j = i + 1;
            while (j < n && p[j] == 0xFF) ++j;
            if (j >= n) return false;
            if (p[j] != 0x00 && !(p[j] >= 0xD0 && p[j] <= 0xD7)) break;  // a real marker at i
            i = j + 1;
        }
    }
}

// Checks a BMP header against the file: the pixel data it announces must be
// present, and its size must fit the decoder. Empty when fine.
QString CheckBmp(const uchar* p, qint64 n) {
    if (n < 26) return kDamaged;
    const uint32_t offset = qFromLittleEndian<uint32_t>(p + 10);
    const uint32_t headerSize = qFromLittleEndian<uint32_t>(p + 14);
    int64_t width, height, bits, compression = 0, imageSize = 0;
    if (headerSize == 12) {
        width = qFromLittleEndian<uint16_t>(p + 18);
        height = qFromLittleEndian<uint16_t>(p + 20);
        bits = qFromLittleEndian<uint16_t>(p + 24);
    } else {
        if (n < 38) return kDamaged;
        width = qFromLittleEndian<int32_t>(p + 18);
        height = qFromLittleEndian<int32_t>(p + 22);
        bits = qFromLittleEndian<uint16_t>(p + 28);
        compression = qFromLittleEndian<uint32_t>(p + 30);
        imageSize = qFromLittleEndian<uint32_t>(p + 34);
    }
    height = height < 0 ? -height : height;
    if (width <= 0 || height <= 0) return kDamaged;
    if (!FitsTheDecoder(width, height)) return kTooLarge;
    // Run-length data (1, 2) has no fixed size: only its announced size counts.
    const bool runLength = compression == 1 || compression == 2;
    const int64_t data = runLength ? imageSize : (width * bits + 31) / 32 * 4 * height;
    if (int64_t(offset) + data > n) return kDamaged;
    return {};
}

}  // namespace

PictureFile::PictureFile(const QString& path) : file_(path) { error_ = Check(); }

QString PictureFile::Check() {
    if (file_.fileName().isEmpty()) return kNoPath;
    const QFileInfo info(file_.fileName());
    if (!info.exists()) return kMissing;
    if (!info.isFile() || !file_.open(QIODevice::ReadOnly)) return kUnreadable;
    const qint64 n = file_.size();
    if (n == 0) return kNotAnImage;
    const uchar* bytes = file_.map(0, n);
    if (!bytes) return kUnreadable;
    buffer_.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(n)));
    buffer_.open(QIODevice::ReadOnly);

    reader_.setDevice(&buffer_);
    reader_.setDecideFormatFromContent(true);
    reader_.setAutoTransform(true);  // photos carry their orientation in EXIF
    format_ = reader_.format();
    if (format_ == "bmp") {
        if (QString e = CheckBmp(bytes, n); !e.isEmpty()) return e;
    } else if (format_ == "jpeg") {
        if (!JpegReachesEnd(bytes, n)) return kDamaged;
    } else {
        return kNotAnImage;
    }
    stored_ = reader_.size();
    if (!stored_.isValid() || stored_.isEmpty()) return kDamaged;
    swapsAxes_ = reader_.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    shown_ = swapsAxes_ ? stored_.transposed() : stored_;
    return {};
}

LoadedPicture PictureFile::Read(QSize size) {
    if (!ok()) return {Picture(), error_};
    const bool scaled = size.isValid() && !size.isEmpty() && size != shown_;
    QSize decode = shown_;
    if (scaled && format_ == "jpeg") {
        // The JPEG decoder scales in the stored orientation, before turning.
        reader_.setScaledSize(swapsAxes_ ? size.transposed() : size);
        decode = size;
    }
    if (!FitsTheDecoder(decode.width(), decode.height())) return {Picture(), kTooLarge};
    QImage image = reader_.read();
    if (image.isNull()) return {Picture(), kDamaged};
    if (scaled && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {Picture(image.convertToFormat(QImage::Format_RGB32)), {}};
}

}  // namespace forms
