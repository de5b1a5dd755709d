// Colour inversion and grey scale through the procedures the buttons call.
#include <gtest/gtest.h>

#include <random>

#include "module1.h"
#include "operations.h"
#include "operations_support.h"

using namespace Module1;
using namespace optest;

TEST(InvertColors, ComplementsEveryComponent) {
    struct Row { int32_t in, out; };
    // Each component becomes 255 minus itself: Rgb(86, 52, 18) becomes Rgb(169, 203, 237).
    const Row rows[] = {{Grey(255), Grey(0)}, {Grey(0), Grey(255)}, {Rgb(10, 20, 30), Rgb(245, 235, 225)},
                        {Rgb(86, 52, 18), Rgb(169, 203, 237)}};
    for (Row r : rows) {
        auto box = MakeBox(9, 8, r.in);
        ProgressRecorder progress;
        InvertColors(*box, progress);
        for (int y = 0; y < box->DrawableHeight(); ++y)
            for (int x = 0; x < box->DrawableWidth(); ++x) ASSERT_EQ(box->Point(x, y), r.out) << x << "," << y;
    }
}

TEST(InvertColors, TwiceRestoresEveryPixel) {
    auto box = MakeBox(23, 17);
    std::mt19937 rng(7);
    for (int y = 0; y < box->DrawableHeight(); ++y)
        for (int x = 0; x < box->DrawableWidth(); ++x) box->PSet(x, y, int32_t(rng() & 0xFFFFFF));
    const QImage before = box->Buffer().copy();
    ProgressRecorder progress;
    InvertColors(*box, progress);
    // Random content changes under inversion, so the second call is what brings the pixels back.
    EXPECT_NE(box->Buffer(), before);
    InvertColors(*box, progress);
    EXPECT_EQ(box->Buffer(), before);
}

TEST(InvertColors, EndsWithTheInverseOfTheOutsideReadAndReportsEveryColumn) {
    auto box = MakeBox(593, 593, Grey(40));
    ProgressRecorder progress;
    InvertColors(*box, progress);
    // The last read at (593,593) lies outside and gives red 255, green 0 and blue 0. Inverting
    // that leaves 0, 255, 255 in the components, while PixelColor stays -1.
    EXPECT_EQ(PixelRed, 0);
    EXPECT_EQ(PixelGreen, 255);
    EXPECT_EQ(PixelBlue, 255);
    EXPECT_EQ(PixelColor, -1);
    // There is one pass only, and it reports columns 0 to 593.
    EXPECT_EQ(progress.calls, ScanCalls(593, {{0, 593}}));
}

TEST(ToGrayscale, WeighsRedGreenBlueBy70And150And29Over255) {
    struct Row { int32_t in; int grey; };
    const Row rows[] = {
        {Grey(255), 249},          {Grey(128), 125}, {Rgb(100, 150, 200), 138}, {Grey(1), 1},
        {Grey(249), 243},          {Grey(0), 0},     {Rgb(255, 0, 0), 70},      {Rgb(0, 255, 0), 150},
        {Rgb(0, 0, 255), 29},      {Rgb(255, 255, 0), 220},
    };
    for (Row r : rows) {
        auto box = MakeBox(10, 9, r.in);
        ProgressRecorder progress;
        ToGrayscale(*box, progress);
        EXPECT_EQ(box->Point(3, 2), Grey(r.grey)) << std::hex << r.in;
        EXPECT_EQ(box->Point(5, 4), Grey(r.grey)) << std::hex << r.in;
    }
}

TEST(ToGrayscale, NeverVisitsColumnZeroOrRowZero) {
    auto box = MakeBox(12, 11, Rgb(200, 10, 60));
    ProgressRecorder progress;
    ToGrayscale(*box, progress);
    // Both loops start at 1, so column 0 and row 0 keep the original colour.
    for (int y = 0; y < box->DrawableHeight(); ++y) EXPECT_EQ(box->Point(0, y), Rgb(200, 10, 60));
    for (int x = 0; x < box->DrawableWidth(); ++x) EXPECT_EQ(box->Point(x, 0), Rgb(200, 10, 60));
    EXPECT_NE(box->Point(1, 1), Rgb(200, 10, 60));
}

TEST(ToGrayscale, LeavesTheLastOutsideReadAndStartsProgressAtOne) {
    auto box = MakeBox(593, 593, Grey(40));
    // The components are set to 7 to show that they end with the outside read at (593,593).
    PixelRed = PixelGreen = PixelBlue = 7;
    ProgressRecorder progress;
    ToGrayscale(*box, progress);
    EXPECT_EQ(PixelColor, -1);
    EXPECT_EQ(PixelRed, 255);
    EXPECT_EQ(PixelGreen, 0);
    EXPECT_EQ(PixelBlue, 0);
    // Progress starts at column 1, matching the loop, and the maximum is still 593.
    EXPECT_EQ(progress.calls, ScanCalls(593, {{1, 593}}));
}

TEST(ColumnScan, OuterSizeRoundsHalfToEven) {
    struct Row { float width; int W; };
    // The outer width rounds half to even to give the scan bound: 444.5 gives 444, 445.5 gives
    // 446, 5.5 gives 6 and 2.5 gives 2. The result shows up as the progress maximum and the last
    // column reported.
    for (Row r : {Row{444.5f, 444}, {445.5f, 446}, {5.5f, 6}, {2.5f, 2}}) {
        auto box = MakeBox(r.width, 6);
        ProgressRecorder progress;
        InvertColors(*box, progress);
        EXPECT_EQ(progress.calls, ScanCalls(float(r.W), {{0, r.W}})) << r.width;
    }
}
