// The 3x3 filter through the procedure the "Filtro" button calls.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <random>

#include "module1.h"
#include "operations.h"
#include "operations_support.h"

using namespace Module1;
using namespace optest;

namespace {

using Kernel = std::array<float, 9>;
// Centre 0.5 and four side neighbours at 0.125 each. The weights sum to 1, and the diagonal
// neighbours get 0.
constexpr Kernel kStart = {0, 0.125f, 0, 0.125f, 0.5f, 0.125f, 0, 0.125f, 0};

void SetCoefs(const Kernel& k) {
    // Row-major order: Coef11 to Coef13 form the upper row of the 3 x 3 kernel.
    Coef11 = k[0], Coef12 = k[1], Coef13 = k[2];
    Coef21 = k[3], Coef22 = k[4], Coef23 = k[5];
    Coef31 = k[6], Coef32 = k[7], Coef33 = k[8];
}

// A kernel that only scales the centre by c.
Kernel Only22(float c) { return {0, 0, 0, 0, c, 0, 0, 0, 0}; }

void Filter(forms::PictureBox& box) {
    ProgressRecorder progress;
    ApplyFilter3x3(box, progress);
}

constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace

TEST(ApplyFilter3x3, StartKernelRoundsHalfToEven) {
    // An impulse of value v on black: the centre gets 0.5 v, its four
    // neighbours 0.125 v.
    struct Row { int v, centre, side; };
    // The centre gets v / 2 and each side gets v / 8, rounded to even. v = 3: 1.5 becomes 2. v =
    // 5: 2.5 becomes 2 and 0.625 becomes 1. v = 255: 127.5 becomes 128 and 31.875 becomes 32. v =
    // 12: the side value 1.5 becomes 2.
    for (Row r : {Row{1, 0, 0}, {3, 2, 0}, {5, 2, 1}, {255, 128, 32}, {4, 2, 0}, {12, 6, 2}}) {
        SetCoefs(kStart);
        auto box = MakeBox(11, 11);
        box->PSet(3, 3, Grey(r.v));
        Filter(*box);
        EXPECT_EQ(box->Point(3, 3), Grey(r.centre)) << r.v;
        EXPECT_EQ(box->Point(2, 3), Grey(r.side)) << r.v;
        EXPECT_EQ(box->Point(3, 4), Grey(r.side)) << r.v;
        // The diagonal neighbour stays 0 because the kernel corners are 0.
        EXPECT_EQ(box->Point(2, 2), Grey(0)) << r.v;
    }
}

TEST(ApplyFilter3x3, StartKernelKeepsAUniformInterior) {
    SetCoefs(kStart);
    auto box = MakeBox(12, 10, Rgb(10, 100, 250));
    Filter(*box);
    // Only the inner rows and columns are checked. The pixels next to the drawable edge have
    // outside neighbours, which read as red 255.
    for (int y = 1; y < box->DrawableHeight() - 1; ++y)
        for (int x = 1; x < box->DrawableWidth() - 1; ++x) EXPECT_EQ(box->Point(x, y), Rgb(10, 100, 250));
}

TEST(ApplyFilter3x3, NeighboursBeyondTheDrawableAreaCountAsRed255) {
    SetCoefs(kStart);
    // The drawable area is 6 x 5, but the scan runs to the outer bound minus 1, so the pixels at
    // the right and bottom edges still get filtered.
    auto box = MakeBox(10, 9);  // drawable 6 x 5
    Filter(*box);
    EXPECT_EQ(box->Point(5, 2), Rgb(32, 0, 0));  // right neighbour outside: 31.875
    EXPECT_EQ(box->Point(2, 4), Rgb(32, 0, 0));  // lower neighbour outside
    EXPECT_EQ(box->Point(5, 4), Rgb(64, 0, 0));  // both: 63.75
    // (4,3) has all four side neighbours inside and black.
    EXPECT_EQ(box->Point(4, 3), Grey(0));
    for (int i = 0; i < 5; ++i) {
        // Column 0 and row 0 are never written, so they keep the black background.
        EXPECT_EQ(box->Point(0, i), Grey(0));
        EXPECT_EQ(box->Point(i, 0), Grey(0));
    }
}

TEST(ApplyFilter3x3, IdentityAndZeroKernels) {
    std::mt19937 rng(3);
    auto box = MakeBox(15, 13);
    for (int y = 0; y < box->DrawableHeight(); ++y)
        for (int x = 0; x < box->DrawableWidth(); ++x) box->PSet(x, y, int32_t(rng() & 0xFFFFFF));
    const QImage before = box->Buffer().copy();
    // The identity kernel leaves every pixel as it was. Outside neighbours have weight 0 and add
    // nothing.
    SetCoefs(Only22(1));
    Filter(*box);
    EXPECT_EQ(box->Buffer(), before);

    // With the zero kernel every interior pixel becomes 0, while column 0 and row 0 keep the
    // colours they had before.
    SetCoefs({});
    Filter(*box);
    for (int y = 0; y < box->DrawableHeight(); ++y)
        for (int x = 0; x < box->DrawableWidth(); ++x) {
            const int32_t expected = (x == 0 || y == 0) ? forms::PictureBox::FromRgb(before.pixel(x, y)) : 0;
            ASSERT_EQ(box->Point(x, y), expected) << x << "," << y;
        }
}

// 3e38 x 255 overflows to plus or minus infinity and clamps to 255 or 0. inf x 0 is NaN, and NaN
// gives 0. -0.3 is negative and gives 0. 255.4 is above 255 and gives 255.
TEST(ApplyFilter3x3, SumsClampToAByteAndNonFiniteSumsAreDefined) {
    struct Row { const char* name; float c22; int v; int out; };
    const Row rows[] = {
        {"exactly 255", 1, 255, 255},
        {"above 255", 2, 200, 255},
        {"negative", -1, 10, 0},
        {"-0.3", -0.3f, 1, 0},
        {"255.4", 255.4f, 1, 255},
        {"127.5 ties to 128", 0.5f, 255, 128},
        {"product overflows to +inf", 3e38f, 255, 255},
        {"product overflows to -inf", -3e38f, 255, 0},
        {"+inf", kInf, 10, 255},
        {"-inf", -kInf, 10, 0},
        {"inf times 0 is NaN", kInf, 0, 0},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 10, 0},
    };
    for (const Row& r : rows) {
        SetCoefs(Only22(r.c22));
        auto box = MakeBox(9, 9, Grey(r.v));
        Filter(*box);
        EXPECT_EQ(box->Point(2, 2), Grey(r.out)) << r.name;
    }
}

TEST(ApplyFilter3x3, AddsInSinglePrecisionInTableOrder) {
    // 2^24 + 1 rounds back to 2^24 in single precision, so the two ones are
    // lost before -2^24 cancels: 0, where exact or reordered sums give 2.
    SetCoefs({16777216.0f, 1, 1, 0, 0, 0, 0, 0, -16777216.0f});
    auto box = MakeBox(9, 9, Grey(1));
    Filter(*box);
    EXPECT_EQ(box->Point(2, 2), Grey(0));

    // inf - inf in the middle of the sum is NaN, whatever follows.
    SetCoefs({3e38f, 3e38f, -3e38f, -3e38f, 0, 0, 0, 0, 1});
    // On Grey(255) the first two products overflow to +inf and the next two to -inf. Their sum is
    // NaN, and NaN ends as 0.
    box = MakeBox(9, 9, Grey(255));
    Filter(*box);
    EXPECT_EQ(box->Point(2, 2), Grey(0));
}

TEST(ApplyFilter3x3, LeavesTheLastResultInTheSharedComponents) {
    SetCoefs(Only22(0.5f));
    // The half-scale kernel on grey 90 gives 45 inside the drawable area.
    auto box = MakeBox(593, 593, Grey(90));
    ProgressRecorder progress;
    ApplyFilter3x3(*box, progress);
    // (W - 1, H - 1) lies outside: 0.5 x (255, 0, 0).
    EXPECT_EQ(PixelRed, 128);
    EXPECT_EQ(PixelGreen, 0);
    EXPECT_EQ(PixelBlue, 0);
    // PixelColor keeps the -1 from the last read of the first pass. The filter pass writes only
    // the three components.
    EXPECT_EQ(PixelColor, -1);
    EXPECT_EQ(progress.calls, ScanCalls(593, {{0, 593}, {1, 592}}));
    EXPECT_EQ(box->Point(3, 3), Grey(45));
}

TEST(ApplyFilter3x3, WithoutAnInteriorOnlyCopies) {
    SetCoefs(Only22(0.5f));
    struct Row { float w, h; int W; };
    // H = 1.4 rounds to 1, which leaves no interior row. For {2, 1} there is no interior row
    // either, although the second pass still reports column 1.
    for (Row r : {Row{1, 10, 1}, {10, 1.4f, 10}, {0, 0, 0}, {2, 1, 2}}) {
        auto box = MakeBox(r.w, r.h, Grey(90), 0);
        const QImage before = box->Buffer().copy();
        // The components are set to 7 so that the test shows the reading pass still overwrites
        // them with the outside read.
        PixelRed = PixelGreen = PixelBlue = 7;
        ProgressRecorder progress;
        ApplyFilter3x3(*box, progress);
        EXPECT_EQ(box->Buffer(), before) << r.w << "x" << r.h;
        EXPECT_EQ(PixelColor, -1);
        EXPECT_EQ(PixelRed, 255);
        EXPECT_EQ(PixelGreen, 0);
        EXPECT_EQ(PixelBlue, 0);
        EXPECT_EQ(progress.calls, ScanCalls(float(r.W), {{0, r.W}, {1, r.W - 1}}));
    }
}
