/*
 * Checks the shared pixel state and colour helpers of Module1. ReadPixel fills PixelColor and its
 * three byte components, and a read outside the drawable area gives -1 with red 255 only.
 * ComposeColor clamps each component, and the int16 and byte conversions round half to even.
 * ResetSharedState zeroes the path, coefficients and flags. The tests share these globals, so each
 * one checks them right after the call that sets them.
 */
#include <gtest/gtest.h>

#include "forms/picturebox.h"
#include "module1.h"

using namespace Module1;

TEST(ReadPixel, SplitsTheColourIntoSharedBytes) {
    forms::PictureBox box;
    box.Move(0, 0, 10, 10);
    // The colour packs red + 256 green + 65536 blue, so the expected components are 86, 52 and 18.
    box.PSet(1, 2, 86 + 256 * 52 + 65536 * 18);
    int16_t x = 1, y = 2;
    ReadPixel(box, x, y);
    EXPECT_EQ(PixelColor, 86 + 256 * 52 + 65536 * 18);
    EXPECT_EQ(PixelRed, 86);
    EXPECT_EQ(PixelGreen, 52);
    EXPECT_EQ(PixelBlue, 18);
}

TEST(ReadPixel, OutsideGivesMinusOneAsRed255Green0Blue0) {
    forms::PictureBox box;
    box.Move(0, 0, 10, 10);
    // With an outer size of 10, column 6 or row 6 already lies outside the drawable area, as does
    // a negative coordinate.
    for (auto [x, y] : {std::pair<int16_t, int16_t>{-1, 0}, {6, 0}, {0, 6}, {10, 10}}) {
        ReadPixel(box, x, y);
        EXPECT_EQ(PixelColor, -1);
        // The -1 does not split bit by bit into three 255s. Only red is 255, and later suites rely
        // on exactly that value.
        EXPECT_EQ(PixelRed, 255);
        EXPECT_EQ(PixelGreen, 0);
        EXPECT_EQ(PixelBlue, 0);
    }
}

TEST(Module1, ComposeClampsEachComponentAt255) {
    // Each 996 clamps to 255, so the packed result is white.
    EXPECT_EQ(ComposeColor(996, 996, 996), 0xFFFFFF);
    EXPECT_EQ(ComposeColor(1, 2, 3), 1 + 512 + 3 * 65536);
    EXPECT_EQ(ComposeColor(300, 0, 0), 255);
}

TEST(Module1, ConversionsRoundHalfToEven) {
    struct Row { double in; int out; };
    // Ties go to the even neighbour, both positive and negative: 444.5 gives 444 but 445.5 gives
    // 446, and -1.5 gives -2.
    for (Row r : {Row{0.5, 0}, {1.5, 2}, {2.5, 2}, {444.5, 444}, {445.5, 446}, {-0.5, 0}, {-1.5, -2}})
        EXPECT_EQ(ToInt16(r.in), r.out) << r.in;
    EXPECT_EQ(ToByte(127.5), 128);
    EXPECT_EQ(ToByte(126.5), 126);
}

TEST(Module1, SharedStateStartsAtZero) {
    // The reset runs first because other tests in the same process may already have changed these
    // globals.
    ResetSharedState();
    EXPECT_TRUE(ImagePath.isEmpty());
    for (float c : {Coef11, Coef12, Coef13, Coef21, Coef22, Coef23, Coef31, Coef32, Coef33}) EXPECT_EQ(c, 0.0f);
    EXPECT_EQ(CaptureAccepted, 0);
    EXPECT_EQ(FilterAccepted, 0);
    EXPECT_EQ(FitState.FirstBoxKnown, 0);
}
