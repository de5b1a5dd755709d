/*
 * Checks PictureBox geometry, pixel access and painting. The outer size is the drawable area plus
 * a 4-pixel border, 2 on each side, as the mouse test's offset of 2 shows. Width keeps the float
 * it was given, while the drawable size is rounded. Point answers colours with red in the low byte
 * and answers -1 outside the drawable area, where PSet does nothing. With AutoSize the box takes
 * the picture's size plus border; without it a larger picture is cut to the drawable area.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QScreen>
#include <QTest>

#include "forms/picturebox.h"

using forms::PictureBox;

TEST(PictureBox, OuterSizeIsDrawablePlusBorderAndKeepsTheFloat) {
    PictureBox box;
    box.Move(0, 0, 593, 593);
    // 593 - 4 = 589 on each axis.
    EXPECT_EQ(box.DrawableWidth(), 589);
    EXPECT_EQ(box.DrawableHeight(), 589);
    EXPECT_EQ(box.width(), 593);
    box.SetWidth(444.5f);
    EXPECT_EQ(box.Width(), 444.5f);
    EXPECT_EQ(box.DrawableWidth(), 440);  // 444.5 rounds to 444, ties to even
}

TEST(PictureBox, ReadsOutsideTheDrawableAreaGiveMinusOneAndWritesThereDoNothing) {
    PictureBox box;
    box.Move(0, 0, 14, 12);
    box.SetBackColor(0x123456);
    // A 14 x 12 box gives a 10 x 8 drawable area, so x 10 and y 8 are the first column and row
    // outside it.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {10, 0}, {0, 8}, {14, 12}}) {
        EXPECT_EQ(box.Point(x, y), -1) << x << "," << y;
        box.PSet(x, y, 0xFFFFFF);
    }
    // 9,7 is the last pixel inside, and the out-of-range PSet calls left it with the back colour.
    EXPECT_EQ(box.Point(9, 7), 0x123456);
    box.PSet(9, 7, 0x00BBCCDD & 0xFFFFFF);
    EXPECT_EQ(box.Point(9, 7), 0xBBCCDD);
    box.PSet(0, 0);  // foreground colour, black by default
    EXPECT_EQ(box.Point(0, 0), 0);
}

TEST(PictureBox, AutoSizeTakesThePictureSizePlusBorder) {
    QImage img(7, 5, QImage::Format_RGB32);
    img.fill(qRgb(10, 20, 30));
    PictureBox box;
    box.Move(0, 0, 50, 50);
    box.SetAutoSize(-1);
    box.SetPicture(forms::Picture(img));
    // The picture's 7 x 5 plus 4 for the border.
    EXPECT_EQ(box.Width(), 11.0f);
    EXPECT_EQ(box.Height(), 9.0f);
    // qRgb(10, 20, 30) reads back as red + green * 256 + blue * 65536.
    EXPECT_EQ(box.Point(6, 4), 10 + 20 * 256 + 30 * 65536);
    // Column 7 lies past the 7-pixel-wide picture, so it is outside the drawable area.
    EXPECT_EQ(box.Point(7, 4), -1);
}

TEST(PictureBox, PictureLargerThanTheBoxIsCutOffWithoutAutoSize) {
    QImage img(30, 30, QImage::Format_RGB32);
    img.fill(qRgb(1, 2, 3));
    PictureBox box;
    box.Move(0, 0, 14, 14);
    box.SetPicture(forms::Picture(img));
    EXPECT_EQ(box.Width(), 14.0f);
    EXPECT_EQ(box.Point(9, 9), 0x030201);
    // The surface is 14 - 4 = 10 wide, not the picture's 30.
    EXPECT_EQ(box.Image().PixelWidth(), 10);
}

TEST(PictureBox, MouseEventsDeliverDrawableCoordinates) {
    PictureBox box;
    box.Move(0, 0, 40, 40);
    box.show();
    QSignalSpy down(&box, &PictureBox::MouseDown);
    // Widget point 12,7 minus the 2-pixel border is drawable 10,5; the button arrives as 2 for the
    // right button and the shift state as 1 for Shift.
    QTest::mouseClick(&box, Qt::RightButton, Qt::ShiftModifier, QPoint(12, 7));
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down[0][0].value<int16_t>(), 2);
    EXPECT_EQ(down[0][1].value<int16_t>(), 1);
    EXPECT_EQ(down[0][2].toFloat(), 10.0f);
    EXPECT_EQ(down[0][3].toFloat(), 5.0f);
}

// With an opaque paint event nothing is painted under the box but the box
// itself: after a picture that makes it smaller, its frame must hold nothing
// of the larger picture that stood there before (seen on the screen, where a
// widget's forgotten pixels stay).
TEST(PictureBox, ShrinkingLeavesNothingOfTheOldPictureInTheFrame) {
    QWidget window;
    window.resize(80, 80);
    PictureBox box(&window);
    box.Move(0, 0, 44, 44);
    box.SetAutoSize(-1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QImage large(60, 60, QImage::Format_RGB32), small(60, 20, QImage::Format_RGB32);
    large.fill(qRgb(255, 0, 255));
    small.fill(qRgb(0, 160, 0));
    // AutoSize makes the box 64 x 64 for this picture and then 64 x 24 for the small one, so rows
    // 24 to 63 stop belonging to the box and must show no magenta.
    box.SetPicture(forms::Picture(large));
    QTest::qWait(50);
    box.SetPicture(forms::Picture(small));
    QTest::qWait(50);
    const QImage shot = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    // The grab must cover the 64 rows that the box took with the large picture.
    ASSERT_GE(shot.height(), 64);
    int stale = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (shot.pixel(x, y) == qRgb(255, 0, 255)) ++stale;
    EXPECT_EQ(stale, 0);
}
