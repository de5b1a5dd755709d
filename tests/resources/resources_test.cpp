// The compiled-in pictures, icons, pointers and skins: each is where the
// windows look for it, decodes, and has the size and format they rely on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>

namespace {

struct Resource {
    const char* path;
    const char* format;
    int width, height;
};

void PrintTo(const Resource& r, std::ostream* os) { *os << r.path; }

const Resource kResources[] = {
    {":/form1/background.jpg", "jpeg", 139, 139},  {":/form1/picture1.jpg", "jpeg", 707, 715},
    {":/form1/ole2.bmp", "bmp", 200, 213},         {":/form1/icon.png", "png", 32, 32},
    {":/form1/pointer.png", "png", 32, 32},        {":/camara/background.jpg", "jpeg", 640, 480},
    {":/camara/still.bmp", "bmp", 613, 589},       {":/camara/command3.jpg", "jpeg", 115, 58},
    {":/camara/nuevo_disabled.bmp", "bmp", 320, 240}, {":/camara/icon.png", "png", 32, 32},
    {":/camara/pointer.png", "png", 32, 32},
};

class EveryResource : public ::testing::TestWithParam<Resource> {};

TEST_P(EveryResource, DecodesAtItsStoredSize) {
    const Resource& r = GetParam();
    ASSERT_TRUE(QFile::exists(r.path));
    QImageReader reader(r.path);
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), QByteArray(r.format));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << qPrintable(reader.errorString());
    EXPECT_EQ(image.width(), r.width);
    EXPECT_EQ(image.height(), r.height);
}

INSTANTIATE_TEST_SUITE_P(Resources, EveryResource, ::testing::ValuesIn(kResources));

struct Bitmap {
    const char* path;
    int width, height;
    qint64 bytes;
};

void PrintTo(const Bitmap& b, std::ostream* os) { *os << b.path; }

class EveryBitmap : public ::testing::TestWithParam<Bitmap> {};

// The windows' bitmaps are plain 24-bit files: uncompressed, rows bottom-up,
// no colour table, so their byte size follows from the pixel size alone
// (the camera's still must be exactly 1,083,814 bytes).
TEST_P(EveryBitmap, IsUncompressed24BitBottomUp) {
    const Bitmap& b = GetParam();
    QFile file(b.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), b.bytes);
    const char* p = bytes.constData();
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 2), quint32(b.bytes));
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 10), 54u) << "no colour table";
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 14), 40u);
    EXPECT_EQ(qFromLittleEndian<qint32>(p + 18), b.width);
    EXPECT_EQ(qFromLittleEndian<qint32>(p + 22), b.height) << "positive height: rows bottom-up";
    EXPECT_EQ(qFromLittleEndian<quint16>(p + 28), 24u);
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 30), 0u) << "uncompressed";
}

INSTANTIATE_TEST_SUITE_P(Resources, EveryBitmap,
                         ::testing::Values(Bitmap{":/camara/still.bmp", 613, 589, 1083814},
                                           Bitmap{":/camara/nuevo_disabled.bmp", 320, 240, 230454},
                                           Bitmap{":/form1/ole2.bmp", 200, 213, 127854}));

// Standard deviation of the grey level and the share of pixels on a strong
// edge: a flat or merely graded picture would show nothing under the
// operations.
struct Texture {
    double deviation;
    double edgeShare;
};

Texture Measure(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    std::vector<double> grey(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) grey[size_t(y) * w + x] = qGray(row[x]);
    }
    double sum = 0, squares = 0;
    for (double g : grey) sum += g, squares += g * g;
    const double mean = sum / grey.size();
    int edges = 0;
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x) {
            const double g = grey[size_t(y) * w + x];
            if (std::fabs(grey[size_t(y) * w + x + 1] - g) + std::fabs(grey[size_t(y + 1) * w + x] - g) > 40) ++edges;
        }
    return {std::sqrt(squares / grey.size() - mean * mean), double(edges) / (double(w - 1) * (h - 1))};
}

TEST(StartPictures, ArePhotographLikeNotFlat) {
    for (const char* path : {":/form1/picture1.jpg", ":/camara/still.bmp"}) {
        SCOPED_TRACE(path);
        const Texture t = Measure(QImage(path));
        EXPECT_GT(t.deviation, 25.0);
        EXPECT_GT(t.edgeShare, 0.02);
    }
}

TEST(StartPictures, FlatPictureFailsTheMeasure) {
    QImage flat(64, 64, QImage::Format_RGB32);
    flat.fill(qRgb(90, 120, 200));
    const Texture t = Measure(flat);
    EXPECT_EQ(t.deviation, 0.0);
    EXPECT_EQ(t.edgeShare, 0.0);
}

// Pointers are drawn on a clear ground, with their hot spot at the centre
// (16, 16) where QCursor puts it by default; icons keep to their palettes.
TEST(IconsAndPointers, PointersAreClearAroundAndSolidAtTheHotSpot) {
    for (const char* path : {":/form1/pointer.png", ":/camara/pointer.png"}) {
        SCOPED_TRACE(path);
        const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
        for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
        EXPECT_EQ(qAlpha(image.pixel(16, 16)), 255);
    }
}

TEST(IconsAndPointers, KeepToTheirColourCounts) {
    const std::pair<const char*, int> limits[] = {{":/form1/icon.png", 256},
                                                  {":/form1/pointer.png", 16 + 1},
                                                  {":/camara/icon.png", 16 + 1},
                                                  {":/camara/pointer.png", 16 + 1}};
    for (const auto& [path, limit] : limits) {
        SCOPED_TRACE(path);
        const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
        EXPECT_LE(colours.size(), limit);
        EXPECT_GE(colours.size(), 3) << "a picture, not a blank";
    }
}

// The generator draws from fixed seeds: a fresh run writes the very bytes
// that were compiled in, so a build never changes the pictures by itself.
TEST(Generator, RedrawsTheCompiledInFilesByteForByte) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess generator;
    generator.start(QStringLiteral(ZELMOR_GENERATOR), {out.path()});
    ASSERT_TRUE(generator.waitForFinished(60000)) << qPrintable(generator.errorString());
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    for (const Resource& r : kResources) {
        SCOPED_TRACE(r.path);
        QFile fresh(out.filePath(QString::fromLatin1(r.path + 2))), compiled(r.path);
        ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
        ASSERT_TRUE(compiled.open(QIODevice::ReadOnly));
        EXPECT_TRUE(fresh.readAll() == compiled.readAll());
    }
}

// Every style sheet kept in resources/skins is compiled in, byte for byte,
// under :/skins/<file name>.
TEST(Skins, EverySkinFileIsCompiledIn) {
    const QDir dir(QStringLiteral(ZELMOR_SKINS_DIR));
    for (const QString& name : dir.entryList({QStringLiteral("*.qss")}, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        QFile source(dir.filePath(name)), compiled(QStringLiteral(":/skins/") + name);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(compiled.open(QIODevice::ReadOnly));
        EXPECT_EQ(compiled.readAll(), source.readAll());
    }
}

}  // namespace
