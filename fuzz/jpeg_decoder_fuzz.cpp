// Fuzzes the JPEG decoder on its own: the header, then a decode at each
// eighth of the stored size that fits the decode limit, each turned upright.
#include <QBuffer>

#include "forms/jpeg_decoder.h"
#include "forms/large_image.h"
#include "fuzz_limits.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zelmor_fuzz::LimitDecoding();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // A decoder decodes once, so each scale gets a fresh one over the same bytes.
    for (int eighths = 1; eighths <= 8; ++eighths) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        forms::JpegDecoder decoder(&buffer);
        if (!decoder.ReadHeader()) return 0;
        const QSize stored = decoder.StoredSize();
        FUZZ_EXPECT(stored.isValid() && !stored.isEmpty());
        // The loader refuses, as too large, what needs more than the limit.
        if (decoder.CoefficientBytes() > forms::DecodeLimit()) return 0;
        const int orientation = decoder.Orientation();
        FUZZ_EXPECT(orientation >= 1 && orientation <= 8);
        // Asking for the stored size times eighths/8, rounded up as the
        // decoder rounds, must give exactly that size.
        const QSize wanted((stored.width() * eighths + 7) / 8, (stored.height() * eighths + 7) / 8);
        const QSize decoded = decoder.DecodedSize(wanted);
        FUZZ_EXPECT(decoded == wanted);
        if (!forms::FitsTheDecoder(decoded.width(), decoded.height())) continue;
        const QImage image = decoder.Decode(wanted);
        if (image.isNull()) continue;
        FUZZ_EXPECT(image.size() == decoded && image.format() == QImage::Format_RGB32);
        const QImage upright = forms::Upright(image, orientation);
        FUZZ_EXPECT(upright.size() == (forms::SwapsAxes(orientation) ? decoded.transposed() : decoded));
    }
    return 0;
}
