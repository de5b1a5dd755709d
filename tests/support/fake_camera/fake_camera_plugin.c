/* A GStreamer plugin for the tests: a device provider that lists one camera,
 * "Cámara simulada", whose element is a live videotestsrc showing SMPTE colour
 * bars. Found through GST_PLUGIN_PATH; nothing outside the tests loads it.
 *
 * How the camera behaves is read from the environment each time its element
 * is made, so one test process can try several behaviours:
 *   ZELMOR_FAKE_CAMERA          working (default), fail (the element cannot
 *                               reach PLAYING: it posts a "busy" error and
 *                               fails to open, as a webcam in use does),
 *                               silent (it starts but never delivers a frame),
 *                               stall (it delivers frames for half a second,
 *                               then none), stuck (it works, but will not
 *                               let go when it is closed until the file
 *                               ZELMOR_FAKE_CAMERA_RELEASE names exists, or
 *                               for two minutes at most, as a wedged driver),
 *                               broken (it delivers frames for a second,
 *                               then its read fails with an error while it
 *                               stays in the device list, as a webcam whose
 *                               driver gives up) or refuse (it cannot reach
 *                               PLAYING and posts no error, as a driver that
 *                               fails quietly)
 *   ZELMOR_FAKE_CAMERA_LEAVE_MS the camera is unplugged this many
 *                               milliseconds after its first frame: its stream
 *                               fails with a read error and it leaves the
 *                               device list, as a webcam does (when it
 *                               delivers no frame, it only leaves the list,
 *                               this long after its element was made)
 * and, read once when the device list is first asked for:
 *   ZELMOR_FAKE_CAMERA_FORMATS  the formats the camera lists, comma-separated,
 *                               each WIDTHxHEIGHT@RATE or WIDTHxHEIGHT@MIN-MAX
 *                               (frames per second) with an optional :FORMAT
 *                               (a GStreamer raw video format, YUY2 unless
 *                               given) */
#include <gst/gst.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define PACKAGE "zelmor-fake-camera"
#define DEFAULT_FORMATS "640x480@30,1280x720@5,320x240@0-30"

/* ---- the camera's element: a bin around a live videotestsrc ---- */

typedef enum { MODE_WORKING, MODE_FAIL, MODE_SILENT, MODE_STALL, MODE_STUCK, MODE_BROKEN, MODE_REFUSE } FakeMode;

#define STALL_AFTER_US (500 * G_TIME_SPAN_MILLISECOND)
#define BREAK_AFTER_US (1000 * G_TIME_SPAN_MILLISECOND)

typedef struct {
    GstBin parent;
    FakeMode mode;
    int leave_ms;           /* -1: stays in the list */
    gint64 first_buffer_us; /* monotonic time of the first frame, 0 before */
    gboolean gone;          /* unplugged: its stream has failed for good */
    gchar* release;         /* stuck: the file whose existence lets it go */
    gboolean broke;         /* broken: its read has failed */
} ZelmorFakeSrc;

typedef struct {
    GstBinClass parent_class;
} ZelmorFakeSrcClass;

static GType zelmor_fake_src_get_type(void);
G_DEFINE_TYPE(ZelmorFakeSrc, zelmor_fake_src, GST_TYPE_BIN)

static FakeMode ModeFromEnvironment(void) {
    const char* mode = g_getenv("ZELMOR_FAKE_CAMERA");
    if (mode && strcmp(mode, "fail") == 0) return MODE_FAIL;
    if (mode && strcmp(mode, "silent") == 0) return MODE_SILENT;
    if (mode && strcmp(mode, "stall") == 0) return MODE_STALL;
    if (mode && strcmp(mode, "stuck") == 0) return MODE_STUCK;
    if (mode && strcmp(mode, "broken") == 0) return MODE_BROKEN;
    if (mode && strcmp(mode, "refuse") == 0) return MODE_REFUSE;
    return MODE_WORKING;
}

static GstDeviceProvider* the_provider; /* the one provider, while it runs */

/* Runs on the main loop, or on the streaming thread when the camera is
 * unplugged while streaming: the provider's list and bus take their own
 * locks. */
static gboolean LeaveList(gpointer data) {
    (void)data;
    GstDeviceProvider* provider = g_atomic_pointer_get(&the_provider);
    if (!provider) return G_SOURCE_REMOVE;
    GList* devices = gst_device_provider_get_devices(provider);
    for (GList* d = devices; d; d = d->next) gst_device_provider_device_remove(provider, GST_DEVICE(d->data));
    g_list_free_full(devices, gst_object_unref);
    return G_SOURCE_REMOVE;
}

static void ScheduleLeaving(ZelmorFakeSrc* self) {
    if (self->leave_ms >= 0) g_timeout_add((guint)self->leave_ms, LeaveList, NULL);
}

/* Runs on the streaming thread when the camera is unplugged, in the order a
 * webcam whose device node vanishes goes: it leaves the device list, its read
 * fails with an error posted on the bus and its streaming thread stops with a
 * flow error. Nothing more is sent. */
static GstPadProbeReturn Unplug(ZelmorFakeSrc* self, GstPadProbeInfo* info) {
    self->gone = TRUE;
    LeaveList(NULL);
    GST_ELEMENT_ERROR(self, RESOURCE, READ, ("Could not read from resource."),
                      ("the fake camera was unplugged: no such device"));
    gst_mini_object_unref(GST_MINI_OBJECT(GST_PAD_PROBE_INFO_DATA(info)));
    GST_PAD_PROBE_INFO_FLOW_RETURN(info) = GST_FLOW_ERROR;
    return GST_PAD_PROBE_HANDLED;
}

/* Runs on the streaming thread when a broken camera's stream breaks: its read
 * fails with one error posted on the bus, and no frame comes after it, while
 * the device stays listed. Nothing else is posted, so the error alone has to
 * reach whoever watches the bus. */
static GstPadProbeReturn Break(ZelmorFakeSrc* self) {
    if (!self->broke)
        GST_ELEMENT_ERROR(self, RESOURCE, READ, ("Could not read from resource."),
                          ("the fake camera's stream broke: input/output error"));
    self->broke = TRUE;
    return GST_PAD_PROBE_DROP;
}

/* Runs on the streaming thread for every frame. */
static GstPadProbeReturn PassFrame(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
    (void)pad;
    ZelmorFakeSrc* self = data;
    if (self->mode == MODE_SILENT) return GST_PAD_PROBE_DROP;
    const gint64 now = g_get_monotonic_time();
    if (self->first_buffer_us == 0) self->first_buffer_us = now;
    if (self->gone || (self->leave_ms >= 0 && now - self->first_buffer_us >= self->leave_ms * G_TIME_SPAN_MILLISECOND))
        return Unplug(self, info);
    if (self->mode == MODE_STALL && now - self->first_buffer_us >= STALL_AFTER_US) return GST_PAD_PROBE_DROP;
    if (self->mode == MODE_BROKEN && now - self->first_buffer_us >= BREAK_AFTER_US) return Break(self);
    return GST_PAD_PROBE_OK;
}

static void zelmor_fake_src_init(ZelmorFakeSrc* self) {
    self->mode = ModeFromEnvironment();
    self->release = g_strdup(g_getenv("ZELMOR_FAKE_CAMERA_RELEASE"));
    const char* leave = g_getenv("ZELMOR_FAKE_CAMERA_LEAVE_MS");
    self->leave_ms = leave && *leave ? atoi(leave) : -1;
    if (self->mode == MODE_SILENT || self->mode == MODE_FAIL) ScheduleLeaving(self);
    GstElement* source = gst_element_factory_make("videotestsrc", "source");
    if (!source) return;  /* the missing base plugin shows as a camera that cannot start */
    g_object_set(source, "is-live", TRUE, NULL);
    gst_bin_add(GST_BIN(self), source);
    GstPad* target = gst_element_get_static_pad(source, "src");
    gst_pad_add_probe(target, GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST, PassFrame, self, NULL);
    gst_element_add_pad(GST_ELEMENT(self), gst_ghost_pad_new("src", target));
    gst_object_unref(target);
}

static GstStateChangeReturn zelmor_fake_src_change_state(GstElement* element, GstStateChange transition) {
    ZelmorFakeSrc* self = (ZelmorFakeSrc*)element;
    if (self->mode == MODE_FAIL && transition == GST_STATE_CHANGE_NULL_TO_READY) {
        GST_ELEMENT_ERROR(element, RESOURCE, BUSY, ("Device is busy"), ("the fake camera is set to fail"));
        return GST_STATE_CHANGE_FAILURE;
    }
    if (self->mode == MODE_REFUSE && transition == GST_STATE_CHANGE_NULL_TO_READY) return GST_STATE_CHANGE_FAILURE;
    if (self->mode == MODE_STUCK && transition == GST_STATE_CHANGE_READY_TO_NULL) {
        /* Runs on whichever thread closes the camera, which it holds. */
        for (int waited_ms = 0; waited_ms < 120000; waited_ms += 10) {
            if (self->release && g_file_test(self->release, G_FILE_TEST_EXISTS)) break;
            g_usleep(10 * 1000);
        }
    }
    return GST_ELEMENT_CLASS(zelmor_fake_src_parent_class)->change_state(element, transition);
}

static void zelmor_fake_src_finalize(GObject* object) {
    g_free(((ZelmorFakeSrc*)object)->release);
    G_OBJECT_CLASS(zelmor_fake_src_parent_class)->finalize(object);
}

static GstStaticPadTemplate src_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS("video/x-raw"));

static void zelmor_fake_src_class_init(ZelmorFakeSrcClass* klass) {
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    G_OBJECT_CLASS(klass)->finalize = zelmor_fake_src_finalize;
    element->change_state = zelmor_fake_src_change_state;
    gst_element_class_add_static_pad_template(element, &src_template);
    gst_element_class_set_static_metadata(element, "Zelmor fake camera source", "Source/Video",
                                          "Colour bars from a camera that is not there", "Imagen Zelmor tests");
}

/* ---- the device ---- */

typedef struct {
    GstDevice parent;
} ZelmorFakeDevice;

typedef struct {
    GstDeviceClass parent_class;
} ZelmorFakeDeviceClass;

static GType zelmor_fake_device_get_type(void);
G_DEFINE_TYPE(ZelmorFakeDevice, zelmor_fake_device, GST_TYPE_DEVICE)

static GstElement* zelmor_fake_device_create_element(GstDevice* device, const gchar* name) {
    (void)device;
    return gst_element_factory_make("zelmorfakecamerasrc", name);
}

static void zelmor_fake_device_init(ZelmorFakeDevice* self) { (void)self; }

static void zelmor_fake_device_class_init(ZelmorFakeDeviceClass* klass) {
    GST_DEVICE_CLASS(klass)->create_element = zelmor_fake_device_create_element;
}

/* "640x480@30", "320x240@0-30:RGB" */
static gboolean AppendFormat(GstCaps* caps, const char* text) {
    int width = 0, height = 0, low = 0, high = 0, used = 0;
    char format[32] = "YUY2";
    if (sscanf(text, " %dx%d@%d%n", &width, &height, &low, &used) < 3) return FALSE;
    high = low;
    text += used;
    if (*text == '-') {
        if (sscanf(text, "-%d%n", &high, &used) < 1) return FALSE;
        text += used;
    }
    if (*text == ':' && sscanf(text, ":%31[A-Za-z0-9_]", format) < 1) return FALSE;
    if (width <= 0 || height <= 0 || low < 0 || high < low || high == 0) return FALSE;
    GstStructure* s = gst_structure_new("video/x-raw", "format", G_TYPE_STRING, format, "width", G_TYPE_INT,
                                        width, "height", G_TYPE_INT, height, NULL);
    if (low == high)
        gst_structure_set(s, "framerate", GST_TYPE_FRACTION, high, 1, NULL);
    else
        gst_structure_set(s, "framerate", GST_TYPE_FRACTION_RANGE, low, 1, high, 1, NULL);
    gst_caps_append_structure(caps, s);
    return TRUE;
}

static GstDevice* MakeDevice(void) {
    const char* listed = g_getenv("ZELMOR_FAKE_CAMERA_FORMATS");
    GstCaps* caps = gst_caps_new_empty();
    gchar** entries = g_strsplit(listed && *listed ? listed : DEFAULT_FORMATS, ",", -1);
    for (gchar** e = entries; *e; ++e)
        if (!AppendFormat(caps, *e)) g_warning("zelmor fake camera: format \"%s\" not understood", *e);
    g_strfreev(entries);
    GstStructure* properties =
        gst_structure_new("zelmor-fake-camera", "device.path", G_TYPE_STRING, "/dev/zelmor-fake-camera", NULL);
    GstDevice* device = g_object_new(zelmor_fake_device_get_type(), "display-name", "Cámara simulada",
                                     "device-class", "Video/Source", "caps", caps, "properties", properties, NULL);
    gst_caps_unref(caps);
    gst_structure_free(properties);
    return device;
}

/* ---- the provider ---- */

typedef struct {
    GstDeviceProvider parent;
} ZelmorFakeProvider;

typedef struct {
    GstDeviceProviderClass parent_class;
} ZelmorFakeProviderClass;

static GType zelmor_fake_provider_get_type(void);
G_DEFINE_TYPE(ZelmorFakeProvider, zelmor_fake_provider, GST_TYPE_DEVICE_PROVIDER)

static GList* zelmor_fake_provider_probe(GstDeviceProvider* provider) {
    (void)provider;
    return g_list_append(NULL, MakeDevice());
}

/* The camera is in the list from the start, as a plugged-in webcam is, but
 * without a device-added message: the monitor's first listing includes it
 * already. The list entry is made as gst_device_provider_device_add makes
 * it: the parent takes the device's floating reference, and that one
 * reference is the list's, which gst_device_provider_device_remove drops by
 * unparenting the device. */
static gboolean zelmor_fake_provider_start(GstDeviceProvider* provider) {
    g_atomic_pointer_set(&the_provider, provider);
    GstDevice* device = MakeDevice();
    gst_object_set_parent(GST_OBJECT(device), GST_OBJECT(provider));
    GST_OBJECT_LOCK(provider);
    provider->devices = g_list_prepend(provider->devices, device);
    GST_OBJECT_UNLOCK(provider);
    return TRUE;
}

static void zelmor_fake_provider_stop(GstDeviceProvider* provider) {
    g_atomic_pointer_compare_and_exchange(&the_provider, provider, NULL);
}

static void zelmor_fake_provider_init(ZelmorFakeProvider* self) { (void)self; }

static void zelmor_fake_provider_class_init(ZelmorFakeProviderClass* klass) {
    GstDeviceProviderClass* provider = GST_DEVICE_PROVIDER_CLASS(klass);
    provider->probe = zelmor_fake_provider_probe;
    provider->start = zelmor_fake_provider_start;
    provider->stop = zelmor_fake_provider_stop;
    gst_device_provider_class_set_static_metadata(provider, "Zelmor fake camera", "Video/Source",
                                                  "Lists one camera that is not there", "Imagen Zelmor tests");
}

static gboolean plugin_init(GstPlugin* plugin) {
    return gst_element_register(plugin, "zelmorfakecamerasrc", GST_RANK_NONE, zelmor_fake_src_get_type()) &&
           gst_device_provider_register(plugin, "zelmorfakecamera", GST_RANK_PRIMARY,
                                        zelmor_fake_provider_get_type());
}

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, zelmorfakecamera, "A camera for the tests", plugin_init,
                  "1.0", "Proprietary", PACKAGE, "Imagen Zelmor")
