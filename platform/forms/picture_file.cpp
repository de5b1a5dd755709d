#include "forms/picture_file.h"

#include "forms/area_scale.h"
#include "forms/large_image.h"

#include <QFileInfo>
#include <QtEndian>

namespace forms {

namespace {

using namespace picture_errors;

// What a BMP may decode to, four bytes a pixel. Pixels stored in rows of a
// fixed size at a bit or more each must all be in the file (CheckBmp makes
// sure), so their header cannot claim a size the file does not back.
// Run-length data (compression 1, 2) can claim any size in a few bytes, so
// the decoder's guard holds it.
int64_t BmpDecodeLimit(bool holdsItsPixels) { return holdsItsPixels ? WholeDataDecodeLimit() : DecodeLimit(); }

}  // namespace

PictureFile::PictureFile(const QString& path) : file_(path) { error_ = Check(); }

QString PictureFile::Check() {
    if (file_.fileName().isEmpty()) return kNoPath;
    const QFileInfo info(file_.fileName());
    if (!info.exists()) return kMissing;
    if (!info.isFile() || !file_.open(QIODevice::ReadOnly)) return kUnreadable;
    const qint64 n = file_.size();
    if (n == 0) return kNotAnImage;
    const QByteArray header = file_.peek(64);
    reader_.setDevice(&file_);
    reader_.setDecideFormatFromContent(true);
    format_ = reader_.format();
    file_.seek(0);
    if (format_ == "jpeg") {
        jpeg_ = std::make_unique<JpegDecoder>(&file_);
        if (!jpeg_->ReadHeader()) return kDamaged;
        if (jpeg_->CoefficientBytes() > DecodeLimit()) return kTooLarge;
        stored_ = jpeg_->StoredSize();
        orientation_ = jpeg_->Orientation();
    } else if (format_ == "bmp") {
        if (QString e = CheckBmp(header, n); !e.isEmpty()) return e;
    } else {
        return kNotAnImage;
    }
    if (!stored_.isValid() || stored_.isEmpty()) return kDamaged;
    shown_ = SwapsAxes(orientation_) ? stored_.transposed() : stored_;
    return {};
}

// The picture's size is taken from the header rather than from Qt's reader,
// which gives a top-down picture (stored with a negative height) a negative
// height although it reads it right.
QString PictureFile::CheckBmp(const QByteArray& header, qint64 n) {
    const auto* p = reinterpret_cast<const uchar*>(header.constData());
    const qint64 available = header.size();
    if (available < 26) return kDamaged;
    const uint32_t offset = qFromLittleEndian<uint32_t>(p + 10);
    const uint32_t headerSize = qFromLittleEndian<uint32_t>(p + 14);
    int64_t width, height, bits, compression = 0, imageSize = 0;
    if (headerSize == 12) {
        width = qFromLittleEndian<uint16_t>(p + 18);
        height = qFromLittleEndian<uint16_t>(p + 20);
        bits = qFromLittleEndian<uint16_t>(p + 24);
    } else {
        if (available < 38) return kDamaged;
        width = qFromLittleEndian<int32_t>(p + 18);
        height = qFromLittleEndian<int32_t>(p + 22);
        bits = qFromLittleEndian<uint16_t>(p + 28);
        compression = qFromLittleEndian<uint32_t>(p + 30);
        imageSize = qFromLittleEndian<uint32_t>(p + 34);
    }
    height = height < 0 ? -height : height;
    if (width <= 0 || height <= 0) return kDamaged;
    // Run-length data has no fixed size: only its announced size counts.
    const bool runLength = compression == 1 || compression == 2;
    bmpHoldsItsPixels_ = !runLength && bits >= 1;
    if (!FitsTheDecoder(width, height, BmpDecodeLimit(bmpHoldsItsPixels_))) return kTooLarge;
    const int64_t data = runLength ? imageSize : (width * bits + 31) / 32 * 4 * height;
    if (int64_t(offset) + data > n) return kDamaged;
    stored_ = QSize(int(width), int(height));
    bmpBits_ = int(bits);
    return {};
}

LoadedPicture PictureFile::Read(QSize size) {
    if (!ok()) return {Picture(), error_};
    const bool scaled = size.isValid() && !size.isEmpty() && size != shown_;
    // Decoding and scaling happen in the stored orientation, turning last.
    const QSize target = !scaled ? stored_ : SwapsAxes(orientation_) ? size.transposed() : size;
    QImage image;
    if (jpeg_) {
        const QSize decoded = jpeg_->DecodedSize(scaled ? target : QSize());
        if (!FitsTheDecoder(decoded.width(), decoded.height())) return {Picture(), kTooLarge};
        image = jpeg_->Decode(scaled ? target : QSize());
    } else {
        if (!FitsTheDecoder(stored_.width(), stored_.height(), BmpDecodeLimit(bmpHoldsItsPixels_)))
            return {Picture(), kTooLarge};
        // Qt's reader decodes into the image it is handed when that has the
        // size and format it needs. A 24-bit picture always decodes to
        // Format_RGB32, so a big one gets an image that is quick to fill
        // (NewLargeImage); the others are small for their size, or rare.
        if (bmpBits_ == 24) image = NewLargeImage(stored_, QImage::Format_RGB32);
        const RaisedDecodeLimit raised(4 * int64_t(stored_.width()) * stored_.height());
        if (!reader_.read(&image)) image = QImage();
    }
    if (image.isNull()) return {Picture(), kDamaged};
    if (image.size() != target) image = AreaScaled(image, target);
    image = Upright(image, orientation_);
    return {Picture(std::move(image).convertToFormat(QImage::Format_RGB32)), {}};
}

}  // namespace forms
