#pragma once
// JPEG decoding straight from libjpeg, for what Qt's reader does not give:
// scaling in the DCT by any eighth (3/8 as well as 1/2, 1/4, 1/8), pixels
// written straight into a Format_RGB32 image, and a file that ends early told
// apart from a whole one (libjpeg fills the missing rows with grey and only
// warns), while one that lacks only its end-of-image marker counts as whole.
// The file is read through a small buffer as the decoder goes, never
// held whole in memory.

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <memory>

namespace forms {

class JpegDecoder {
public:
    // Reads from the device's current position; the device must outlive this.
    explicit JpegDecoder(QIODevice* device);
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Reads the markers up to the first scan. False when the data is not a
    // JPEG that libjpeg can decode, or ends before its first scan.
    bool ReadHeader();
    // Size as stored, and the EXIF orientation (1..8; 1 when absent).
    QSize StoredSize() const;
    int Orientation() const { return orientation_; }

    // Bytes libjpeg holds for the whole picture's coefficients when it is
    // stored in several scans (progressive ones among them), whatever size
    // it is decoded to: every scan is read before the first row comes out.
    // 0 for a picture in one scan, which is decoded a few rows at a time.
    int64_t CoefficientBytes();

    // Size of the decoded image for a wanted size (stored orientation): the
    // smallest eighth of the stored size that is at least as large, or the
    // stored size when nothing smaller will do.
    QSize DecodedSize(QSize atLeast);

    // Decodes at DecodedSize(atLeast) into an opaque RGB32 image, stored
    // orientation. A null image when decoding fails or the data ends before
    // all of the scan data.
    QImage Decode(QSize atLeast);

private:
    struct State;
    std::unique_ptr<State> state_;
    int orientation_ = 1;
};

// The picture turned upright from its stored orientation (EXIF 1..8).
QImage Upright(const QImage& stored, int orientation);
// Whether an orientation turns the picture a quarter (swaps width and height).
inline bool SwapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }

}  // namespace forms
