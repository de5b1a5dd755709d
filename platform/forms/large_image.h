#pragma once
// Allocating the big images of the picture surface and the decoders, and the
// limit on their size.

#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <climits>
#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace forms {

// Bytes a decoder may allocate for one picture: Qt's reader limit, which
// guards against headers that claim absurd sizes.
inline int64_t DecodeLimit() {
    const int mb = QImageReader::allocationLimit();
    return mb > 0 ? int64_t(mb) << 20 : int64_t(1) << 31;
}

// Bytes a picture may decode to when its file holds every one of its pixels
// at a bit or more: eight times DecodeLimit(), and never more than 1 GiB (a
// 16384 x 16384 picture at four bytes a pixel; Qt's default limit of 128 MB
// gives exactly that). Such a header cannot claim a size its file does not
// back, so it may claim more; a lowered limit (the fuzzers') lowers this too.
inline int64_t WholeDataDecodeLimit() { return std::min(8 * DecodeLimit(), int64_t(1) << 30); }

// Whether a picture of this size, four bytes a pixel, fits `limit`. Divided
// rather than multiplied: a header may claim sides whose product overflows.
inline bool FitsTheDecoder(int64_t width, int64_t height, int64_t limit = DecodeLimit()) {
    return width <= 0 || height <= 0 || width <= limit / 4 / height;
}

// Qt's readers refuse to allocate an image past QImageReader::allocationLimit(),
// a setting of the whole process. This lifts it, while it lives, just enough
// for `bytes` (never lowering it, nor setting one where there is none), and
// then puts it back; the caller has checked that `bytes` may be decoded.
// Pictures are only decoded on the main thread, so no other reader runs under
// the raised limit.
class RaisedDecodeLimit {
public:
    explicit RaisedDecodeLimit(int64_t bytes) : saved_(QImageReader::allocationLimit()) {
        const int64_t mb = (bytes + (int64_t(1) << 20) - 1) >> 20;
        if (saved_ > 0 && mb > saved_) QImageReader::setAllocationLimit(int(std::min<int64_t>(mb, INT_MAX)));
    }
    ~RaisedDecodeLimit() { QImageReader::setAllocationLimit(saved_); }
    RaisedDecodeLimit(const RaisedDecodeLimit&) = delete;
    RaisedDecodeLimit& operator=(const RaisedDecodeLimit&) = delete;

private:
    const int saved_;
};

// A new image, uninitialised. A big one is written once right after it is
// allocated (decoded into, filled); where the kernel gives transparent huge
// pages on request, ask for them: a 100 MB image then costs some fifty page
// faults instead of 25,000, and giving it back is as quick. On a virtual
// machine those faults are most of the cost of a full-size decode.
inline QImage NewLargeImage(QSize size, QImage::Format format) {
    QImage image(size, format);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    if (!image.isNull() && image.sizeInBytes() >= 4 * qsizetype(kHuge)) {
        const auto start = uintptr_t(image.bits());
        const uintptr_t begin = (start + kHuge - 1) & ~(kHuge - 1);
        const uintptr_t end = (start + uintptr_t(image.sizeInBytes())) & ~(kHuge - 1);
        if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#endif
    return image;
}

}  // namespace forms
