#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <optional>
#include <random>

#include "arithmetic_jpeg.h"
#include "forms/picture_file.h"
#include "forms/picturebox.h"
#include "module1.h"
#include "operations.h"

// Readable failure messages for the Spanish reasons.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace Module1;
namespace errors = forms::picture_errors;

namespace {

constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// Top-left red, top-right green, bottom-left blue, bottom-right white: a
// picture whose placement and orientation can be read from four pixels.
QImage Quadrants(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, y < h / 2 ? (x < w / 2 ? kRed : kGreen) : (x < w / 2 ? kBlue : kWhite));
    return img;
}

QByteArray Encode(const QImage& img, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(95);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(img)) << writer.errorString().toStdString();
    return bytes;
}

// A big-endian TIFF header and one IFD with one entry: Orientation.
QByteArray OrientationTiff(int orientation) {
    return QByteArray::fromHex("4D4D002A00000008" "0001" "011200030000000100") + char(orientation) +
           QByteArray::fromHex("0000" "00000000");
}

// An APP1 Exif segment holding `tiff`, spliced in right after SOI.
QByteArray WithExifTiff(const QByteArray& jpeg, const QByteArray& tiff) {
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment = QByteArray::fromHex("FFE1");
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xFF);
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

// An Exif segment with Orientation followed by `extra` bytes.
QByteArray WithExif(const QByteArray& jpeg, int orientation, const QByteArray& extra = {}) {
    return WithExifTiff(jpeg, OrientationTiff(orientation) + extra);
}

// Two colours at one bit a pixel: the top-left quarter red (colour 0), the
// rest white (colour 1). The width is a multiple of 16.
QImage OneBitQuarter(int w, int h) {
    QImage img(w, h, QImage::Format_Mono);
    img.setColorTable({kRed, kWhite});
    img.fill(1);
    for (int y = 0; y < h / 2; ++y) std::memset(img.scanLine(y), 0, size_t(w / 16));
    return img;
}

// An 8-bit run-length BMP claiming w x h whose data is the end-of-picture
// code alone: a few bytes that back no size.
QByteArray RunLengthBmp(int w, int h) {
    QByteArray bmp(14 + 40 + 2 * 4 + 2, '\0');
    char* p = bmp.data();
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<uint32_t>(uint32_t(bmp.size()), p + 2);
    qToLittleEndian<uint32_t>(14 + 40 + 2 * 4, p + 10);
    qToLittleEndian<uint32_t>(40, p + 14);
    qToLittleEndian<int32_t>(w, p + 18);
    qToLittleEndian<int32_t>(h, p + 22);
    qToLittleEndian<uint16_t>(1, p + 26);
    qToLittleEndian<uint16_t>(8, p + 28);
    qToLittleEndian<uint32_t>(1, p + 30);  // run-length, 8 bits
    qToLittleEndian<uint32_t>(2, p + 34);  // bytes of data
    qToLittleEndian<uint32_t>(2, p + 46);  // colours
    p[bmp.size() - 1] = 1;                 // 0, 1: end of picture
    return bmp;
}

// The same BMP with its rows stored top row first, as a negative height says.
QByteArray TopDown(const QByteArray& bmp) {
    QByteArray out = bmp;
    const uint32_t offset = qFromLittleEndian<uint32_t>(bmp.constData() + 10);
    const int32_t width = qFromLittleEndian<int32_t>(bmp.constData() + 18);
    const int32_t height = qFromLittleEndian<int32_t>(bmp.constData() + 22);
    const int bits = qFromLittleEndian<uint16_t>(bmp.constData() + 28);
    const qsizetype stride = (qsizetype(width) * bits + 31) / 32 * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + offset + y * stride, bmp.constData() + offset + (height - 1 - y) * stride, size_t(stride));
    qToLittleEndian<int32_t>(-height, out.data() + 22);
    return out;
}

// The JPEG with its frame header claiming another size.
QByteArray WithSize(const QByteArray& jpeg, int width, int height) {
    QByteArray out = jpeg;
    qsizetype frame = out.indexOf("\xFF\xC0");
    if (frame < 0) frame = out.indexOf("\xFF\xC2");
    qToBigEndian<uint16_t>(uint16_t(height), out.data() + frame + 5);
    qToBigEndian<uint16_t>(uint16_t(width), out.data() + frame + 7);
    return out;
}

// Qt's reader allocation limit, the loader's decode limit, lowered for a test.
class DecodeLimitMb {
public:
    explicit DecodeLimitMb(int mb) { QImageReader::setAllocationLimit(mb); }
    ~DecodeLimitMb() { QImageReader::setAllocationLimit(old_); }

private:
    const int old_ = QImageReader::allocationLimit();
};

// Gradients, a few soft shapes and grain: compresses and scales like a photo.
QImage Photo(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int grain = int(rng() % 17) - 8;
            const int r = 128 + int(100 * std::sin(x * 0.013 + y * 0.004)) + grain;
            const int g = 255 * y / h + grain;
            const int b = ((x / 40 + y / 40) % 2 ? 200 : 60) + grain;
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return img;
}

// The loading steps as first written, on a full-size decode: assign with
// auto-size on, draw scaled from the auto-sized outer size onto the fitted
// rectangle, cut to the fitted size. The reference for the fast road.
void LiteralLoadPictureFitted(forms::PictureBox& surface, const QString& path, FitStateVars& s) {
    const forms::LoadedPicture loaded = forms::LoadPicture(path);
    ASSERT_TRUE(loaded.ok());
    surface.SetAutoSize(-1);
    surface.SetPicture(loaded.picture);
    const double b = double(surface.Width()) / double(surface.Height());
    if (surface.Height() > float(s.FirstBoxHeight) || surface.Width() > float(s.FirstBoxWidth)) {
        if (b <= s.FirstBoxAspect) {
            s.FittedWidth = s.FirstBoxHeight * b;
            s.FittedHeight = s.FirstBoxHeight;
        } else {
            s.FittedHeight = s.FirstBoxWidth / b;
            s.FittedWidth = s.FirstBoxWidth;
        }
        surface.PaintPicture(surface.GetPicture(), 0, 0, s.FittedWidth, s.FittedHeight, 0, 0, surface.Width(),
                             surface.Height());
        surface.SetHeight(float(s.FittedHeight));
        surface.SetWidth(float(s.FittedWidth));
    }
    surface.SetAutoSize(0);
}

// Largest and mean difference of any channel between a and b moved by
// (dx, dy), over the inner part that both cover.
std::pair<int, double> Difference(const QImage& a, const QImage& b, int dx = 0, int dy = 0) {
    int most = 0;
    double sum = 0;
    int count = 0;
    for (int y = 2; y < a.height() - 2; ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y + dy)) + dx;
        for (int x = 2; x < a.width() - 2; ++x) {
            const QRgb p = pa[x], q = pb[x];
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                most = std::max(most, std::abs(d));
                sum += std::abs(d);
                ++count;
            }
        }
    }
    return {most, sum / count};
}

class AllocationLimit {
public:
    explicit AllocationLimit(int mb) : saved_(QImageReader::allocationLimit()) { QImageReader::setAllocationLimit(mb); }
    ~AllocationLimit() { QImageReader::setAllocationLimit(saved_); }

private:
    int saved_;
};

// Colour distance tolerant of JPEG's rounding.
bool Near(int32_t colour, QRgb expected, int tolerance = 40) {
    const QRgb c = forms::PictureBox::ToRgb(colour);
    return std::abs(qRed(c) - qRed(expected)) <= tolerance && std::abs(qGreen(c) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(c) - qBlue(expected)) <= tolerance;
}

class LoadPictureFittedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        FitState = {};
        box_.Move(0, 0, 593, 593);
    }

    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // A picture whose outer size on the working surface is w x h.
    QString Outer(int w, int h, const char* format = "bmp") {
        return Write(QString("p%1x%2.%3").arg(w).arg(h).arg(format), Encode(Quadrants(w - 4, h - 4), format));
    }

    QTemporaryDir dir_;
    forms::PictureBox box_;
};

TEST_F(LoadPictureFittedTest, FitsIntoTheFirstSeenSizeKeepingTheAspect) {
    // Sizes are outer sizes after auto-size; the first-seen size is 593 x 593.
    struct Row {
        const char* name;
        int w, h;
        float width, height;  // surface size afterwards
        bool fitted;
    };
    const Row rows[] = {
        {"wider", 1000, 500, 593, 296.5f, true},
        {"taller", 500, 1000, 296.5f, 593, true},
        {"same shape larger", 1000, 1000, 593, 593, true},
        {"wider only", 600, 100, 593, float(593.0 / 6.0), true},
        {"exactly the first-seen size", 593, 593, 593, 593, false},
        {"smaller", 400, 300, 400, 300, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FitState = {};
        box_.Move(0, 0, 593, 593);
        FitState.FittedWidth = FitState.FittedHeight = -7;  // untouched unless fitted
        ASSERT_EQ(LoadPictureFitted(box_, Outer(r.w, r.h)), QString());
        EXPECT_EQ(box_.Width(), r.width);
        EXPECT_EQ(box_.Height(), r.height);
        EXPECT_EQ(box_.AutoSize(), 0);
        EXPECT_EQ(FitState.FirstBoxKnown, 1);
        EXPECT_EQ(FitState.FirstBoxWidth, 593.0);
        EXPECT_EQ(FitState.FirstBoxHeight, 593.0);
        EXPECT_EQ(FitState.FirstBoxAspect, 1.0);
        if (r.fitted) {
            EXPECT_EQ(float(FitState.FittedWidth), r.width);
            EXPECT_EQ(float(FitState.FittedHeight), r.height);
        } else {
            EXPECT_EQ(FitState.FittedWidth, -7.0);
        }
    }
}

TEST_F(LoadPictureFittedTest, ComparesWithTheFirstSeenSizeNotTheCurrentOne) {
    ASSERT_EQ(LoadPictureFitted(box_, Outer(400, 300)), QString());
    EXPECT_EQ(box_.Width(), 400.0f);
    EXPECT_EQ(box_.Height(), 300.0f);
    ASSERT_EQ(LoadPictureFitted(box_, Outer(590, 590)), QString());
    EXPECT_EQ(box_.Width(), 590.0f);
    EXPECT_EQ(box_.Height(), 590.0f);
    EXPECT_TRUE(Near(box_.Point(585, 585), kWhite, 0)) << "shown at its own size";
    ASSERT_EQ(LoadPictureFitted(box_, Outer(1000, 500)), QString());
    EXPECT_EQ(box_.Width(), 593.0f);
    EXPECT_EQ(box_.Height(), 296.5f);
}

TEST_F(LoadPictureFittedTest, FirstCallRecordsTheFirstSeenSizeEvenWhenItsFileFails) {
    EXPECT_EQ(LoadPictureFitted(box_, dir_.filePath("missing.jpg")), QString(errors::kMissing));
    EXPECT_EQ(FitState.FirstBoxKnown, 1);
    EXPECT_EQ(FitState.FirstBoxWidth, 593.0);
    // Later size changes of the surface do not move the first-seen size.
    box_.Move(0, 0, 200, 100);
    ASSERT_EQ(LoadPictureFitted(box_, Outer(1000, 500)), QString());
    EXPECT_EQ(box_.Width(), 593.0f);
    EXPECT_EQ(box_.Height(), 296.5f);
}

TEST_F(LoadPictureFittedTest, TakesTheFirstSeenShapeFromANonSquareSurface) {
    box_.Move(0, 0, 404, 204);  // aspect 1.98
    ASSERT_EQ(LoadPictureFitted(box_, Outer(1000, 400)), QString());  // b = 2.5: wider
    EXPECT_EQ(box_.Width(), 404.0f);
    EXPECT_EQ(box_.Height(), 161.6f);
    ASSERT_EQ(LoadPictureFitted(box_, Outer(300, 300)), QString());  // b = 1: taller
    EXPECT_EQ(box_.Width(), 204.0f);
    EXPECT_EQ(box_.Height(), 204.0f);
    EXPECT_DOUBLE_EQ(FitState.FirstBoxAspect, 404.0 / 204.0);
}

TEST_F(LoadPictureFittedTest, LargePictureIsShrunkWithAllItsContentVisible) {
    // Drawn into about 593 x 445: each quadrant must land in the matching
    // quarter of the surface, not be cut off at its own scale.
    struct Row {
        const char* name;
        QString path;
        int width, height;
        QRgb topLeft, topRight, bottomLeft, bottomRight;
        int guardMb = 0;  // a lowered allocation guard, as Qt's own reader keeps it
    };
    const Row rows[] = {
        {"JPEG", Write("big.jpg", Encode(Quadrants(1600, 1200), "jpeg")), 1600, 1200, kRed, kGreen, kBlue, kWhite},
        // 192 MB at four bytes a pixel, past the guard for headers that may
        // claim sizes their file lacks; its 6 MB file holds every pixel.
        {"1-bit BMP held whole", Write("grande.bmp", Encode(OneBitQuarter(8000, 6000), "bmp")), 8000, 6000, kRed,
         kWhite, kWhite, kWhite},
        // Qt's reader keeps the guard too: past it even at a byte a pixel,
        // the picture opens only if the guard is lifted for its decode.
        {"8-bit BMP held whole, past Qt's own guard",
         Write("ocho.bmp", Encode(Quadrants(1600, 1200).convertToFormat(QImage::Format_Indexed8), "bmp")), 1600, 1200,
         kRed, kGreen, kBlue, kWhite, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::optional<AllocationLimit> guard;
        if (r.guardMb) guard.emplace(r.guardMb);
        FitState = {};
        box_.Move(0, 0, 593, 593);
        ASSERT_EQ(LoadPictureFitted(box_, r.path), QString());
        EXPECT_EQ(box_.Width(), 593.0f);
        EXPECT_EQ(box_.Height(), float(593.0 / ((r.width + 4.0) / (r.height + 4.0))));
        const int w = box_.DrawableWidth(), h = box_.DrawableHeight();
        EXPECT_EQ(w, 589);
        EXPECT_EQ(h, 441);
        EXPECT_TRUE(Near(box_.Point(w / 4, h / 4), r.topLeft));
        EXPECT_TRUE(Near(box_.Point(3 * w / 4, h / 4), r.topRight));
        EXPECT_TRUE(Near(box_.Point(w / 4, 3 * h / 4), r.bottomLeft));
        EXPECT_TRUE(Near(box_.Point(3 * w / 4, 3 * h / 4), r.bottomRight));
        EXPECT_TRUE(Near(box_.Point(w - 1, h - 1), kWhite)) << "the last pixel shows the picture's corner";
        EXPECT_EQ(box_.Point(w, h), -1);
        EXPECT_EQ(box_.Image().Image().size(), QSize(w, h)) << "saving gives what is seen";
    }
}

TEST_F(LoadPictureFittedTest, FormatComesFromTheContentNotTheName) {
    ASSERT_EQ(LoadPictureFitted(box_, Write("bmp.jpg", Encode(Quadrants(20, 10), "bmp"))), QString());
    EXPECT_EQ(box_.Width(), 24.0f);
    ASSERT_EQ(LoadPictureFitted(box_, Write("jpeg.bmp", Encode(Quadrants(30, 10), "jpeg"))), QString());
    EXPECT_EQ(box_.Width(), 34.0f);
    ASSERT_EQ(LoadPictureFitted(box_, Write("prog.jpg", Encode(Quadrants(40, 10), "jpeg", true))), QString());
    EXPECT_EQ(box_.Width(), 44.0f) << "a progressive JPEG is whole too";
}

TEST_F(LoadPictureFittedTest, TopDownBmpLoadsTheRightWayUp) {
    // Shown at its own size, and fitted after a decode at full size.
    struct Row {
        int width, height;
        float outerWidth, outerHeight;
    };
    const Row rows[] = {{160, 106, 164, 110}, {1600, 1200, 593, float(593.0 / (1604.0 / 1204.0))}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.width);
        ASSERT_EQ(LoadPictureFitted(box_, Write("arriba.bmp", TopDown(Encode(Quadrants(r.width, r.height), "bmp")))),
                  QString());
        EXPECT_EQ(box_.Width(), r.outerWidth);
        EXPECT_EQ(box_.Height(), r.outerHeight);
        const int w = box_.DrawableWidth(), h = box_.DrawableHeight();
        EXPECT_TRUE(Near(box_.Point(w / 4, h / 4), kRed, 0));
        EXPECT_TRUE(Near(box_.Point(3 * w / 4, h / 4), kGreen, 0));
        EXPECT_TRUE(Near(box_.Point(w / 4, 3 * h / 4), kBlue, 0));
        EXPECT_TRUE(Near(box_.Point(3 * w / 4, 3 * h / 4), kWhite, 0));
    }
}

TEST_F(LoadPictureFittedTest, JpegWithoutItsEndMarkerLoadsWhenItsScanDataIsWhole) {
    // Some writers leave out the end-of-image marker; the picture is all
    // there and must look as it does with the marker. Fitted too, where the
    // decoder stops short of the last rows of the scan.
    for (const QSize size : {QSize(300, 200), QSize(1600, 1200)})
        for (const bool progressive : {false, true}) {
            SCOPED_TRACE(testing::Message() << size.width() << (progressive ? " progressive" : " baseline"));
            const QByteArray jpeg = Encode(Photo(size.width(), size.height()), "jpeg", progressive);
            ASSERT_TRUE(jpeg.endsWith("\xFF\xD9"));
            ASSERT_EQ(LoadPictureFitted(box_, Write("sin_fin.jpg", jpeg.chopped(2))), QString());
            const QImage withoutEnd = box_.Image().Image();
            ASSERT_EQ(LoadPictureFitted(box_, Write("entera.jpg", jpeg)), QString());
            EXPECT_EQ(withoutEnd, box_.Image().Image());
        }
}

TEST_F(LoadPictureFittedTest, JpegInSeveralScansIsTooLargeWhenItsCoefficientsPassTheLimit) {
    // A progressive picture is held whole as coefficients, two bytes each,
    // whatever size it is decoded to. Under a 16 MB limit, 3000 x 3000 at
    // 4:2:0 needs 27 MB of them, though it would be decoded to 375 x 375.
    const DecodeLimitMb limit(16);
    const QByteArray progressive = Encode(Quadrants(64, 48), "jpeg", true);
    EXPECT_EQ(LoadPictureFitted(box_, Write("grande.jpg", WithSize(progressive, 3000, 3000))), QString(errors::kTooLarge));
    // Found by fuzzing: 162 bytes of a progressive, arithmetic-coded picture
    // of 65317 x 225 (30 MB of coefficients).
    const QByteArray found = QByteArray::fromHex(
        "ffd8ffe000104a46494600010100000100010000ffdb0043000503040404030504040405050506070c080707070f0b0b093e0c110f"
        "1212110f111113161c1713141a1511111821181a1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e"
        "1effca00110800e1ff25030122000211010311000600100110cf8bbe13041005ffda00080101b900000000000080ffcc0004100215"
        "4d86ffd9");
    EXPECT_EQ(LoadPictureFitted(box_, Write("hallada.jpg", found)), QString(errors::kTooLarge));
    // The same claim in one scan is decoded a few rows at a time: not too
    // large, but its few bytes run out (the end marker left off, so they run
    // out of the file).
    const QByteArray baseline = WithSize(Encode(Quadrants(64, 48), "jpeg"), 3000, 3000).chopped(2);
    EXPECT_EQ(LoadPictureFitted(box_, Write("grande1.jpg", baseline)), QString(errors::kDamaged));
    // Within the limit a progressive photo loads.
    EXPECT_EQ(LoadPictureFitted(box_, Write("foto.jpg", Encode(Photo(1600, 1200), "jpeg", true))), QString());
}

TEST_F(LoadPictureFittedTest, PhotoIsTurnedUprightByItsExifOrientation) {
    // The stored picture has red, green / blue, white quadrants; each row
    // gives the quadrants as shown. 6 is the usual portrait photo: stored
    // turned a quarter anticlockwise, so the stored top-left goes top-right.
    struct Row {
        const char* name;
        QByteArray tiff;
        bool turned;
        QRgb topLeft, topRight, bottomLeft, bottomRight;
    };
    const Row rows[] = {
        {"1", OrientationTiff(1), false, kRed, kGreen, kBlue, kWhite},
        {"2", OrientationTiff(2), false, kGreen, kRed, kWhite, kBlue},
        {"3", OrientationTiff(3), false, kWhite, kBlue, kGreen, kRed},
        {"4", OrientationTiff(4), false, kBlue, kWhite, kRed, kGreen},
        {"5", OrientationTiff(5), true, kRed, kBlue, kGreen, kWhite},
        {"6", OrientationTiff(6), true, kBlue, kRed, kWhite, kGreen},
        {"7", OrientationTiff(7), true, kWhite, kGreen, kBlue, kRed},
        {"8", OrientationTiff(8), true, kGreen, kWhite, kRed, kBlue},
        // The segment ends after the entry's tag and type: its value lies
        // beyond, so the photo is shown as stored.
        {"6 with the entry cut", OrientationTiff(6).left(8 + 2 + 4), false, kRed, kGreen, kBlue, kWhite},
    };
    const QByteArray jpeg = Encode(Quadrants(60, 40), "jpeg");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(LoadPictureFitted(box_, Write("exif.jpg", WithExifTiff(jpeg, r.tiff))), QString());
        EXPECT_EQ(box_.Width(), r.turned ? 44.0f : 64.0f);
        EXPECT_EQ(box_.Height(), r.turned ? 64.0f : 44.0f);
        const int w = box_.DrawableWidth(), h = box_.DrawableHeight();
        EXPECT_TRUE(Near(box_.Point(w / 4, h / 4), r.topLeft));
        EXPECT_TRUE(Near(box_.Point(3 * w / 4, h / 4), r.topRight));
        EXPECT_TRUE(Near(box_.Point(w / 4, 3 * h / 4), r.bottomLeft));
        EXPECT_TRUE(Near(box_.Point(3 * w / 4, 3 * h / 4), r.bottomRight));
    }
}

TEST_F(LoadPictureFittedTest, LargeUprightPhotoIsFittedByItsShownSize) {
    // 1200 x 600 stored sideways is a 600 x 1200 portrait: fitted as taller.
    const QByteArray jpeg = WithExif(Encode(Quadrants(1196, 596), "jpeg"), 6);
    ASSERT_EQ(LoadPictureFitted(box_, Write("portrait.jpg", jpeg)), QString());
    EXPECT_EQ(box_.Width(), 296.5f);
    EXPECT_EQ(box_.Height(), 593.0f);
    const int w = box_.DrawableWidth(), h = box_.DrawableHeight();
    EXPECT_TRUE(Near(box_.Point(w / 4, h / 4), kBlue));
    EXPECT_TRUE(Near(box_.Point(3 * w / 4, h / 4), kRed));
}

TEST_F(LoadPictureFittedTest, UnloadableFileIsReportedAndTheSurfaceKeepsItsPicture) {
    const QByteArray jpeg = Encode(Quadrants(300, 200), "jpeg");
    const QByteArray progressive = Encode(Quadrants(300, 200), "jpeg", true);
    const QByteArray bmp = Encode(Quadrants(30, 20), "bmp");
    // The arithmetic decoder makes up the bits it lacks without a word: only
    // the data running out tells that such a file was cut.
    const QByteArray arithmetic = ArithmeticJpeg(Photo(300, 200));
    auto cut = [&](double share) { return arithmetic.left(qsizetype(double(arithmetic.size()) * share)); };
    // A thumbnail inside the Exif segment carries its own end marker: the
    // cut must still be found in the main picture's data.
    const QByteArray withThumbnail = WithExif(jpeg, 1, QByteArray::fromHex("FFD8FFD9"));
    QByteArray hugeBmp = bmp;
    qToLittleEndian<int32_t>(100000, hugeBmp.data() + 18);
    qToLittleEndian<int32_t>(100000, hugeBmp.data() + 22);
    QDir(dir_.path()).mkdir("carpeta.jpg");

    struct Row {
        const char* name;
        QString path;
        const char* error;
    };
    const Row rows[] = {
        {"empty path", QString(), errors::kNoPath},
        {"missing file", dir_.filePath("nada.jpg"), errors::kMissing},
        {"a folder", dir_.filePath("carpeta.jpg"), errors::kUnreadable},
        {"empty file", Write("vacio.jpg", {}), errors::kNotAnImage},
        {"text named .jpg", Write("nota.jpg", "esto no es una imagen"), errors::kNotAnImage},
        {"PNG", Write("dibujo.png", Encode(Quadrants(30, 20), "png")), errors::kNotAnImage},
        {"cut-short JPEG", Write("cortada.jpg", jpeg.left(jpeg.size() / 2)), errors::kDamaged},
        {"cut-short JPEG with a thumbnail",
         Write("miniatura.jpg", withThumbnail.left(withThumbnail.size() - 200)), errors::kDamaged},
        {"JPEG header only", Write("cabecera.jpg", jpeg.left(jpeg.indexOf("\xFF\xDA"))), errors::kDamaged},
        {"JPEG cut in the last bytes of its scan", Write("casi.jpg", jpeg.chopped(10)), errors::kDamaged},
        {"progressive JPEG cut before its last scan",
         Write("progresiva.jpg", progressive.left(progressive.lastIndexOf("\xFF\xDA"))), errors::kDamaged},
        {"progressive JPEG cut inside its last scan",
         Write("progresiva2.jpg", progressive.left((progressive.lastIndexOf("\xFF\xDA") + progressive.size()) / 2)),
         errors::kDamaged},
        {"arithmetic-coded JPEG cut at half", Write("aritmetica50.jpg", cut(0.5)), errors::kDamaged},
        {"arithmetic-coded JPEG cut at 80%", Write("aritmetica80.jpg", cut(0.8)), errors::kDamaged},
        {"arithmetic-coded JPEG cut at 95%", Write("aritmetica95.jpg", cut(0.95)), errors::kDamaged},
        {"cut-short BMP", Write("cortada.bmp", bmp.left(bmp.size() - 10)), errors::kDamaged},
        {"BMP claiming 100000 x 100000", Write("enorme.bmp", hugeBmp), errors::kTooLarge},
        // Its data is all there, but two bytes of it back no size.
        {"run-length BMP claiming 8000 x 6000", Write("rle.bmp", RunLengthBmp(8000, 6000)), errors::kTooLarge},
        // Found by fuzzing: sides whose product overflows 64 bits.
        {"BMP claiming 1532713819 x 1532713819",
         Write("desborde.bmp", QByteArray::fromHex("424d32810000000000005b5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b001e7472c8ff971effbc00")),
         errors::kTooLarge},
    };

    ASSERT_EQ(LoadPictureFitted(box_, Outer(104, 84)), QString());
    box_.PSet(3, 3, 0x123456);  // drawn after loading: must survive too
    const QImage pixels = box_.Image().Image();
    const uint32_t handle = box_.GetPicture().Handle();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(LoadPictureFitted(box_, r.path), QString(r.error));
        EXPECT_EQ(box_.Width(), 104.0f);
        EXPECT_EQ(box_.Height(), 84.0f);
        EXPECT_EQ(box_.AutoSize(), 0);
        EXPECT_EQ(box_.GetPicture().Handle(), handle);
        EXPECT_EQ(box_.Image().Image(), pixels);
    }
    // The good files around them still load.
    EXPECT_EQ(LoadPictureFitted(box_, Write("entera.jpg", withThumbnail)), QString());
    EXPECT_EQ(box_.Width(), 304.0f);
    EXPECT_EQ(LoadPictureFitted(box_, Write("aritmetica.jpg", arithmetic)), QString());
    EXPECT_EQ(box_.Width(), 304.0f);
}

TEST_F(LoadPictureFittedTest, EndsAsTheLiteralStepsOnAFullSizeDecodeWould) {
    struct Row {
        const char* name;
        QByteArray bytes;
        // Largest channel difference allowed: 0 = the same pixels. A decoder
        // reduction averages in two steps, so sharp edges may differ a lot;
        // the mean and the alignment must still match.
        int tolerance;
    };
    const QImage photo = Photo(1296, 976);
    const Row rows[] = {
        {"JPEG shrunk by more than half: reduced in the decoder", Encode(photo, "jpeg"), 255},
        {"JPEG shrunk by less than half", Encode(Photo(996, 696), "jpeg"), 0},
        {"BMP shrunk by more than half", Encode(photo, "bmp"), 0},
        {"sideways JPEG", WithExif(Encode(Photo(1196, 796), "jpeg"), 6), 255},
        {"progressive JPEG", Encode(photo, "jpeg", true), 255},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = Write("foto", r.bytes);
        forms::PictureBox literal;
        for (forms::PictureBox* box : {&box_, &literal}) {
            box->Move(0, 0, 593, 593);
            box->SetBackColor(0x0000FF);
        }
        FitState = {};
        FitStateVars reference = {593, 593, 1, 1, 0, 0};
        ASSERT_EQ(LoadPictureFitted(box_, path), QString());
        LiteralLoadPictureFitted(literal, path, reference);

        EXPECT_EQ(box_.Width(), literal.Width());
        EXPECT_EQ(box_.Height(), literal.Height());
        EXPECT_EQ(box_.AutoSize(), 0);
        EXPECT_EQ(FitState.FittedWidth, reference.FittedWidth);
        EXPECT_EQ(FitState.FittedHeight, reference.FittedHeight);
        const QImage ours = box_.Image().Image(), theirs = literal.Image().Image();
        ASSERT_EQ(ours.size(), theirs.size());
        const auto [most, mean] = Difference(ours, theirs);
        EXPECT_LE(most, r.tolerance);
        EXPECT_LT(mean, 3.0);
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            EXPECT_LT(mean, Difference(ours, theirs, dx, dy).second) << "best aligned when moved by " << dx << "," << dy;
    }
}

TEST_F(LoadPictureFittedTest, LargeJpegIsFittedWithoutAFullSizeDecode) {
    // 2000 x 1500 needs 12 MB decoded; with the decoder held to 8 MB only a
    // reduced decode can succeed.
    const QString path = Write("grande.jpg", Encode(Photo(2000, 1500), "jpeg"));
    AllocationLimit limit(8);
    EXPECT_EQ(forms::LoadPicture(path).error, QString(errors::kTooLarge));
    ASSERT_EQ(LoadPictureFitted(box_, path), QString());
    EXPECT_EQ(box_.Width(), 593.0f);
    EXPECT_EQ(box_.Height(), float(593.0 / (2004.0 / 1504.0)));
}

}  // namespace
