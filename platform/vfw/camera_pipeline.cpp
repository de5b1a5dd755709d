#include "vfw/camera_pipeline.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QMetaObject>
#include <QObject>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace vfw {

void SampleRelease::operator()(GstSample* sample) const { gst_sample_unref(sample); }

QSize SizeOf(GstSample* sample) {
    GstVideoInfo info;
    GstCaps* caps = sample ? gst_sample_get_caps(sample) : nullptr;
    if (!caps || !gst_video_info_from_caps(&info, caps)) return {};
    return {GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info)};
}

QImage ImageOf(GstSample* sample) {
    GstVideoInfo info;
    GstCaps* caps = sample ? gst_sample_get_caps(sample) : nullptr;
    GstBuffer* buffer = sample ? gst_sample_get_buffer(sample) : nullptr;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx)
        return {};
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) return {};
    const int width = GST_VIDEO_FRAME_WIDTH(&frame), height = GST_VIDEO_FRAME_HEIGHT(&frame);
    // BGRx in memory is 0xffRRGGBB read as a little-endian word: Qt's RGB32.
    QImage image(width, height, QImage::Format_RGB32);
    const auto* source = static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    if (!image.isNull())
        for (int y = 0; y < height; ++y) std::memcpy(image.scanLine(y), source + qsizetype(y) * stride, size_t(width) * 4);
    gst_video_frame_unmap(&frame);
    return image;
}

// What the main thread and the pipeline's threads share. The streaming
// threads only store and announce; the state thread runs the state changes
// that the main thread asks for, in order, and frees the pipeline.
struct CameraPipeline::Shared {
    std::mutex lock;
    // Whom to wake; null once the connection is being finished, after which
    // nothing more is announced.
    QObject* receiver = nullptr;
    std::function<void()> wake;
    bool wakePending = false;
    SamplePtr newest;
    uint64_t newestRun = 0;
    uint64_t run = 0;         // the run the pipeline is in, set before it plays
    uint64_t failedRun = 0;   // the last run that could not start
    // The bus messages the driver acts on, oldest first, one reference each.
    // They are kept here rather than left on the bus: GStreamer queues a
    // message on its bus only after the sync handler has returned, so a wake
    // announced from the handler could be taken before the message was there
    // to read, and the message would then wait for the next wake.
    std::deque<GstMessage*> messages;

    std::condition_variable changed;  // `finished` turned true
    // Set by the main thread once the connection is being finished; plays
    // asked for before are skipped.
    bool finishing = false;
    bool finished = false;  // the pipeline is stopped and freed

    GstElement* pipeline = nullptr;  // owned by the state thread
    GstElement* filter = nullptr;

    // Called with `lock` held.
    void Announce() {
        if (!receiver || wakePending) return;
        wakePending = true;
        QMetaObject::invokeMethod(receiver, wake, Qt::QueuedConnection);
    }

    // Run on the state thread.
    void PlayNow(uint64_t run, GstCaps* caps);
    void FinishNow();
};

namespace {

// The appsink and the bus each hold a reference to the shared state, dropped
// when they are freed with the pipeline.
using SharedRef = std::shared_ptr<CameraPipeline::Shared>;
void DropRef(gpointer data) { delete static_cast<SharedRef*>(data); }
CameraPipeline::Shared& SharedOf(gpointer data) { return **static_cast<SharedRef*>(data); }

// Runs on a streaming thread for every frame.
GstFlowReturn OnNewSample(GstAppSink* sink, gpointer data) {
    SamplePtr sample(gst_app_sink_pull_sample(sink));
    if (!sample) return GST_FLOW_OK;
    auto& shared = SharedOf(data);
    std::lock_guard guard(shared.lock);
    if (!shared.receiver) return GST_FLOW_OK;
    shared.newest = std::move(sample);
    shared.newestRun = shared.run;
    shared.Announce();
    return GST_FLOW_OK;
}

// A message the bus's sync handler drops is its to unref.
GstBusSyncReply Drop(GstMessage* message) {
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// Runs on whichever thread posts a message. What the driver acts on (errors
// and the end of the stream) is kept in the shared state, in place before the
// wake that announces it; nothing stays on the bus, so nothing piles up there
// unread.
GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR && GST_MESSAGE_TYPE(message) != GST_MESSAGE_EOS)
        return Drop(message);
    auto& shared = SharedOf(data);
    std::lock_guard guard(shared.lock);
    if (!shared.receiver) return Drop(message);
    shared.messages.push_back(gst_message_ref(message));
    shared.Announce();
    return Drop(message);
}

// Makes an element of `factory`; when there is none, says so in `reason`
// unless an earlier failure already did.
GstElement* MakeElement(const char* factory, QString& reason) {
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (!element && reason.isEmpty())
        reason = QStringLiteral("Falta el elemento «%1» de GStreamer").arg(QString::fromLatin1(factory));
    return element;
}

// The one thread that runs every pipeline's state changes, in the order they
// are asked for: a camera that is reconnected is let go by its old pipeline
// before the new one opens it, and the program does not start a thread for
// every connection. It lives as long as the program.
class StateThread {
public:
    static void Post(std::function<void()> job) {
        static StateThread* const thread = new StateThread;
        std::lock_guard guard(thread->lock_);
        thread->jobs_.push_back(std::move(job));
        thread->changed_.notify_one();
    }

private:
    StateThread() {
        std::thread([this] {
            for (;;) {
                std::function<void()> job;
                {
                    std::unique_lock guard(lock_);
                    changed_.wait(guard, [this] { return !jobs_.empty(); });
                    job = std::move(jobs_.front());
                    jobs_.pop_front();
                }
                job();
            }
        }).detach();
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
};

}  // namespace

void CameraPipeline::Shared::PlayNow(uint64_t play, GstCaps* caps) {
    {
        std::lock_guard guard(lock);
        if (finishing) {
            gst_caps_unref(caps);
            return;
        }
    }
    // A running camera stops streaming before its format changes; READY
    // keeps the device open.
    GstStateChangeReturn result = gst_element_set_state(pipeline, GST_STATE_READY);
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    {
        std::lock_guard guard(lock);
        run = play;
        newest.reset();
    }
    if (result != GST_STATE_CHANGE_FAILURE) result = gst_element_set_state(pipeline, GST_STATE_PLAYING);
    if (result == GST_STATE_CHANGE_FAILURE) {
        std::lock_guard guard(lock);
        failedRun = play;
        Announce();
    }
}

void CameraPipeline::Shared::FinishNow() {
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    std::lock_guard guard(lock);
    newest.reset();
    finished = true;
    changed.notify_all();
}

std::unique_ptr<CameraPipeline> CameraPipeline::Make(GstDevice* device, QObject* receiver,
                                                     std::function<void()> wake, std::chrono::milliseconds teardown,
                                                     QString& reason) {
    QString why;
    GstElement* source = gst_device_create_element(device, nullptr);
    if (!source) why = QStringLiteral("GStreamer no pudo crear el elemento de la cámara");
    GstElement* filter = MakeElement("capsfilter", why);
    GstElement* convert = MakeElement("videoconvert", why);
    GstElement* sink = MakeElement("appsink", why);
    GstElement* pipeline = gst_pipeline_new(nullptr);
    for (GstElement* element : {source, filter, convert, sink})
        if (element) gst_bin_add(GST_BIN(pipeline), element);
    if (why.isEmpty() && !gst_element_link_many(source, filter, convert, sink, nullptr))
        why = QStringLiteral("La cámara no se pudo enlazar con la conversión de vídeo");
    if (!why.isEmpty()) {
        gst_object_unref(pipeline);
        reason = why;
        return nullptr;
    }

    auto shared = std::make_shared<Shared>();
    shared->receiver = receiver;
    shared->wake = std::move(wake);
    shared->pipeline = pipeline;
    shared->filter = filter;
    GstCaps* rgb = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    // One frame kept, older ones dropped, handed over as soon as they come.
    g_object_set(sink, "caps", rgb, "max-buffers", 1u, "drop", TRUE, "sync", FALSE, "enable-last-sample", FALSE,
                 nullptr);
    gst_caps_unref(rgb);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = OnNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new SharedRef(shared), DropRef);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, OnBusMessage, new SharedRef(shared), DropRef);
    gst_object_unref(bus);

    return std::unique_ptr<CameraPipeline>(new CameraPipeline(shared, teardown));
}

CameraPipeline::CameraPipeline(std::shared_ptr<Shared> shared, std::chrono::milliseconds teardown)
    : shared_(std::move(shared)), teardown_(teardown) {}

CameraPipeline::~CameraPipeline() {
    std::unique_lock guard(shared_->lock);
    shared_->receiver = nullptr;  // nothing more is kept from here on
    shared_->newest.reset();
    // Freed with the connection: the shared state lives on until the device
    // lets go, and a message holds the element that posted it. Nothing is
    // queued once the receiver is gone.
    for (GstMessage* message : shared_->messages) gst_message_unref(message);
    shared_->messages.clear();
    shared_->finishing = true;
    StateThread::Post([shared = shared_] { shared->FinishNow(); });
    shared_->changed.wait_for(guard, teardown_, [this] { return shared_->finished; });
}

uint64_t CameraPipeline::Play(GstCaps* caps) {
    const uint64_t run = ++runs_;
    StateThread::Post([shared = shared_, run, caps = gst_caps_ref(caps)] { shared->PlayNow(run, caps); });
    return run;
}

CameraPipeline::Pending CameraPipeline::Take(uint64_t run) {
    Pending pending;
    std::lock_guard guard(shared_->lock);
    shared_->wakePending = false;
    if (shared_->newest && shared_->newestRun == run) pending.newest = std::move(shared_->newest);
    pending.startFailed = shared_->failedRun == run;
    return pending;
}

GstMessage* CameraPipeline::NextMessage() {
    std::lock_guard guard(shared_->lock);
    if (shared_->messages.empty()) return nullptr;
    GstMessage* message = shared_->messages.front();
    shared_->messages.pop_front();
    return message;
}

}  // namespace vfw
