// Loading with fitting: LoadPictureFitted on the working surface (594 x 594
// outer) and on 2048 and 8192 ones, with a 6000 x 4000 photo and a
// 1600 x 1200 one, both generated as JPEGs into a temporary folder at the
// first run. With OpenCV, every row also times the nearest OpenCV road to the
// same pixels, single-threaded: imread with the largest reduced mode that
// still gives the drawn size, then resize with INTER_AREA to it; the row
// shows our time, OpenCV's and the ratio.
//
// BM_LoadPeakMemory runs each road once in a fresh process (this program,
// started again) and reports how far its resident set grew at its peak: ours,
// OpenCV's, and a full-size decode for scale.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <chrono>
#include <cmath>
#include <fstream>
#include <random>
#include <string>

#include "forms/picture.h"
#include "forms/picturebox.h"
#include "module1.h"
#include "operations.h"

#ifdef ZELMOR_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

const QSize kPhotos[] = {{6000, 4000}, {1600, 1200}};

// Smooth gradients, soft shapes, fine texture and a little grain: compresses
// like a photo (a few bits per pixel at quality 90), unlike flat colour or
// pure noise.
QImage PhotoLike(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    std::mt19937 rng(2024);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const double fy = double(y) / h;
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w;
            const double shade = 0.5 + 0.35 * std::sin(fx * 9.0 + fy * 4.0) * std::cos(fy * 7.0 - fx * 3.0);
            const int grain = int(rng() % 9) - 4;
            const int texture = ((x * 7 + y * 3) % 23) / 4;
            const int r = int(255 * shade * (0.6 + 0.4 * fx)) + grain + texture;
            const int g = int(255 * shade * (0.5 + 0.5 * fy)) + grain;
            const int b = int(200 * (1 - shade) + 40 * fx) + grain - texture;
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return img;
}

QString PhotoPath(int index) {
    static QTemporaryDir folder;
    static QString paths[std::size(kPhotos)];
    QString& path = paths[index];
    if (path.isEmpty()) {
        const QSize size = kPhotos[index];
        path = folder.filePath(QString("foto_%1x%2.jpg").arg(size.width()).arg(size.height()));
        QImageWriter writer(path, "jpeg");
        writer.setQuality(90);
        if (!writer.write(PhotoLike(size.width(), size.height()))) path.clear();
    }
    return path;
}

// The size at which LoadPictureFitted draws the picture on a fresh square
// surface of `side` (outer, border 2): the same arithmetic, in the same order.
QSize DrawnSize(QSize picture, int side) {
    const float width = float(picture.width() + 4), height = float(picture.height() + 4);
    if (!(height > float(side) || width > float(side))) return picture;
    const double b = double(width) / double(height);
    const double fittedWidth = b <= 1.0 ? side * b : side;
    const double fittedHeight = b <= 1.0 ? side : side / b;
    return {int(std::lrint(picture.width() * (fittedWidth / double(width)))),
            int(std::lrint(picture.height() * (fittedHeight / double(height))))};
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Holds Qt's worker threads (used by large smooth scales) to one, so both
// sides run on one core, and gives the count back afterwards.
class OneQtThread {
public:
    OneQtThread() : saved_(QThreadPool::globalInstance()->maxThreadCount()) {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
    }
    ~OneQtThread() { QThreadPool::globalInstance()->setMaxThreadCount(saved_); }

private:
    int saved_;
};

#ifdef ZELMOR_HAVE_OPENCV
// imread with the largest reduction that still gives at least the target
// size, then INTER_AREA down to it.
cv::Mat OpenCvLoadFitted(const std::string& path, QSize picture, QSize target) {
    int mode = cv::IMREAD_COLOR;
    for (auto [denominator, reduced] : {std::pair{8, cv::IMREAD_REDUCED_COLOR_8}, {4, cv::IMREAD_REDUCED_COLOR_4},
                                        {2, cv::IMREAD_REDUCED_COLOR_2}}) {
        const int w = (picture.width() + denominator - 1) / denominator;
        const int h = (picture.height() + denominator - 1) / denominator;
        if (w >= target.width() && h >= target.height()) {
            mode = reduced;
            break;
        }
    }
    cv::Mat decoded = cv::imread(path, mode);
    if (decoded.cols == target.width() && decoded.rows == target.height()) return decoded;
    cv::Mat fitted;
    cv::resize(decoded, fitted, cv::Size(target.width(), target.height()), 0, 0, cv::INTER_AREA);
    return fitted;
}
#endif

void BM_LoadPictureFitted(benchmark::State& state) {
    const int side = int(state.range(0));
    const QSize picture = kPhotos[state.range(1)];
    const QString path = PhotoPath(int(state.range(1)));
    if (path.isEmpty()) return state.SkipWithError("could not write the test photo");
    const QSize drawn = DrawnSize(picture, side);
    OneQtThread oneThread;
#ifdef ZELMOR_HAVE_OPENCV
    cv::setNumThreads(1);
    const std::string cvPath = path.toStdString();
    double theirs = 0;
#endif
    forms::PictureBox surface;
    double ours = 0, cpu = 0;
    for (auto _ : state) {
        Module1::FitState = {};
        surface.SetAutoSize(0);
        surface.Move(0, 0, float(side), float(side));
        const double cpu0 = ProcessCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        const QString error = Module1::LoadPictureFitted(surface, path);
        const auto t1 = std::chrono::steady_clock::now();
        cpu += ProcessCpuSeconds() - cpu0;
        if (!error.isEmpty()) return state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(surface.Buffer().constBits());
        state.SetIterationTime(Seconds(t1 - t0));
        ours += Seconds(t1 - t0);
#ifdef ZELMOR_HAVE_OPENCV
        const auto t2 = std::chrono::steady_clock::now();
        cv::Mat fitted = OpenCvLoadFitted(cvPath, picture, drawn);
        const auto t3 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(fitted.data);
        theirs += Seconds(t3 - t2);
#endif
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1e3 * ours / n;
    state.counters["ours_cpu_ms"] = 1e3 * cpu / n;  // whole process: shows any helper threads
#ifdef ZELMOR_HAVE_OPENCV
    state.counters["opencv_ms"] = 1e3 * theirs / n;
    state.counters["ratio"] = ours / theirs;
#endif
    state.SetLabel(QString("%1x%2 -> %3x%4").arg(picture.width()).arg(picture.height()).arg(drawn.width())
                       .arg(drawn.height()).toStdString());
}

// --- peak memory, measured in a child process --------------------------------

long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}

// In the child: runs one road once and prints how far the resident set grew
// above where it stood just before ("zelmor-peak-kb N" on stderr).
void BM_LoadPeakChild(benchmark::State& state) {
    const QStringList job = qEnvironmentVariable("ZELMOR_LOAD_PEAK").split('|');
    const QString road = job.value(0), path = job.value(2);
    const int side = job.value(1).toInt();
    [[maybe_unused]] const QSize picture = kPhotos[job.value(3).toInt()];
    OneQtThread oneThread;
    forms::PictureBox surface;
    Module1::FitState = {};
    surface.Move(0, 0, float(side), float(side));
    for (auto _ : state) {
        const long before = StatusKb("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";  // peak back to the current size
        if (road == "ours") {
            benchmark::DoNotOptimize(Module1::LoadPictureFitted(surface, path));
        } else if (road == "full") {
            benchmark::DoNotOptimize(forms::LoadPicture(path).picture.Image().constBits());
#ifdef ZELMOR_HAVE_OPENCV
        } else if (road == "opencv") {
            cv::setNumThreads(1);
            benchmark::DoNotOptimize(OpenCvLoadFitted(path.toStdString(), picture, DrawnSize(picture, side)).data);
#endif
        }
        fprintf(stderr, "zelmor-peak-kb %ld\n", StatusKb("VmHWM") - before);
    }
}

double PeakMb(const QString& road, int side, const QString& path, int photo) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZELMOR_LOAD_PEAK", QString("%1|%2|%3|%4").arg(road).arg(side).arg(path).arg(photo));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--benchmark_filter=BM_LoadPeakChild"});
    if (!child.waitForFinished(120000)) return -1;
    for (const QByteArray& line : child.readAllStandardError().split('\n'))
        if (line.startsWith("zelmor-peak-kb ")) return line.mid(15).toDouble() / 1024.0;
    return -1;
}

void BM_LoadPeakMemory(benchmark::State& state) {
    const int side = int(state.range(0)), photo = int(state.range(1));
    const QString path = PhotoPath(photo);
    for (auto _ : state) {
        state.counters["ours_MB"] = PeakMb("ours", side, path, photo);
#ifdef ZELMOR_HAVE_OPENCV
        state.counters["opencv_MB"] = PeakMb("opencv", side, path, photo);
#endif
        state.counters["full_decode_MB"] = PeakMb("full", side, path, photo);
    }
    const QSize picture = kPhotos[photo];
    state.SetLabel(QString("%1x%2 on %3").arg(picture.width()).arg(picture.height()).arg(side).toStdString());
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int photo = 0; photo < int(std::size(kPhotos)); ++photo)
        for (int side : {594, 2048, 8192}) b->Args({side, photo});
}

const bool registered = [] {
    if (qEnvironmentVariableIsSet("ZELMOR_LOAD_PEAK")) {
        benchmark::RegisterBenchmark("BM_LoadPeakChild", BM_LoadPeakChild)->Iterations(1);
        return true;
    }
    benchmark::RegisterBenchmark("BM_LoadPictureFitted", BM_LoadPictureFitted)
        ->Apply(Sizes)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LoadPeakMemory", BM_LoadPeakMemory)
        ->Apply(Sizes)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
