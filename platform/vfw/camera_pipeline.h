#pragma once
// One camera connection's GStreamer pipeline: the device's own element, a caps
// filter holding the chosen format, videoconvert, and an appsink that keeps
// only the newest frame. State changes run off the main thread, on one thread
// that serves every pipeline in turn, so a device that is slow to open or to
// let go never holds the main thread beyond a bound. What the pipeline has to
// say (a new frame, an error or the end of the stream, a start that failed)
// is kept here and announced to the main thread by one queued call at a time. No GStreamer thread ever waits on the main thread:
// the lock between them is held only to swap a pointer or a flag.

#include <QImage>
#include <QSize>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class QObject;
typedef struct _GstCaps GstCaps;
typedef struct _GstDevice GstDevice;
typedef struct _GstMessage GstMessage;
typedef struct _GstSample GstSample;

namespace vfw {

struct SampleRelease {
    void operator()(GstSample* sample) const;
};
using SamplePtr = std::unique_ptr<GstSample, SampleRelease>;

// The frame a sample holds as a 32-bit RGB image (a copy); null when the
// sample is not the appsink's BGRx.
QImage ImageOf(GstSample* sample);
QSize SizeOf(GstSample* sample);

class CameraPipeline {
public:
    // A stopped pipeline for `device`; `wake` is queued to `receiver` (on its
    // thread) when something is waiting to be taken. Null, with a reason in
    // Spanish, when GStreamer lacks one of the elements.
    static std::unique_ptr<CameraPipeline> Make(GstDevice* device, QObject* receiver, std::function<void()> wake,
                                                std::chrono::milliseconds teardown, QString& reason);
    // Finishes the pipeline, waiting at most `teardown` for it to stop; past
    // that it goes on, and the state thread frees the pipeline when the
    // device lets go.
    ~CameraPipeline();
    CameraPipeline(const CameraPipeline&) = delete;
    CameraPipeline& operator=(const CameraPipeline&) = delete;

    // Stops the pipeline if it runs, puts `caps` in the caps filter and starts
    // it again. Returns the run's number: frames of earlier runs are not
    // handed out once it is asked for.
    uint64_t Play(GstCaps* caps);

    struct Pending {
        SamplePtr newest;         // the newest frame of the run, if a new one came
        bool startFailed = false;  // the run could not reach PLAYING
    };
    // What has come for `run` since the last call; ends the pending wake.
    Pending Take(uint64_t run);
    // The next waiting bus message (an error or the end of the stream), or
    // null. The caller unrefs it.
    GstMessage* NextMessage();

    struct Shared;

private:
    CameraPipeline(std::shared_ptr<Shared> shared, std::chrono::milliseconds teardown);

    std::shared_ptr<Shared> shared_;
    const std::chrono::milliseconds teardown_;
    uint64_t runs_ = 0;
};

}  // namespace vfw
