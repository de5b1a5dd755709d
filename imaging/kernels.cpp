#include "kernels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The row loops are built three times: for the baseline, for AVX2 and for
// AVX-512 (x86-64-v4), each with vectors as wide as its registers; the widest
// the CPU has is picked at the first call. No build is for the machine it
// was compiled on. The wider builds use GCC's target pragmas; a clang build
// (the fuzzers') has the baseline only.

namespace Module1::kernels {

#define ZELMOR_VECTOR_BYTES 16
namespace baseline {
#include "kernel_rows.inc"
}  // namespace baseline

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZELMOR_X86_LEVELS 1
#pragma GCC push_options
#pragma GCC target("avx2")
#undef ZELMOR_VECTOR_BYTES
#define ZELMOR_VECTOR_BYTES 32
namespace avx2 {
#include "kernel_rows.inc"
}  // namespace avx2
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("arch=x86-64-v4,prefer-vector-width=512")
#undef ZELMOR_VECTOR_BYTES
#define ZELMOR_VECTOR_BYTES 64
namespace avx512 {
#include "kernel_rows.inc"
}  // namespace avx512
#pragma GCC pop_options
#endif

namespace {

struct RowLoops {
    decltype(&baseline::InvertRow) InvertRow;
    decltype(&baseline::GreyRow) GreyRow;
    decltype(&baseline::GreyLevelsOfRow) GreyLevelsOfRow;
    decltype(&baseline::EmphasizeRow) EmphasizeRow;
    decltype(&baseline::RecognizeRow) RecognizeRow;
    decltype(&baseline::LoadFilterRow) LoadFilterRow;
    decltype(&baseline::FilterSpan) FilterSpan;
};

#define ZELMOR_ROW_LOOPS(ns)                                                                     \
    RowLoops {                                                                                   \
        ns::InvertRow, ns::GreyRow, ns::GreyLevelsOfRow, ns::EmphasizeRow, ns::RecognizeRow,     \
            ns::LoadFilterRow, ns::FilterSpan                                                    \
    }

const RowLoops* LoopsFor(VectorLevel level) {
    static const RowLoops base = ZELMOR_ROW_LOOPS(baseline);
#ifdef ZELMOR_X86_LEVELS
    static const RowLoops wide = ZELMOR_ROW_LOOPS(avx2);
    // Inversion is a memory-bound XOR: 512-bit vectors gain nothing there and
    // measured slower than 256-bit ones, so the widest set keeps AVX2's.
    static const RowLoops widest = [] {
        RowLoops loops = ZELMOR_ROW_LOOPS(avx512);
        loops.InvertRow = avx2::InvertRow;
        return loops;
    }();
    if (level == VectorLevel::Avx512) return __builtin_cpu_supports("x86-64-v4") ? &widest : nullptr;
    if (level == VectorLevel::Avx2) return __builtin_cpu_supports("avx2") ? &wide : nullptr;
#else
    if (level != VectorLevel::Baseline) return nullptr;
#endif
    return &base;
}

const RowLoops* active = nullptr;

const RowLoops& Loops() {
    if (!active) UseVectorLevel(BestVectorLevel());
    return *active;
}

// The buffer's rows, found once: the first scanLine() gives the buffer its
// own copy if it shares one with a picture taken from the surface, and later
// rows lie a fixed stride on.
class Rows {
public:
    explicit Rows(QImage& buffer)
        : base_(buffer.height() > 0 ? buffer.scanLine(0) : nullptr), stride_(buffer.bytesPerLine()),
          contiguous_(stride_ == 4 * qsizetype(buffer.width())) {}
    uint8_t* Bytes(int y) const { return base_ + y * stride_; }
    uint32_t* operator[](int y) const { return reinterpret_cast<uint32_t*>(Bytes(y)); }
    // Whether whole rows follow one another with no padding between them.
    bool Contiguous() const { return contiguous_; }

private:
    uint8_t* base_;
    qsizetype stride_;
    bool contiguous_;
};

}  // namespace

VectorLevel BestVectorLevel() {
    for (VectorLevel level : {VectorLevel::Avx512, VectorLevel::Avx2})
        if (LoopsFor(level)) return level;
    return VectorLevel::Baseline;
}

bool UseVectorLevel(VectorLevel level) {
    const RowLoops* loops = LoopsFor(level);
    if (!loops) return false;
    active = loops;
    return true;
}

void Invert(QImage& buffer, int W, int H) {
    const int xs = std::min(W + 1, buffer.width()), ys = std::min(H + 1, buffer.height());
    if (xs <= 0 || ys <= 0) return;
    const Rows rows(buffer);
    if (xs == buffer.width() && rows.Contiguous())
        Loops().InvertRow(rows[0], xs * ys);  // every pixel: one run
    else
        for (int y = 0; y < ys; ++y) Loops().InvertRow(rows[y], xs);
}

void Grey(QImage& buffer, int W, int H) {
    const int xs = std::min(W + 1, buffer.width()), ys = std::min(H + 1, buffer.height());
    if (xs <= 1 || ys <= 1) return;
    const Rows rows(buffer);
    for (int y = 1; y < ys; ++y) Loops().GreyRow(rows[y] + 1, xs - 1);
}

void Filter3x3(QImage& buffer, int W, int H, const Coefficients& k) {
    // Pixels 1 .. xe - 1 of rows 1 .. ye - 1 are written; the store rows
    // hold pixels 0 .. xe, those from the buffer's width on outside. Every
    // store row is taken before its buffer row is written.
    const int xe = std::min(W, buffer.width()), ye = std::min(H, buffer.height());
    if (xe < 2 || ye < 2) return;
    // A few rows are filtered together, a span of pixels at a time, so the
    // store rows they share are still in the nearest cache when reread.
    constexpr int kStripRows = 4, kSpanPixels = 256, kStoreRows = kStripRows + 2;
    const int inside = std::min(xe + 1, buffer.width());
    const Rows rows(buffer);
    // Each store row starts one pixel into its slot: a tap on the left
    // neighbour of pixel 0 then still points inside the store (never read,
    // but a pointer before an array is undefined even unread).
    const size_t stride = 4 * size_t(xe + 2);
    std::vector<float> store(kStoreRows * stride);
    auto storeRow = [&](int y) { return store.data() + size_t(y % kStoreRows) * stride + 4; };
    auto load = [&](int y) {
        if (y < buffer.height())
            Loops().LoadFilterRow(rows.Bytes(y), inside, xe + 1, storeRow(y));
        else
            Loops().LoadFilterRow(nullptr, 0, xe + 1, storeRow(y));
    };
    // The nonzero weights in table order, with where their neighbours lie.
    float weight[9];
    int tapRow[9], tapShift[9], taps = 0;
    for (int j = 0; j < 9; ++j) {
        if (k[size_t(j)] == 0.0f) continue;
        weight[taps] = k[size_t(j)];
        tapRow[taps] = j / 3;
        tapShift[taps] = j % 3 - 1;
        ++taps;
    }
    load(0);
    load(1);
    for (int y0 = 1; y0 < ye; y0 += kStripRows) {
        const int y1 = std::min(y0 + kStripRows, ye);
        for (int y = y0 + 1; y <= y1; ++y) load(y);
        uint8_t* out[kStripRows];
        for (int y = y0; y < y1; ++y) out[y - y0] = rows.Bytes(y);
        for (int x0 = 1; x0 < xe; x0 += kSpanPixels) {
            const int x1 = std::min(x0 + kSpanPixels, xe);
            for (int y = y0; y < y1; ++y) {
                const float* tap[9];
                for (int t = 0; t < taps; ++t) tap[t] = storeRow(y - 1 + tapRow[t]) + 4 * tapShift[t];
                Loops().FilterSpan(tap, weight, taps, x0, x1, out[y - y0]);
            }
        }
    }
}

namespace {

// The contour operations' shared frame: grey levels of rows y - 1 and y,
// each taken before its row is written. Left and upper neighbours of drawn
// pixels always lie in the buffer.
template <typename Step>
void ContourRows(QImage& buffer, int W, int H, Step step) {
    const int xs = std::min(W, buffer.width()), ys = std::min(H, buffer.height());
    if (xs < 2 || ys < 2) return;
    std::vector<int16_t> levels(2 * size_t(xs));
    int16_t* up = levels.data();
    int16_t* centre = up + xs;
    const Rows rows(buffer);
    Loops().GreyLevelsOfRow(rows[0], xs, up);
    for (int y = 1; y < ys; ++y) {
        uint32_t* row = rows[y];
        Loops().GreyLevelsOfRow(row, xs, centre);
        step(up, centre, xs, row);
        std::swap(up, centre);
    }
}

}  // namespace

void EmphasizeContours(QImage& buffer, int W, int H) {
    ContourRows(buffer, W, H, [](const int16_t* up, const int16_t* centre, int n, uint32_t* row) {
        Loops().EmphasizeRow(up, centre, n, row);
    });
}

void RecognizeContours(QImage& buffer, int W, int H, QRgb marked) {
    const uint32_t m = 0xFF000000u | marked;
    ContourRows(buffer, W, H, [m](const int16_t* up, const int16_t* centre, int n, uint32_t* row) {
        Loops().RecognizeRow(up, centre, n, m, row);
    });
}

}  // namespace Module1::kernels
