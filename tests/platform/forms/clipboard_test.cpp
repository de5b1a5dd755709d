/*
 * Checks how forms::Clipboard reads and writes pictures through the system clipboard, and how
 * ImageControl holds a picture. Each test sets its own clipboard contents through QGuiApplication
 * first, because the clipboard is shared by the whole process and by every test. GetFormat is
 * expected to give -1 when a format is there and 0 when it is not. GetData gives an empty Picture
 * when no picture can be read.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "forms/clipboard.h"
#include "forms/imagecontrol.h"

namespace cb = forms::Clipboard;

namespace {
QImage Solid(int w, int h, QRgb c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}
}  // namespace

TEST(Clipboard, FormatsAsPutThere) {
    struct Row {
        const char* name;
        bool image, bmp;
        // Expected GetFormat results for the two formats: -1 present, 0 absent.
        int16_t f2, f8;
    };
    // Image data alone announces vbCFBitmap only, "image/bmp" bytes alone announce vbCFDIB only,
    // and both announce both.
    for (Row r : {Row{"both", true, true, -1, -1}, Row{"bitmap only", true, false, -1, 0},
                  Row{"dib only", false, true, 0, -1}, Row{"neither", false, false, 0, 0}}) {
        // QClipboard::setMimeData takes ownership of this object, so it is not deleted here.
        auto* data = new QMimeData;
        if (r.image) data->setImageData(Solid(3, 2, qRgb(1, 2, 3)));
        if (r.bmp) data->setData("image/bmp", forms::EncodeBmp24(Solid(3, 2, qRgb(1, 2, 3))));
        // Text keeps the clipboard non-empty while it holds no picture.
        if (!r.image && !r.bmp) data->setText("texto");
        QGuiApplication::clipboard()->setMimeData(data);
        EXPECT_EQ(cb::GetFormat(cb::vbCFBitmap), r.f2) << r.name;
        EXPECT_EQ(cb::GetFormat(cb::vbCFDIB), r.f8) << r.name;
        const forms::Picture got = cb::GetData();
        EXPECT_EQ(got.IsEmpty(), !r.image && !r.bmp) << r.name;
        if (!got.IsEmpty()) {
            // (2, 1) is the last pixel of the 3x2 picture, whichever source it was read from.
            EXPECT_EQ(got.Image().pixel(2, 1), qRgb(1, 2, 3)) << r.name;
        }
    }
}

TEST(Clipboard, SetDataRoundTripsAndClearEmpties) {
    cb::SetData(forms::Picture(Solid(5, 4, qRgb(9, 8, 7))));
    EXPECT_EQ(cb::GetFormat(cb::vbCFBitmap), -1);
    EXPECT_EQ(cb::GetData().Image().size(), QSize(5, 4));
    cb::Clear();
    EXPECT_EQ(cb::GetFormat(cb::vbCFBitmap), 0);
    EXPECT_EQ(cb::GetFormat(cb::vbCFDIB), 0);
    EXPECT_TRUE(cb::GetData().IsEmpty());
}

// A clipboard that announces a picture format and cannot give a picture in it
// is an error for whoever reads it, so the empty picture announces none.
TEST(Clipboard, TheEmptyPictureAnnouncesNoPictureAndReadsBackEmpty) {
    cb::SetData(forms::Picture(Solid(5, 4, qRgb(9, 8, 7))));
    // An empty picture set after a real one must withdraw the earlier formats.
    cb::SetData(forms::Picture());
    EXPECT_EQ(cb::GetFormat(cb::vbCFBitmap), 0);
    EXPECT_EQ(cb::GetFormat(cb::vbCFDIB), 0);
    // Starts non-empty, so IsEmpty afterwards shows that GetData's result replaced it.
    forms::Picture got(Solid(1, 1, 0));
    EXPECT_NO_THROW(got = cb::GetData());
    EXPECT_TRUE(got.IsEmpty());
}

TEST(ImageControl, HoldsNoPictureUntilGivenOneAndKeepsTheEmptyPictureApart) {
    forms::ImageControl control;
    // No picture gives nullptr. An empty Picture is still held, with handle 0, until ClearPicture
    // drops it.
    EXPECT_EQ(control.GetPicture(), nullptr);
    control.SetPicture(forms::Picture());
    ASSERT_NE(control.GetPicture(), nullptr);
    EXPECT_EQ(control.GetPicture()->Handle(), 0u);
    control.ClearPicture();
    EXPECT_EQ(control.GetPicture(), nullptr);
}
