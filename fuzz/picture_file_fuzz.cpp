// Fuzzes loading a picture file as the main window does: the header check,
// the fit decision and the decode at the size a 593 x 593 working surface
// asks for (LoadPictureFitted), then the same file read at full size.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <unistd.h>

#include "forms/picture_file.h"
#include "forms/picturebox.h"
#include "fuzz_limits.h"
#include "module1.h"
#include "operations.h"

namespace {

constexpr float kSurface = 593;  // the working surface as the main window lays it out

QString path;
forms::PictureBox* surface;

void WriteInput(const uint8_t* data, size_t size) {
    QFile file(path);
    FUZZ_EXPECT(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_EXPECT(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static QApplication app(argc, *argv);  // libFuzzer's flags are not Qt's
    zelmor_fuzz::LimitDecoding();
    path = QDir::temp().filePath(QString("zelmor-fuzz-%1").arg(getpid()));
    std::atexit([] { QFile::remove(path); });
    static forms::PictureBox box;
    surface = &box;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteInput(data, size);
    // Every input is the first picture loaded into a surface of 593 x 593.
    Module1::FitState = {};
    surface->SetPicture(forms::Picture());
    surface->Move(0, 0, kSurface, kSurface);
    const uint32_t before = surface->GetPicture().Handle();
    const QString error = Module1::LoadPictureFitted(*surface, path);
    FUZZ_EXPECT(surface->AutoSize() == 0);
    if (error.isEmpty()) {
        FUZZ_EXPECT(surface->Width() <= kSurface && surface->Height() <= kSurface);
    } else {
        // A failed load leaves the surface as it was.
        FUZZ_EXPECT(surface->Width() == kSurface && surface->Height() == kSurface);
        FUZZ_EXPECT(surface->GetPicture().Handle() == before);
    }

    forms::PictureFile file(path);
    const forms::LoadedPicture full = file.Read();
    if (full.ok()) FUZZ_EXPECT(full.picture.Image().size() == file.Size());
    return 0;
}
