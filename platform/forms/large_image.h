#pragma once
// Allocating the big images of the picture surface and the decoders, and the
// limit on their size.

#include <QImage>
#include <QImageReader>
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

// Whether a picture of this size, four bytes a pixel, fits DecodeLimit().
// Divided rather than multiplied: a header may claim sides whose product
// overflows.
inline bool FitsTheDecoder(int64_t width, int64_t height) {
    return width <= 0 || height <= 0 || width <= DecodeLimit() / 4 / height;
}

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
