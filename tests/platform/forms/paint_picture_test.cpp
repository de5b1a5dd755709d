#include <gtest/gtest.h>

#include "forms/picturebox.h"

namespace {

// One-pixel black and white columns: any sampling that skips source pixels
// shows stripes or solid black or white; averaging gives an even grey.
QImage Stripes(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, x % 2 ? 0xFFFFFFFF : 0xFF000000);
    return img;
}

}  // namespace

TEST(PaintPicture, LargeShrinkAveragesInsteadOfSkippingPixels) {
    forms::PictureBox box;
    box.Move(0, 0, 101, 101);
    box.PaintPicture(forms::Picture(Stripes(1000, 1000)), 0, 0, 97, 97, 0, 0, 1000, 1000);
    for (int x : {0, 1, 37, 95, 96})
        for (int y : {0, 50, 96}) {
            const int red = box.Point(x, y) & 0xFF;
            EXPECT_NEAR(red, 128, 8) << x << "," << y;
        }
}

TEST(PaintPicture, SourcePastThePictureDrawsOnlyWhatExistsAtTheSameScale) {
    // Source 0..200 of a 100-wide picture onto 50 pixels: the picture covers
    // the left 25, the rest keeps the background.
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(0xFFFF0000);
    forms::PictureBox box;
    box.Move(0, 0, 54, 54);
    box.SetBackColor(0x00FF00);
    box.PaintPicture(forms::Picture(img), 0, 0, 50, 50, 0, 0, 200, 200);
    EXPECT_EQ(box.Point(24, 24), 0x0000FF);
    EXPECT_EQ(box.Point(26, 10), 0x00FF00);
    EXPECT_EQ(box.Point(10, 26), 0x00FF00);
}

TEST(PictureBox, DrawingOnTheSurfaceLeavesTheAssignedPictureAlone) {
    for (int16_t autoSize : {int16_t(-1), int16_t(0)}) {
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(0xFF102030);
        const forms::Picture picture(img);
        forms::PictureBox box;
        box.Move(0, 0, 12, 10);
        box.SetAutoSize(autoSize);
        box.SetPicture(picture);
        box.PSet(1, 1, 0x0000FF);
        box.Buffer().scanLine(2)[0] = 0;
        EXPECT_EQ(box.Point(1, 1), 0x0000FF);
        EXPECT_EQ(box.GetPicture().Image().pixel(1, 1), 0xFF102030u) << autoSize;
        EXPECT_EQ(picture.Image().pixel(0, 2), 0xFF102030u) << autoSize;
    }
}
