// The kernels' arithmetic where the fast form differs from the written one:
// integer grey levels for double-precision quotients, branch-free rounding
// for the filter's byte conversion.
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "kernels.h"
#include "operations_literal.h"

using namespace Module1;

namespace {

// Runs `check` once with each instruction set this CPU has.
template <typename Check>
void AtEveryLevel(Check check) {
    for (kernels::VectorLevel level :
         {kernels::VectorLevel::Baseline, kernels::VectorLevel::Avx2, kernels::VectorLevel::Avx512}) {
        if (!kernels::UseVectorLevel(level)) continue;
        SCOPED_TRACE(int(level));
        check();
    }
    kernels::UseVectorLevel(kernels::BestVectorLevel());
}

}  // namespace

TEST(Kernels, GreyLevelIsTheNearestQuotientForEveryColour) {
    // A grey level depends on a colour only through s = 70 R + 150 G + 29 B.
    // Red and green 0..255 with blue 0..9 or 246..255 reach every s that any
    // colour reaches, so comparing these 1.3 million colours with the
    // double-precision quotient covers all 2^24.
    constexpr int kBlues[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255};
    constexpr int kWide = 256 * 20;
    auto colourAt = [&](int x, int y) { return std::array<int, 3>{y, x / 20, kBlues[x % 20]}; };
    QImage image(kWide + 1, 257, QImage::Format_RGB32);
    AtEveryLevel([&] {
        for (int y = 0; y < 256; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y + 1));
            for (int x = 0; x < kWide; ++x) {
                const auto [r, g, b] = colourAt(x, y);
                row[x + 1] = qRgb(r, g, b);
            }
        }
        kernels::Grey(image, kWide, 256);
        for (int y = 0; y < 256; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y + 1));
            for (int x = 0; x < kWide; ++x) {
                const auto [r, g, b] = colourAt(x, y);
                const int level = literal::GreyLevel(uint8_t(r), uint8_t(g), uint8_t(b));
                if (row[x + 1] != qRgb(level, level, level) || kernels::GreyLevel(r, g, b) != level)
                    FAIL() << r << "," << g << "," << b << " gives " << std::hex << row[x + 1];
            }
        }
    });
}

TEST(Kernels, FilterRoundsEveryChannelValueLikeTheScalarConversion) {
    // Only the centre weighs, so each sum is c v for v = 0..255 in every
    // channel: halves for c = 0.5 and 1.5, values just off a half, clamping,
    // and the non-finite sums.
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float centres[] = {0.5f, 1.5f, 2.5f, -0.5f, 0.999f, 1.0039216f, 0.1f, 1e-30f, 3e38f, inf, -inf,
                             std::numeric_limits<float>::quiet_NaN()};
    AtEveryLevel([&] {
        for (float c : centres) {
            QImage image(258, 3, QImage::Format_RGB32);
            image.fill(qRgb(1, 2, 3));
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(1));
            for (int v = 0; v < 256; ++v) row[v + 1] = qRgb(v, 255 - v, (v * 7) % 256);
            kernels::Filter3x3(image, 257, 2, {0, 0, 0, 0, c, 0, 0, 0, 0});
            for (int v = 0; v < 256; ++v) {
                auto expected = [&](int value) { return literal::SumToByte(c * float(value)); };
                ASSERT_EQ(row[v + 1], qRgb(expected(v), expected(255 - v), expected((v * 7) % 256)))
                    << "c " << c << " v " << v;
            }
        }
    });
}
