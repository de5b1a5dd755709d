#include "forms/area_scale.h"

#include "forms/large_image.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace forms {

namespace {

constexpr int kShift = 12;
constexpr uint32_t kOne = 1u << kShift;
// A row shrunk across keeps 7 fraction bits: at most 255 << 7, 15 bits.
constexpr int kRowShift = kShift - 7;
constexpr int kRowRound = 1 << (kRowShift - 1);
constexpr int kFinalShift = 7 + kShift;

// Where each source pixel goes along one axis. Measured in units of
// 1/outputs of a source pixel, source pixel s spans [s * outputs,
// (s + 1) * outputs) and output pixel o spans [o * inputs, (o + 1) * inputs),
// so every boundary is an integer. Since outputs <= inputs, a source pixel
// reaches at most two output pixels: `first` and the next. Its weights are
// differences of F(t) = (t - start of output) * kOne / inputs, so the weights
// of one output pixel telescope to exactly kOne.
struct Tap {
    int first;
    uint32_t weight;      // into `first`
    uint32_t nextWeight;  // into first + 1
};

std::vector<Tap> Taps(int inputs, int outputs) {
    std::vector<Tap> taps(static_cast<size_t>(inputs));
    auto F = [&](int64_t t, int64_t o) { return uint32_t(((t - o * inputs) << kShift) / inputs); };
    for (int s = 0; s < inputs; ++s) {
        const int64_t begin = int64_t(s) * outputs, end = begin + outputs;
        const int64_t o = begin / inputs;
        const int64_t split = (o + 1) * inputs;
        if (end <= split) {
            taps[size_t(s)] = {int(o), (end == split ? kOne : F(end, o)) - F(begin, o), 0};
        } else {
            taps[size_t(s)] = {int(o), kOne - F(begin, o), F(end, o + 1)};
        }
    }
    return taps;
}

// One output pixel of a row: the four channels of source pixels
// [begin, end) weighed by w (advanced past them) and summed into out.
inline void ShrinkAcross(const uchar* px, int begin, int end, const uint32_t*& w, uint32_t* out) {
#ifdef __SSE2__
    // Two source pixels at a time: their bytes interleaved and widened to
    // 16 bits give lanes a0 b0 a1 b1 ..., and madd with w_a w_b w_a w_b ...
    // gives a_c * w_a + b_c * w_b per channel in 32 bits.
    const __m128i zero = _mm_setzero_si128();
    __m128i sum = zero;
    auto pixel = [&](int x) {
        int32_t bytes;
        std::memcpy(&bytes, px + 4 * x, 4);
        return _mm_cvtsi32_si128(bytes);
    };
    int x = begin;
    for (; x + 1 < end; x += 2, w += 2) {
        const __m128i pair = _mm_unpacklo_epi8(_mm_unpacklo_epi8(pixel(x), pixel(x + 1)), zero);
        sum = _mm_add_epi32(sum, _mm_madd_epi16(pair, _mm_set1_epi32(int(w[0] | w[1] << 16))));
    }
    if (x < end) {
        const __m128i single = _mm_unpacklo_epi16(_mm_unpacklo_epi8(pixel(x), zero), zero);
        sum = _mm_add_epi32(sum, _mm_madd_epi16(single, _mm_set1_epi32(int(*w++))));
    }
    sum = _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(kRowRound)), kRowShift);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), sum);
#else
    uint32_t sum[4] = {0, 0, 0, 0};
    for (int x = begin; x < end; ++x, ++w)
        for (int c = 0; c < 4; ++c) sum[c] += uint32_t(px[4 * x + c]) * *w;
    for (int c = 0; c < 4; ++c) out[c] = (sum[c] + kRowRound) >> kRowShift;
#endif
}

// acc += row * weight over n values. Row values fit 15 bits, so SSE2's
// 16-bit multiply-add does it exactly, four lanes at a time.
inline void AddWeighted(uint32_t* acc, const uint32_t* row, size_t n, uint32_t weight) {
    size_t i = 0;
#ifdef __SSE2__
    const __m128i w = _mm_set1_epi32(int(weight));
    for (; i + 4 <= n; i += 4) {
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        __m128i* a = reinterpret_cast<__m128i*>(acc + i);
        _mm_storeu_si128(a, _mm_add_epi32(_mm_loadu_si128(a), _mm_madd_epi16(r, w)));
    }
#endif
    for (; i < n; ++i) acc[i] += row[i] * weight;
}

}  // namespace

QImage AreaScaled(const QImage& source, QSize size) {
    const int sw = source.width(), sh = source.height(), dw = size.width(), dh = size.height();
    if (dw < 1 || dh < 1 || dw > sw || dh > sh) return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const std::vector<Tap> down = Taps(sh, dh);

    // Across, gathered per output pixel: the source pixels [begin[o], end[o])
    // and their weights in order, so one output's sum stays in registers.
    const std::vector<Tap> across = Taps(sw, dw);
    std::vector<int> begin(size_t(dw) + 1, sw), end(size_t(dw), 0);
    std::vector<uint32_t> weights;
    weights.reserve(size_t(sw) + size_t(dw));
    for (int x = 0; x < sw; ++x) {
        const Tap& t = across[size_t(x)];
        begin[size_t(t.first)] = std::min(begin[size_t(t.first)], x);
        end[size_t(t.first)] = x + 1;
        if (t.nextWeight) begin[size_t(t.first) + 1] = std::min(begin[size_t(t.first) + 1], x);
    }
    for (int o = 0; o < dw; ++o)
        for (int x = begin[size_t(o)]; x < end[size_t(o)]; ++x) {
            const Tap& t = across[size_t(x)];
            weights.push_back(t.first == o ? t.weight : t.nextWeight);
        }

    QImage out = NewLargeImage(size, QImage::Format_RGB32);
    if (out.isNull()) return out;
    // One source row shrunk across (channels in 12-bit fixed point), and the
    // running sums of the output row being filled and the one after it.
    std::vector<uint32_t> row(size_t(dw) * 4), acc(row.size()), next(row.size());
    // A source in another format is converted a band of rows at a time, so
    // a picture stored at one or eight bits a pixel never exists whole at
    // four.
    const bool direct = source.format() == QImage::Format_RGB32;
    constexpr int kBand = 64;
    QImage band;
    int current = 0;
    for (int y = 0; y < sh; ++y) {
        if (!direct && y % kBand == 0) {
            band = source.copy(0, y, sw, std::min(kBand, sh - y)).convertToFormat(QImage::Format_RGB32);
            if (band.isNull()) return band;
        }
        const uchar* px = direct ? source.constScanLine(y) : band.constScanLine(y % kBand);
        const uint32_t* w = weights.data();
        for (int o = 0; o < dw; ++o) ShrinkAcross(px, begin[size_t(o)], end[size_t(o)], w, &row[size_t(o) * 4]);
        // (255 << 7) * kOne < 2^31: the sums cannot overflow.
        const Tap& t = down[size_t(y)];
        AddWeighted(acc.data(), row.data(), row.size(), t.weight);
        if (t.nextWeight) AddWeighted(next.data(), row.data(), row.size(), t.nextWeight);
        const bool last = y + 1 == sh || down[size_t(y) + 1].first != current;
        if (!last) continue;
        auto* line = out.scanLine(current);
        for (size_t i = 0; i < acc.size(); ++i) line[i] = uchar((acc[i] + (1u << (kFinalShift - 1))) >> kFinalShift);
        for (int x = 0; x < dw; ++x) line[4 * x + 3] = 0xFF;
        acc.swap(next);
        std::fill(next.begin(), next.end(), 0u);
        ++current;
    }
    return out;
}

}  // namespace forms
