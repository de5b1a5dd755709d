// Measures the camera driver on the fake camera, under whatever load the
// caller puts beside it (scripts/camera_soak.sh runs several of these at once
// beside busy loops). It asserts nothing: it prints what it saw, one line of
// "key=value" fields, for the script to add up. The program's own timeouts
// are in force, so a slow machine shows as false errors, as it would to a
// user.
//
//   camera_soak rounds N     N rounds of the camera window's use of the capture
//                            window: make it, connect, preview, copy, on every
//                            other round take another format from the source
//                            dialog and copy again, destroy it
//   camera_soak busy N       N connects to a camera that is busy: the time from
//                            the connect to its error report
//   camera_soak openings N   N openings of the camera window; resident memory
//                            after the 10th and after the last
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "camara.h"
#include "fake_camera.h"
#include "modal.h"
#include "vfw/avicap32.h"
#include "vfw/camera_driver.h"
#include "vfw/capture_window.h"

namespace {

using namespace vfw;

int errorReports = 0;
QElapsedTimer sinceConnect;
double firstErrorMs = -1;

LRESULT CountError(HWND, int32_t, const char* text) {
    if (errorReports++ == 0) firstErrorMs = double(sinceConnect.nsecsElapsed()) / 1e6;
    std::fprintf(stderr, "error report: %s\n", text ? text : "");
    return 0;
}

void Pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

QString Summary(const char* name, std::vector<double> values) {
    if (values.empty()) return QStringLiteral(" %1_n=0").arg(QString::fromLatin1(name));
    std::sort(values.begin(), values.end());
    return QStringLiteral(" %1_median=%2 %1_max=%3")
        .arg(QString::fromLatin1(name))
        .arg(values[values.size() / 2], 0, 'f', 1)
        .arg(values.back(), 0, 'f', 1);
}

class Window {
public:
    explicit Window(QWidget& parent, int id)
        : hwnd_(capCreateCaptureWindowA("Prueba", 0x50C40000, 225, 13, 216, 220, win32::HandleOf(&parent), id)) {
        Send(WM_CAP_SET_CALLBACK_ERROR, 0, AddressOf(&CountError));
    }
    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
        return win32::SendMessageA(hwnd_, msg, wParam, lParam);
    }
    // Destroys the capture window; how long that took.
    double Destroy() {
        QElapsedTimer t;
        t.start();
        delete qobject_cast<CaptureWindow*>(win32::WindowFromHandle(hwnd_));
        return Ms(t);
    }

private:
    HWND hwnd_;
};

long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

int Rounds(int n) {
    QWidget parent;
    parent.resize(525, 549);
    parent.show();
    int failedConnects = 0, failedCopies = 0;
    std::vector<double> connects, teardowns;
    const int formats[] = {2, 1};  // 320 x 240 and 1280 x 720 in turn
    const QSize sizes[] = {QSize(320, 240), QSize(1280, 720)};
    for (int round = 0; round < n; ++round) {
        Window window(parent, round + 1);
        QElapsedTimer t;
        t.start();
        sinceConnect.start();
        const bool connected = window.Send(WM_CAP_DRIVER_CONNECT, 0) == 1;
        connects.push_back(Ms(t));
        if (!connected) {
            ++failedConnects;
            teardowns.push_back(window.Destroy());
            continue;
        }
        window.Send(WM_CAP_SET_PREVIEWRATE, 20);
        window.Send(WM_CAP_SET_PREVIEW, 1);
        Pause(50);
        if (window.Send(WM_CAP_EDIT_COPY) != 1) ++failedCopies;
        if (round % 2 == 1) {
            const int turn = (round / 2) % 2;
            testsupport::WhenModal([&](QWidget* w) {
                w->findChild<QComboBox*>(QStringLiteral("format"))->setCurrentIndex(formats[turn]);
                qobject_cast<QDialog*>(w)->accept();
            });
            window.Send(WM_CAP_DLG_VIDEOSOURCE);
            if (window.Send(WM_CAP_GRAB_FRAME_NOSTOP) != 1 || window.Send(WM_CAP_EDIT_COPY) != 1 ||
                QGuiApplication::clipboard()->image().size() != sizes[turn])
                ++failedCopies;
        }
        teardowns.push_back(window.Destroy());
    }
    std::printf("%s\n", qPrintable(QStringLiteral("rounds=%1 failed_connects=%2 failed_copies=%3 error_reports=%4 rss_kb=%5")
                                       .arg(n)
                                       .arg(failedConnects)
                                       .arg(failedCopies)
                                       .arg(errorReports)
                                       .arg(ResidentKb()) +
                                   Summary("connect_ms", connects) + Summary("teardown_ms", teardowns)));
    return 0;
}

int Busy(int n) {
    QWidget parent;
    parent.show();
    testsupport::FakeCameraMode busy("fail");
    std::vector<double> reports, teardowns;
    for (int i = 0; i < n; ++i) {
        errorReports = 0;
        firstErrorMs = -1;
        Window window(parent, i + 1);
        sinceConnect.start();
        window.Send(WM_CAP_DRIVER_CONNECT, 0);
        if (firstErrorMs >= 0) reports.push_back(firstErrorMs);
        teardowns.push_back(window.Destroy());
    }
    std::printf("%s\n", qPrintable(QStringLiteral("busy=%1 reported=%2").arg(n).arg(reports.size()) +
                                   Summary("report_ms", reports) + Summary("teardown_ms", teardowns)));
    return 0;
}

int Openings(int n) {
    // A "No hay cámara" box would stop the openings: it is counted and closed.
    int boxes = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            box->accept();
        }
    });
    answer.start(20);
    long after10 = -1;
    for (int i = 1; i <= n; ++i) {
        {
            Camara cam;
            cam.Form_Load();
            cam.show();
            Pause(30);
            cam.cmdCapturar_Click();
            cam.Command2_Click();
        }
        Pause(10);
        if (i == 10) after10 = ResidentKb();
    }
    std::printf("openings=%d rss_after_10_kb=%ld rss_after_%d_kb=%ld boxes=%d\n", n, after10, n, ResidentKb(), boxes);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: camera_soak rounds|busy|openings N\n");
        return 2;
    }
    if (!testsupport::OnlyTheFakeCamera()) {
        std::fprintf(stderr, "the fake camera's plugin is not on GST_PLUGIN_PATH\n");
        return 1;
    }
    ScopedDriverList cameras(CameraDrivers());
    const QByteArray mode = argv[1];
    const int n = std::max(1, atoi(argv[2]));
    if (mode == "rounds") return Rounds(n);
    if (mode == "busy") return Busy(n);
    if (mode == "openings") return Openings(n);
    std::fprintf(stderr, "usage: camera_soak rounds|busy|openings N\n");
    return 2;
}
