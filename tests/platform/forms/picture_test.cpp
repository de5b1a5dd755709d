/*
 * Checks Picture handles and the file helpers. An empty picture has handle 0, each picture built
 * from an image gets its own nonzero handle, and copies share that handle. SavePicture answers an
 * empty string on success and an error text otherwise, writing a 24-bit bottom-up BMP that
 * LoadPicture reads back pixel for pixel. A failed save must leave the old file as it was and no
 * temporary file behind. LoadPicture reports failure through ok() and gives a handle-0 picture.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "forms/picture.h"
#include "fault_injection.h"

TEST(Picture, EmptyPictureHasHandleZeroAndLoadedOnesDoNot) {
    EXPECT_EQ(forms::Picture().Handle(), 0u);
    // Loading an empty path gives the same empty picture, with handle 0.
    EXPECT_EQ(forms::LoadPicture(QString()).picture.Handle(), 0u);
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(0);
    forms::Picture a(img), b(img);
    EXPECT_NE(a.Handle(), 0u);
    // Same pixels, separate pictures: the handle belongs to the Picture, not to its image content.
    EXPECT_NE(a.Handle(), b.Handle());
    forms::Picture copy = a;
    EXPECT_EQ(copy.Handle(), a.Handle());
}

TEST(Picture, SavesA24BitBottomUpBmpThatLoadsBack) {
    QTemporaryDir dir;
    // An odd width makes each 24-bit row 613 * 3 = 1839 bytes, padded to 1840, so row padding is
    // exercised.
    QImage img(613, 589, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x & 255, y & 255, (x + y) & 255));
    const QString path = dir.filePath("Imagen.bmp");
    ASSERT_EQ(forms::SavePicture(forms::Picture(img), path), QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // 54 header bytes plus 1840 * 589 = 1083760 bytes of rows.
    EXPECT_EQ(bytes.size(), 1083814);
    // Offset 28 is the bit count field of the bitmap header.
    EXPECT_EQ(bytes[28], 24);
    // The first stored row is the bottom row of the picture, blue first.
    EXPECT_EQ(uint8_t(bytes[54 + 0]), 588 & 255);
    // At the bottom row y = 588 and x = 0, blue is (0 + 588) & 255 and green is 588 & 255, both
    // 76, while red is x & 255 = 0.
    EXPECT_EQ(uint8_t(bytes[54 + 1]), 588 & 255);
    EXPECT_EQ(uint8_t(bytes[54 + 2]), 0);
    const auto back = forms::LoadPicture(path);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.picture.Image(), img);
}

TEST(Picture, FailedSaveKeepsTheExistingFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.bmp");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(0);
    QString error;
    {
        // A file size limit makes the write fail part-way, like a full disk,
        // and holds for root too.
        testsupport::FileSizeLimit limit(1024);
        // The file needs 54 + 64 * 64 * 3 bytes, well past the 1024-byte limit, so the write fails
        // part-way.
        error = forms::SavePicture(forms::Picture(img), path);
    }
    EXPECT_FALSE(error.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left behind";
}

TEST(Picture, LoadFailuresGiveAReason) {
    QTemporaryDir dir;
    const QString text = dir.filePath("nota.jpg");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("esto no es una imagen");
    }
    // A missing file and a file whose content is not an image must both fail.
    for (const QString& path : {dir.filePath("missing.bmp"), text}) {
        const auto r = forms::LoadPicture(path);
        EXPECT_FALSE(r.ok()) << path.toStdString();
        EXPECT_EQ(r.picture.Handle(), 0u);
    }
}
