/* Brings the tests' GStreamer registry up to date and checks that it holds
 * the fake camera. Run once before the camera tests, so that they do not each
 * scan the plugins at once when they start together. */
#include <gst/gst.h>
#include <stdio.h>

int main(int argc, char** argv) {
    gst_init(&argc, &argv);
    GstPlugin* plugin = gst_registry_find_plugin(gst_registry_get(), "zelmorfakecamera");
    if (!plugin) {
        fprintf(stderr, "the fake camera plugin is not in the registry (GST_PLUGIN_PATH=%s)\n",
                g_getenv("GST_PLUGIN_PATH") ? g_getenv("GST_PLUGIN_PATH") : "");
        return 1;
    }
    gst_object_unref(plugin);
    return 0;
}
