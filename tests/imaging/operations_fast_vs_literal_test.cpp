// The fast procedures against the point-by-point reference on random
// surfaces: odd, tiny, fractional and border-less sizes, random, banded and
// near-threshold contents, and coefficient sets from tame to non-finite.
// Pixels, every progress call and the shared variables must all agree, with
// each instruction set the kernels are built for.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

#include "kernels.h"
#include "module1.h"
#include "operations.h"
#include "operations_literal.h"
#include "operations_support.h"

using namespace Module1;
using namespace optest;

namespace {

using Operation = void (*)(forms::PictureBox&, forms::ProgressIndicator&);

// Pairs each fast procedure with its point-by-point reference under one printable name.
struct Pair {
    const char* name;
    Operation fast, slow;
};
// The order matters, because FilterWithRandomCoefficients picks the filter as entry 2.
const Pair kOperations[] = {
    {"InvertColors", InvertColors, literal::InvertColors},
    {"ToGrayscale", ToGrayscale, literal::ToGrayscale},
    {"ApplyFilter3x3", ApplyFilter3x3, literal::ApplyFilter3x3},
    {"EmphasizeContours", EmphasizeContours, literal::EmphasizeContours},
    {"RecognizeContours", RecognizeContours, literal::RecognizeContours},
};

// Outer width and height are floats so that fractional sizes reach the rounding to int16. The
// border is given per size.
struct Size {
    float w, h;
    int border;
};
// Outer sizes from nothing, through smaller than the border and a single
// drawable pixel, to widths that leave every vector loop a remainder.
const Size kSizes[] = {
    {0, 0, 2},   {-3, 8, 2},  {3, 3, 2},    {4.5f, 7, 2}, {5, 5, 2},   {6, 6, 2},   {7, 9, 2},
    {1, 12, 0},  {12, 1, 0},  {2, 2, 0},    {3, 3, 0},    {17, 13, 2}, {33, 29, 1}, {40.5f, 21, 2},
    {37, 64, 3}, {64, 65, 0}, {444.5f, 9, 2}, {9, 70.5f, 2},
};

// Contents: any colour; a few nearby greys, so grey-level differences land
// on both sides of 20; bands of a few colours, for long flat runs and steps.
int32_t RandomColour(std::mt19937& rng, int kind) {
    // Kind 0 gives any 24-bit colour. Kind 1 gives greys from 100 to 127. Kind 2 picks from a
    // palette where Grey(102), Grey(123) and Grey(124) have levels 100, 120 and 121, which sit on
    // both sides of the threshold of 20.
    switch (kind) {
        case 0: return int32_t(rng() & 0xFFFFFF);
        case 1: return Grey(100 + int(rng() % 28));
        default: {
            static const int32_t palette[] = {0, 0xFFFFFF, Rgb(255, 0, 0), Grey(102), Grey(123), Grey(124)};
            return palette[rng() % 6];
        }
    }
}

void Fill(forms::PictureBox& box, std::mt19937& rng, int kind) {
    int32_t band = RandomColour(rng, kind);
    for (int y = 0; y < box.DrawableHeight(); ++y)
        for (int x = 0; x < box.DrawableWidth(); ++x) {
            // For kind 2 a new colour is drawn about once every 7 pixels, so runs of equal colour
            // cross row ends. The other kinds draw a new colour for every pixel.
            if (kind != 2 || rng() % 7 == 0) band = RandomColour(rng, kind);
            box.PSet(x, y, band);
        }
}

void SetCoefs(const kernels::Coefficients& k) {
    // Maps the coefficient array in row-major order: 11, 12, 13, then 21, and so on, up to 33.
    float* c[9] = {&Coef11, &Coef12, &Coef13, &Coef21, &Coef22, &Coef23, &Coef31, &Coef32, &Coef33};
    for (int i = 0; i < 9; ++i) *c[i] = k[size_t(i)];
}

kernels::Coefficients RandomCoefficients(std::mt19937& rng, int kind) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    kernels::Coefficients k{};
    for (float& c : k) {
        switch (kind) {
            // Kind 0 is tame and kind 1 scales sums well past 255. Kind 2 uses multiples of 0.125
            // from -1 to 1, which give exact ties. Kind 3 approaches the float maximum, so
            // products overflow. The default kind uses infinities, NaN, signed zeros and values
            // large enough to lose small addends.
            case 0: c = std::uniform_real_distribution<float>(-1, 1)(rng); break;
            case 1: c = std::uniform_real_distribution<float>(-300, 300)(rng); break;
            case 2: c = float(int(rng() % 17) - 8) * 0.125f; break;  // many exact halves
            case 3: c = std::uniform_real_distribution<float>(-3e38f, 3e38f)(rng); break;
            default: {
                const float odd[] = {inf, -inf, nan, 0, -0.0f, 1, 0.5f, -2, 16777216.0f, 1e-30f};
                c = odd[rng() % 10];
            }
        }
    }
    return k;
}

void ExpectSameRun(const Pair& op, const Size& size, int content, std::mt19937& rng) {
    const std::string where = std::string(op.name) + " on " + std::to_string(size.w) + "x" +
                              std::to_string(size.h) + " border " + std::to_string(size.border) +
                              " content " + std::to_string(content);
    // The surfaces start with identical pixels through a deep copy of the buffer, so neither run
    // can affect the other's image.
    auto fast = MakeBox(size.w, size.h, 0, size.border);
    Fill(*fast, rng, content);
    auto slow = MakeBox(size.w, size.h, 0, size.border);
    slow->Buffer() = fast->Buffer().copy();
    // Both runs share one random foreground, which decides the colour of the marks drawn by
    // RecognizeContours.
    const int32_t fore = int32_t(rng() & 0xFFFFFF);
    fast->SetForeColor(fore);
    slow->SetForeColor(fore);

    ProgressRecorder fastProgress, slowProgress;
    // The shared variables are set to sentinels before each run. This way the values compared
    // afterwards are the ones each procedure itself left, not values from an earlier run.
    PixelColor = 12345, PixelRed = 1, PixelGreen = 2, PixelBlue = 3;
    // The reference runs first and its final shared values are saved, because the fast run
    // overwrites the same globals.
    op.slow(*slow, slowProgress);
    const int32_t colour = PixelColor;
    const int red = PixelRed, green = PixelGreen, blue = PixelBlue;
    PixelColor = 12345, PixelRed = 1, PixelGreen = 2, PixelBlue = 3;
    op.fast(*fast, fastProgress);

    // If the pixels differ, the run stops here, because the remaining comparisons add nothing once
    // the pixels already differ.
    ASSERT_EQ(fast->Buffer(), slow->Buffer()) << where;
    EXPECT_EQ(fastProgress.calls, slowProgress.calls) << where;
    EXPECT_EQ(PixelColor, colour) << where;
    EXPECT_EQ(PixelRed, red) << where;
    EXPECT_EQ(PixelGreen, green) << where;
    EXPECT_EQ(PixelBlue, blue) << where;
}

std::string LevelName(const ::testing::TestParamInfo<kernels::VectorLevel>& info) {
    // The names are indexed by the enum's integer value, so they must follow the order in which
    // VectorLevel lists Baseline, Avx2 and Avx512.
    static const char* const names[] = {"Baseline", "Avx2", "Avx512"};
    return names[int(info.param)];
}

class FastMatchesLiteral : public ::testing::TestWithParam<kernels::VectorLevel> {
protected:
    void SetUp() override {
        // A level the processor cannot run is skipped rather than failed.
        if (!kernels::UseVectorLevel(GetParam())) GTEST_SKIP() << "this CPU lacks the instruction set";
    }
    // Restores the best level so that tests run after this suite use the default kernels.
    void TearDown() override { kernels::UseVectorLevel(kernels::BestVectorLevel()); }
};

}  // namespace

TEST_P(FastMatchesLiteral, EveryOperationOnEverySize) {
    // The fixed seed makes each failing case repeatable. Every surface and foreground comes from
    // this one generator in loop order.
    std::mt19937 rng(11);
    // The start kernel gives the filter the same sums that the filter suite checks one by one.
    SetCoefs({0, 0.125f, 0, 0.125f, 0.5f, 0.125f, 0, 0.125f, 0});
    for (const Pair& op : kOperations)
        for (const Size& size : kSizes)
            for (int content = 0; content < 3; ++content) ExpectSameRun(op, size, content, rng);
}

TEST_P(FastMatchesLiteral, FilterWithRandomCoefficients) {
    std::mt19937 rng(5);
    const Pair& filter = kOperations[2];
    const Size sizes[] = {{13, 11, 2}, {40.5f, 23, 2}, {6, 7, 2}, {21, 5, 0}};
    for (int kind = 0; kind < 5; ++kind)
        for (int round = 0; round < 6; ++round)
            for (const Size& size : sizes) {
                // New coefficients are set before every run, and both procedures read them from
                // the same shared globals.
                SetCoefs(RandomCoefficients(rng, kind));
                // The content kind cycles through all three kinds with the round number.
                ExpectSameRun(filter, size, round % 3, rng);
            }
}

INSTANTIATE_TEST_SUITE_P(Levels, FastMatchesLiteral,
                         ::testing::Values(kernels::VectorLevel::Baseline, kernels::VectorLevel::Avx2,
                                           kernels::VectorLevel::Avx512),
                         LevelName);

TEST(Operations, APictureTakenBeforeKeepsItsPixels) {
    // The surface's image is shared with pictures taken from it; an
    // operation must write to the surface's own copy only.
    std::mt19937 rng(2);
    for (const Pair& op : kOperations) {
        auto box = MakeBox(21, 19);
        Fill(*box, rng, 0);
        // The picture is taken after filling, while it still shares image data with the surface.
        const forms::Picture taken = box->Image();
        const QImage before = taken.Image().copy();
        ProgressRecorder progress;
        op.fast(*box, progress);
        EXPECT_EQ(taken.Image(), before) << op.name;
        // Ensures that the operation really wrote something, so that the unchanged picture proves
        // the two images were separated.
        EXPECT_NE(box->Buffer(), before) << op.name;
    }
}
