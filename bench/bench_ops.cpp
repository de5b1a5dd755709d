// The five operations on surfaces of 594 x 594 (the working size), 2048 x
// 2048 and 8192 x 8192 outer pixels: the kernel alone, the whole procedure
// stepping a shown QProgressBar, and the procedure with a progress indicator
// that does nothing (the difference is what the bar costs). With OpenCV, its
// closest operations run single-threaded on the same buffers.
//
// Names are Ops/<operation>/<outer size>/<what>; bench/ops_table.py turns
// the JSON output into the side-by-side table.
#include <benchmark/benchmark.h>

#include <QProgressBar>
#include <QWidget>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "forms/picturebox.h"
#include "forms/progress.h"
#include "kernels.h"
#include "module1.h"
#include "operations.h"

#ifdef ZELMOR_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace Module1;

class NoProgress final : public forms::ProgressIndicator {
public:
    void SetMax(float) override {}
    void SetValue(float) override {}
};

// A shown window holding the surface (clipped to the window when larger) and
// a progress bar, as the main window holds Picture1 and ProgressBar1.
struct Surface {
    explicit Surface(int outer) {
        window.resize(800, 700);
        box = new forms::PictureBox(&window);
        box->Move(0, 0, float(outer), float(outer));
        bar = new QProgressBar(&window);
        bar->setGeometry(0, 660, 800, 30);
        adapter = std::make_unique<forms::ProgressBarAdapter>(bar);
        std::mt19937 rng(1);
        QImage& image = box->Buffer();
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) row[x] = 0xFF000000u | (rng() & 0xFFFFFFu);
        }
        window.show();
    }
    int W() const { return ToInt16(box->Width()); }
    int H() const { return ToInt16(box->Height()); }

    QWidget window;
    forms::PictureBox* box;
    QProgressBar* bar;
    std::unique_ptr<forms::ProgressBarAdapter> adapter;
};

Surface& SurfaceOf(int outer) {
    // Kept to the end of the process: widgets must not outlive the
    // application object, so these are never destroyed at exit.
    static auto* surfaces = new std::map<int, std::unique_ptr<Surface>>;
    auto& s = (*surfaces)[outer];
    if (!s) s = std::make_unique<Surface>(outer);
    return *s;
}

void StartCoefficients() {
    Coef11 = 0, Coef12 = 0.125f, Coef13 = 0;
    Coef21 = 0.125f, Coef22 = 0.5f, Coef23 = 0.125f;
    Coef31 = 0, Coef32 = 0.125f, Coef33 = 0;
}

// Every weight nonzero, so no term of the sum can be left out.
void DenseCoefficients() {
    Coef11 = 0.0625f, Coef12 = 0.125f, Coef13 = 0.0625f;
    Coef21 = 0.125f, Coef22 = 0.25f, Coef23 = 0.125f;
    Coef31 = 0.0625f, Coef32 = 0.125f, Coef33 = 0.0625f;
}

kernels::Coefficients Coefficients() {
    return {Coef11, Coef12, Coef13, Coef21, Coef22, Coef23, Coef31, Coef32, Coef33};
}

using Procedure = void (*)(forms::PictureBox&, forms::ProgressIndicator&);
using Kernel = void (*)(Surface&);

struct Operation {
    const char* name;
    Procedure procedure;
    Kernel kernel;
    void (*coefficients)() = StartCoefficients;
};

const Operation kOperations[] = {
    {"InvertColors", InvertColors, [](Surface& s) { kernels::Invert(s.box->Buffer(), s.W(), s.H()); }},
    {"ToGrayscale", ToGrayscale, [](Surface& s) { kernels::Grey(s.box->Buffer(), s.W(), s.H()); }},
    {"ApplyFilter3x3", ApplyFilter3x3,
     [](Surface& s) { kernels::Filter3x3(s.box->Buffer(), s.W(), s.H(), Coefficients()); }},
    {"ApplyFilter3x3Dense", ApplyFilter3x3,
     [](Surface& s) { kernels::Filter3x3(s.box->Buffer(), s.W(), s.H(), Coefficients()); }, DenseCoefficients},
    {"EmphasizeContours", EmphasizeContours,
     [](Surface& s) { kernels::EmphasizeContours(s.box->Buffer(), s.W(), s.H()); }},
    {"RecognizeContours", RecognizeContours,
     [](Surface& s) { kernels::RecognizeContours(s.box->Buffer(), s.W(), s.H(), 0); }},
};

constexpr int kSizes[] = {594, 2048, 8192};

void Register(const std::string& name, std::function<void(benchmark::State&)> body, bool manualTime = false) {
    auto* b = benchmark::RegisterBenchmark(name.c_str(), std::move(body))->Unit(benchmark::kMillisecond);
    if (manualTime)
        b->UseManualTime();
    else
        b->UseRealTime();
}

#ifdef ZELMOR_HAVE_OPENCV
// The surface's drawable area as an 8-bit, 4-channel OpenCV image (B, G, R,
// A in memory), sharing the pixels.
cv::Mat MatOf(Surface& s) {
    QImage& image = s.box->Buffer();
    return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
}

// Grey with our weights (70 R + 150 G + 29 B) / 255 as a 1 x 4 transform.
void WeightedGrey(const cv::Mat& bgra, cv::Mat& grey) {
    static const cv::Matx14f weights(29 / 255.0f, 150 / 255.0f, 70 / 255.0f, 0);
    cv::transform(bgra, grey, weights);
}

// The contour pair: |centre - left| and |centre - up| as shifted grey planes.
void ContourDifferences(const cv::Mat& grey, cv::Mat& dx, cv::Mat& dy) {
    const int w = grey.cols, h = grey.rows;
    cv::absdiff(grey(cv::Rect(1, 1, w - 1, h - 1)), grey(cv::Rect(0, 1, w - 1, h - 1)), dx);
    cv::absdiff(grey(cv::Rect(1, 1, w - 1, h - 1)), grey(cv::Rect(1, 0, w - 1, h - 1)), dy);
}

struct OpenCvPeer {
    const char* operation;
    const char* name;
    void (*run)(const cv::Mat& bgra, cv::Mat& out, cv::Mat& grey, cv::Mat& dx, cv::Mat& dy);
    void (*coefficients)() = StartCoefficients;
};

void Filter2D(const cv::Mat& m, cv::Mat& out, cv::Mat&, cv::Mat&, cv::Mat&) {
    const kernels::Coefficients k = Coefficients();
    const cv::Matx33f kernel(k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7], k[8]);
    cv::filter2D(m, out, -1, kernel);
}

const OpenCvPeer kPeers[] = {
    {"InvertColors", "bitwise_not",
     [](const cv::Mat& m, cv::Mat&, cv::Mat&, cv::Mat&, cv::Mat&) {
         cv::Mat inPlace = m;
         cv::bitwise_not(inPlace, inPlace);
     }},
    {"ToGrayscale", "transform", [](const cv::Mat& m, cv::Mat&, cv::Mat& g, cv::Mat&, cv::Mat&) { WeightedGrey(m, g); }},
    {"ToGrayscale", "cvtColor",
     [](const cv::Mat& m, cv::Mat&, cv::Mat& g, cv::Mat&, cv::Mat&) { cv::cvtColor(m, g, cv::COLOR_BGRA2GRAY); }},
    {"ApplyFilter3x3", "filter2D", Filter2D},
    {"ApplyFilter3x3Dense", "filter2D", Filter2D, DenseCoefficients},
    // The contour pipelines take their grey from cvtColor, OpenCV's fastest
    // (its weights differ from ours; the transform with ours is far slower).
    {"EmphasizeContours", "cvtColor+absdiff+addWeighted",
     [](const cv::Mat& m, cv::Mat& out, cv::Mat& g, cv::Mat& dx, cv::Mat& dy) {
         cv::cvtColor(m, g, cv::COLOR_BGRA2GRAY);
         ContourDifferences(g, dx, dy);
         cv::addWeighted(dx, 2, dy, 2, 0, out);
     }},
    {"RecognizeContours", "cvtColor+absdiff+max+threshold",
     [](const cv::Mat& m, cv::Mat& out, cv::Mat& g, cv::Mat& dx, cv::Mat& dy) {
         cv::cvtColor(m, g, cv::COLOR_BGRA2GRAY);
         ContourDifferences(g, dx, dy);
         cv::max(dx, dy, dx);
         cv::threshold(dx, out, 20, 255, cv::THRESH_BINARY_INV);
     }},
};
#endif

// Registered before main runs, as BENCHMARK() would.
const bool kRegistered = [] {
    for (int size : kSizes) {
        for (const Operation& op : kOperations) {
            const std::string base = std::string("Ops/") + op.name + "/" + std::to_string(size) + "/";
            Register(base + "kernel", [op, size](benchmark::State& state) {
                op.coefficients();
                Surface& s = SurfaceOf(size);
                for (auto _ : state) op.kernel(s);
            });
            // The same kernel with the narrower instruction sets, for machines
            // without the widest.
            for (auto [level, label] : {std::pair{kernels::VectorLevel::Avx2, "kernel_avx2"},
                                        std::pair{kernels::VectorLevel::Baseline, "kernel_baseline"}}) {
                Register(base + label, [op, size, level](benchmark::State& state) {
                    if (!kernels::UseVectorLevel(level)) {
                        state.SkipWithError("this CPU lacks the instruction set");
                        return;
                    }
                    op.coefficients();
                    Surface& s = SurfaceOf(size);
                    for (auto _ : state) op.kernel(s);
                    kernels::UseVectorLevel(kernels::BestVectorLevel());
                });
            }
            Register(base + "procedure", [op, size](benchmark::State& state) {
                op.coefficients();
                Surface& s = SurfaceOf(size);
                for (auto _ : state) op.procedure(*s.box, *s.adapter);
            });
            Register(base + "procedure_noprogress", [op, size](benchmark::State& state) {
                op.coefficients();
                Surface& s = SurfaceOf(size);
                NoProgress none;
                for (auto _ : state) op.procedure(*s.box, none);
            });
        }
#ifdef ZELMOR_HAVE_OPENCV
        for (const OpenCvPeer& peer : kPeers) {
            const std::string name = std::string("Ops/") + peer.operation + "/" + std::to_string(size) +
                                     "/opencv_" + peer.name;
            Register(name, [peer, size](benchmark::State& state) {
                cv::setNumThreads(0);
                peer.coefficients();
                Surface& s = SurfaceOf(size);
                cv::Mat m = MatOf(s), out, grey, dx, dy;
                peer.run(m, out, grey, dx, dy);  // allocates the outputs once
                for (auto _ : state) peer.run(m, out, grey, dx, dy);
            });
            // Ours and theirs in turn, each timed, so both see the same load
            // on a busy machine: the ratio of this pair is the one to trust.
            Register(std::string("Ops/") + peer.operation + "/" + std::to_string(size) + "/pair_" + peer.name,
                     [peer, size](benchmark::State& state) {
                         cv::setNumThreads(0);
                         peer.coefficients();
                         Surface& s = SurfaceOf(size);
                         const Operation* op = nullptr;
                         for (const Operation& o : kOperations)
                             if (std::string(o.name) == peer.operation) op = &o;
                         cv::Mat m = MatOf(s), out, grey, dx, dy;
                         peer.run(m, out, grey, dx, dy);
                         using Clock = std::chrono::steady_clock;
                         double ours = 0, theirs = 0;
                         for (auto _ : state) {
                             const auto t0 = Clock::now();
                             op->kernel(s);
                             const auto t1 = Clock::now();
                             peer.run(m, out, grey, dx, dy);
                             const auto t2 = Clock::now();
                             const double a = std::chrono::duration<double>(t1 - t0).count();
                             const double b = std::chrono::duration<double>(t2 - t1).count();
                             ours += a, theirs += b;
                             state.SetIterationTime(a + b);
                         }
                         state.counters["ours_ms"] = benchmark::Counter(ours * 1e3, benchmark::Counter::kAvgIterations);
                         state.counters["theirs_ms"] =
                             benchmark::Counter(theirs * 1e3, benchmark::Counter::kAvgIterations);
                         state.counters["ratio"] = ours / theirs;
                     },
                     true);
        }
#endif
    }
    return true;
}();

}  // namespace
