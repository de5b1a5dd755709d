/*
 * Checks forms::AreaScaled against a reference that averages, in doubles, the source rectangle
 * under each output pixel, weighting each source pixel by the fraction of it that falls inside.
 * Random images are scaled in both RGB32 and Indexed8 form at several ratios, including a ratio of
 * one in one axis and a whole axis shrunk to a single pixel. Each channel may differ from the
 * reference by at most one, and alpha must stay 255. A second test requires a uniform colour to
 * come back exactly.
 */
#include <gtest/gtest.h>

#include <random>

#include "forms/area_scale.h"

namespace {

// The mean of the source area under each output pixel, in doubles.
QImage ReferenceAreaScaled(const QImage& src, QSize size) {
    QImage out(size, QImage::Format_RGB32);
    // Source pixels per output pixel: 37 to 5 gives kx = 7.4.
    const double kx = double(src.width()) / size.width(), ky = double(src.height()) / size.height();
    for (int oy = 0; oy < size.height(); ++oy)
        for (int ox = 0; ox < size.width(); ++ox) {
            double sum[3] = {};
            // With ky = 7.4, output row 1 covers source rows 7 to 14, since the loop runs while y
            // < 14.8. The height bound guards against floating-point overshoot on the last row.
            for (int y = int(oy * ky); y < src.height() && y < (oy + 1) * ky; ++y)
                for (int x = int(ox * kx); x < src.width() && x < (ox + 1) * kx; ++x) {
                    // Overlap of source row [y, y+1) with the band [oy*ky, (oy+1)*ky). For oy = 1,
                    // row 7 gets 8 - 7.4 = 0.6, rows 8 to 13 get 1 each and row 14 gets 14.8 - 14
                    // = 0.8, for a total of 7.4.
                    const double wy = std::min(y + 1.0, (oy + 1) * ky) - std::max(double(y), oy * ky);
                    const double wx = std::min(x + 1.0, (ox + 1) * kx) - std::max(double(x), ox * kx);
                    const QRgb p = src.pixel(x, y);
                    sum[0] += qRed(p) * wx * wy;
                    sum[1] += qGreen(p) * wx * wy;
                    sum[2] += qBlue(p) * wx * wy;
                }
            // Weights sum to kx*ky, so dividing by it gives the weighted mean.
            const double area = kx * ky;
            out.setPixel(ox, oy, qRgb(int(std::lround(sum[0] / area)), int(std::lround(sum[1] / area)),
                                      int(std::lround(sum[2] / area))));
        }
    return out;
}

}  // namespace

TEST(AreaScaled, MatchesTheExactAreaMeanWithinOne) {
    // A fixed seed makes every run scale the same images.
    std::mt19937 rng(5);
    const std::pair<QSize, QSize> cases[] = {
        {{37, 23}, {5, 7}}, {{100, 3}, {33, 1}}, {{64, 64}, {64, 17}}, {{31, 29}, {30, 28}},
        {{1, 1}, {1, 1}},   {{750, 5}, {594, 4}}, {{13, 200}, {1, 9}},
    };
    // Each from 8 bits a pixel too, which is read in bands of 64 rows: the
    // 200 rows of the last case make four.
    for (auto [from, to] : cases)
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_Indexed8}) {
            // Built in RGB32 and then converted, so the Indexed8 case gets the same random
            // colours, limited to its palette.
            QImage src(from, QImage::Format_RGB32);
            for (int y = 0; y < src.height(); ++y)
                for (int x = 0; x < src.width(); ++x) src.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFF));
            src = src.convertToFormat(format);
            // Both results scale the converted src, so any palette loss counts against neither.
            const QImage ours = forms::AreaScaled(src, to), exact = ReferenceAreaScaled(src, to);
            ASSERT_EQ(ours.size(), to);
            int most = 0;
            for (int y = 0; y < to.height(); ++y)
                for (int x = 0; x < to.width(); ++x) {
                    const QRgb a = ours.pixel(x, y), b = exact.pixel(x, y);
                    most = std::max({most, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                     std::abs(qBlue(a) - qBlue(b))});
                    EXPECT_EQ(qAlpha(a), 255);
                }
            EXPECT_LE(most, 1) << from.width() << "x" << from.height() << " -> " << to.width() << "x" << to.height()
                               << (format == QImage::Format_Indexed8 ? " from 8 bits" : "");
        }
}

TEST(AreaScaled, KeepsAUniformColourExactly) {
    // Every output pixel's weights sum to exactly one, whatever the ratio.
    QImage src(997, 331, QImage::Format_RGB32);
    src.fill(qRgb(255, 17, 200));
    // Ratios run from just over one (997 to 996) down to the whole image in one pixel. 500x331
    // scales the width alone. Equality must be exact here, not within one.
    for (QSize to : {QSize(996, 330), QSize(7, 3), QSize(500, 331), QSize(1, 1)}) {
        const QImage out = forms::AreaScaled(src, to);
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) ASSERT_EQ(out.pixel(x, y), qRgb(255, 17, 200)) << x << "," << y;
    }
}
