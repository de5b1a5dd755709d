#pragma once
// A capture driver with no device behind it, for tests: each frame asked for
// is the next one of a moving colour-bar pattern, numbered from 1. The number
// is drawn in the frame and kept in its top-left pixel (red = low byte, green
// = middle byte, blue = high byte), so a test can tell frames apart. Its
// source dialog offers a choice of pattern. Nothing in the program picks this
// driver: tests put it in the driver list with ScopedDriverList.

#include <QPointer>

#include "vfw/driver.h"

namespace vfw {

struct SyntheticDriverOptions {
    QSize size{160, 120};
    QString name = QStringLiteral("Cámara de pruebas");
    QString version = QStringLiteral("Versión 1.0");
    bool failConnect = false;  // Connect fails with a reason
};

class SyntheticDriver : public CaptureDriver {
    Q_OBJECT
public:
    using Options = SyntheticDriverOptions;

    explicit SyntheticDriver(Options options);
    ~SyntheticDriver() override;

    // An entry for the driver list; each open makes a new driver.
    static DriverEntry Entry(Options options = {});
    // The driver made last, while it lives.
    static SyntheticDriver* Latest();

    QString Name() const override { return options_.name; }
    QString Version() const override { return options_.version; }
    bool Connect(QString& reason) override;
    void Disconnect() override;
    QImage LatestFrame() override;
    QSize FrameSize() const override { return options_.size; }
    DriverCaps Capabilities() const override;
    bool ShowSourceDialog(QWidget* parent) override;

    // Makes the device fail as a camera that is unplugged does.
    void Vanish();

    enum Pattern { kColourBars = 0, kGrey = 1 };
    Pattern CurrentPattern() const { return pattern_; }
    bool IsConnected() const { return connected_; }
    int FramesMade() const { return frames_; }

    // The number a frame of this driver carries.
    static int FrameNumber(const QImage& frame);

private:
    Options options_;
    bool connected_ = false;
    int frames_ = 0;
    Pattern pattern_ = kColourBars;
};

}  // namespace vfw
