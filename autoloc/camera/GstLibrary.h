// GStreamer is loaded when a camera is first used, not when the program
// starts: with its video and app libraries it brings a dozen libraries
// (GLib's object system, an ELF reader, an unwinder, a SIMD compiler) that a
// start which takes no photo should not load and relocate.
//
// Included by the camera driver after the GStreamer headers: each function
// the driver calls, directly or through the headers' macros (GST_BIN, the
// debug log), is then a name for the entry found in the loaded library.
// Callers ask GstLoad() first; it is false, with GstLoadError() saying why,
// when the libraries cannot be loaded. The header's inline helpers are not
// used (they would call the libraries directly): gst_sample_unref and
// gst_caps_unref are called as gst_mini_object_unref.
#pragma once

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <string>

// Every GStreamer and GLib entry the camera driver reaches.
#define VL_GST_FUNCTIONS(X)                                                                                           \
    X(_gst_debug_category_new)                                                                                        \
    X(gst_debug_log)                                                                                                  \
    X(gst_debug_set_default_threshold)                                                                                \
    X(g_error_free)                                                                                                   \
    X(g_free)                                                                                                         \
    X(g_list_free)                                                                                                    \
    X(g_object_set)                                                                                                   \
    X(g_type_check_instance_cast)                                                                                     \
    X(g_utf8_to_ucs4)                                                                                                 \
    X(gst_app_sink_get_type)                                                                                          \
    X(gst_app_sink_pull_sample)                                                                                       \
    X(gst_app_sink_set_callbacks)                                                                                     \
    X(gst_bin_add_many)                                                                                               \
    X(gst_bin_get_type)                                                                                               \
    X(gst_buffer_map)                                                                                                 \
    X(gst_buffer_unmap)                                                                                               \
    X(gst_caps_can_intersect)                                                                                         \
    X(gst_caps_get_size)                                                                                              \
    X(gst_caps_get_structure)                                                                                         \
    X(gst_caps_new_simple)                                                                                            \
    X(gst_device_create_element)                                                                                      \
    X(gst_device_get_display_name)                                                                                    \
    X(gst_device_monitor_add_filter)                                                                                  \
    X(gst_device_monitor_get_devices)                                                                                 \
    X(gst_device_monitor_new)                                                                                         \
    X(gst_element_factory_make)                                                                                       \
    X(gst_element_get_state)                                                                                          \
    X(gst_element_get_static_pad)                                                                                     \
    X(gst_element_link_many)                                                                                          \
    X(gst_element_set_state)                                                                                          \
    X(gst_init_check)                                                                                                 \
    X(gst_mini_object_unref)                                                                                          \
    X(gst_object_ref_sink)                                                                                            \
    X(gst_object_set_name)                                                                                            \
    X(gst_object_unref)                                                                                               \
    X(gst_pad_add_probe)                                                                                              \
    X(gst_pad_query_caps)                                                                                             \
    X(gst_pad_remove_probe)                                                                                           \
    X(gst_parse_bin_from_description)                                                                                 \
    X(gst_pipeline_new)                                                                                               \
    X(gst_sample_get_buffer)                                                                                          \
    X(gst_sample_get_caps)                                                                                            \
    X(gst_structure_get_int)                                                                                          \
    X(gst_video_info_from_caps)

namespace vl::gst {

struct Functions {
#define VL_GST_MEMBER(name) decltype(&::name) name;
    VL_GST_FUNCTIONS(VL_GST_MEMBER)
#undef VL_GST_MEMBER
    // The debug log's threshold, read by the log macros.
    GstDebugLevel* debug_min;
};

// The libraries the entries are looked up in (with what they load).
inline constexpr const char* kLibraries[] = {"libgstapp-1.0.so.0", "libgstvideo-1.0.so.0"};

// Loads the libraries and finds every entry, once; false, with GstLoadError
// set, when a library or an entry is missing (tried again on the next call).
bool GstLoad();
std::string GstLoadError();
// The entries; only after GstLoad() gave true.
const Functions& Gst();

} // namespace vl::gst

#ifndef VL_GST_LOADER
#define VL_GST_REDIRECT(name) (::vl::gst::Gst().name)
#define _gst_debug_category_new VL_GST_REDIRECT(_gst_debug_category_new)
#define gst_debug_log VL_GST_REDIRECT(gst_debug_log)
#define gst_debug_set_default_threshold VL_GST_REDIRECT(gst_debug_set_default_threshold)
#define g_error_free VL_GST_REDIRECT(g_error_free)
#define g_free VL_GST_REDIRECT(g_free)
#define g_list_free VL_GST_REDIRECT(g_list_free)
#define g_object_set VL_GST_REDIRECT(g_object_set)
#define g_type_check_instance_cast VL_GST_REDIRECT(g_type_check_instance_cast)
#define g_utf8_to_ucs4 VL_GST_REDIRECT(g_utf8_to_ucs4)
#define gst_app_sink_get_type VL_GST_REDIRECT(gst_app_sink_get_type)
#define gst_app_sink_pull_sample VL_GST_REDIRECT(gst_app_sink_pull_sample)
#define gst_app_sink_set_callbacks VL_GST_REDIRECT(gst_app_sink_set_callbacks)
#define gst_bin_add_many VL_GST_REDIRECT(gst_bin_add_many)
#define gst_bin_get_type VL_GST_REDIRECT(gst_bin_get_type)
#define gst_buffer_map VL_GST_REDIRECT(gst_buffer_map)
#define gst_buffer_unmap VL_GST_REDIRECT(gst_buffer_unmap)
#define gst_caps_can_intersect VL_GST_REDIRECT(gst_caps_can_intersect)
#define gst_caps_get_size VL_GST_REDIRECT(gst_caps_get_size)
#define gst_caps_get_structure VL_GST_REDIRECT(gst_caps_get_structure)
#define gst_caps_new_simple VL_GST_REDIRECT(gst_caps_new_simple)
#define gst_device_create_element VL_GST_REDIRECT(gst_device_create_element)
#define gst_device_get_display_name VL_GST_REDIRECT(gst_device_get_display_name)
#define gst_device_monitor_add_filter VL_GST_REDIRECT(gst_device_monitor_add_filter)
#define gst_device_monitor_get_devices VL_GST_REDIRECT(gst_device_monitor_get_devices)
#define gst_device_monitor_new VL_GST_REDIRECT(gst_device_monitor_new)
#define gst_element_factory_make VL_GST_REDIRECT(gst_element_factory_make)
#define gst_element_get_state VL_GST_REDIRECT(gst_element_get_state)
#define gst_element_get_static_pad VL_GST_REDIRECT(gst_element_get_static_pad)
#define gst_element_link_many VL_GST_REDIRECT(gst_element_link_many)
#define gst_element_set_state VL_GST_REDIRECT(gst_element_set_state)
#define gst_init_check VL_GST_REDIRECT(gst_init_check)
#define gst_mini_object_unref VL_GST_REDIRECT(gst_mini_object_unref)
#define gst_object_ref_sink VL_GST_REDIRECT(gst_object_ref_sink)
#define gst_object_set_name VL_GST_REDIRECT(gst_object_set_name)
#define gst_object_unref VL_GST_REDIRECT(gst_object_unref)
#define gst_pad_add_probe VL_GST_REDIRECT(gst_pad_add_probe)
#define gst_pad_query_caps VL_GST_REDIRECT(gst_pad_query_caps)
#define gst_pad_remove_probe VL_GST_REDIRECT(gst_pad_remove_probe)
#define gst_parse_bin_from_description VL_GST_REDIRECT(gst_parse_bin_from_description)
#define gst_pipeline_new VL_GST_REDIRECT(gst_pipeline_new)
#define gst_sample_get_buffer VL_GST_REDIRECT(gst_sample_get_buffer)
#define gst_sample_get_caps VL_GST_REDIRECT(gst_sample_get_caps)
#define gst_structure_get_int VL_GST_REDIRECT(gst_structure_get_int)
#define gst_video_info_from_caps VL_GST_REDIRECT(gst_video_info_from_caps)
#define _gst_debug_min (*::vl::gst::Gst().debug_min)
// The headers' inline reference drops, as the library's own call.
#undef gst_sample_unref
#undef gst_caps_unref
#define gst_sample_unref(sample) gst_mini_object_unref(GST_MINI_OBJECT_CAST(sample))
#define gst_caps_unref(caps) gst_mini_object_unref(GST_MINI_OBJECT_CAST(caps))
#endif
