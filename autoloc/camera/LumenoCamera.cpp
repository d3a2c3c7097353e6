/*
 * Runs a camera through a GStreamer pipeline: the source feeds a tee, one branch delivers still
 * frames and the other preview frames. GStreamer's threads put the newest sample of each branch
 * into the shared State under its lock; the preview is then painted on the user-interface thread,
 * while GetFrame converts the still sample for its caller. ListDevices and SelectDevice come
 * before Open, which builds and starts the pipeline; Close takes it down and frees the samples.
 * The callbacks hold the State weakly, so a late one finds it gone instead of using freed memory.
 */
#include "LumenoCamera.h"

#include "ControlsButton.h"
#include "Gdi.h"
#include "UiThread.h"
#include "Wnd.h"

#include "GstLibrary.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

GST_DEBUG_CATEGORY_STATIC(vl_camera_debug);
// The GST_WARNING and GST_INFO lines below log to this category, which InitGStreamer creates.
#define GST_CAT_DEFAULT vl_camera_debug

namespace {

// Encodes as UTF-8 in one to three bytes, which covers code points below 0x10000, the range Widen
// keeps to. U+00E9 becomes C3 A9, and U+20AC becomes E2 82 AC.
std::string Narrow(const CString& text)
{
    std::string out;
    for (const wchar_t* p = text.GetString(); *p; ++p) {
        const auto c = static_cast<std::uint32_t>(*p);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Null or malformed UTF-8 gives an empty string. The -1 means that the text ends at its
// terminating zero.
CString Widen(const char* utf8)
{
    CString out;
    if (!utf8)
        return out;
    glong count = 0;
    gunichar* wide = g_utf8_to_ucs4(utf8, -1, nullptr, &count, nullptr);
    if (!wide)
        return out;
    // A code point above the 16-bit range becomes the replacement character U+FFFD, so that each
    // one stays a single wchar_t.
    for (glong i = 0; i < count; ++i)
        out += static_cast<wchar_t>(wide[i] < 0x10000 ? wide[i] : 0xFFFD);
    g_free(wide);
    return out;
}

// GStreamer is set up once per process. Its own debug log stays silent
// unless GST_DEBUG asks for it, so that nothing fills the program's or the
// tests' output.
bool InitGStreamer()
{
    // The libraries first (a failed load is tried again, and said once).
    if (!vl::gst::GstLoad()) {
        static std::once_flag told;
        std::call_once(told, [] { std::fprintf(stderr, "%s\n", vl::gst::GstLoadError().c_str()); });
        return false;
    }
    // Runs once, and its result is kept: unlike a failed library load, a failed initialisation is
    // not tried again in this process.
    static const bool ok = [] {
        GError* error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            if (error)
                g_error_free(error);
            return false;
        }
        if (!std::getenv("GST_DEBUG"))
            gst_debug_set_default_threshold(GST_LEVEL_NONE);
        // The category takes the default threshold set just above, so without GST_DEBUG this
        // driver's own messages are silent too.
        GST_DEBUG_CATEGORY_INIT(vl_camera_debug, "vlcamera", 0, "point photo camera");
        return true;
    }();
    return ok;
}

// The frame in a sample converted to 0x00RRGGBB pixels (the sample is BGRx).
bool FrameFromSample(GstSample* sample, CameraFrame& frame)
{
    // The caps and the buffer are borrowed from the sample and are not released here; they last as
    // long as the sample does.
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx)
        return false;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return false;
    const int w = GST_VIDEO_INFO_WIDTH(&info), h = GST_VIDEO_INFO_HEIGHT(&info);
    const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    // The last row needs only its pixels, not its padding: 4 x 2 pixels with a stride of 20 need
    // 20 + 16 = 36 bytes. The size is tested first, so h - 1 cannot go negative in the unsigned
    // product.
    const bool fits = w > 0 && h > 0 && stride >= w * 4 &&
                      map.size >= static_cast<gsize>(stride) * static_cast<gsize>(h - 1) + static_cast<gsize>(w) * 4;
    if (fits) {
        frame.width = w;
        frame.height = h;
        // A frame passed in again keeps its allocation when the size has not grown.
        frame.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) {
            const guint8* row = map.data + static_cast<std::size_t>(stride) * static_cast<std::size_t>(y);
            std::uint32_t* out = frame.pixels.data() + static_cast<std::size_t>(w) * static_cast<std::size_t>(y);
            // The bytes B, G, R, x read as one little-endian word are 0xxxRRGGBB; the mask below
            // clears the undefined top byte. Rows are copied one by one because the stride may
            // exceed w * 4, while the frame has no padding.
            std::memcpy(out, row, static_cast<std::size_t>(w) * 4);
            for (int x = 0; x < w; ++x)
                out[x] &= 0x00FFFFFFu;
        }
    }
    gst_buffer_unmap(buffer, &map);
    return fits;
}

// Owns one reference to a sample and releases it on replacement or destruction. Copying is
// disabled, since two holders would release the same reference twice.
struct SampleRef {
    GstSample* sample = nullptr;
    SampleRef() = default;
    SampleRef(const SampleRef&) = delete;
    SampleRef& operator=(const SampleRef&) = delete;
    ~SampleRef() { Reset(nullptr); }
    // Takes over the caller's reference without adding one, so the caller must not release the
    // sample afterwards. Null just empties the holder.
    void Reset(GstSample* next)
    {
        if (sample)
            gst_sample_unref(sample);
        sample = next;
    }
};

} // namespace

// Held by a shared_ptr so that sink callbacks and posted paints can keep weak references to it.
// Each device in the map carries a reference that is released here; the pipeline's objects are
// released by LumenoCamera::Release instead.
struct LumenoCamera::State {
    // Devices by listed name: a monitor's device, or a test source's description.
    std::map<std::wstring, GstDevice*> devices;
    std::map<std::wstring, std::string> testSources;

    GstElement* pipeline = nullptr;
    // A reference of our own beside the pipeline's, so the source can be shut down even if the
    // build failed before it joined the pipeline.
    GstElement* source = nullptr;
    GstPad* sourcePad = nullptr;
    // 0 means that no probe is installed.
    gulong probe = 0;
    // The size the still branch delivers, chosen by Build and 0 while nothing is built.
    int stillWidth = 0, stillHeight = 0;

    std::mutex lock;
    std::condition_variable stillArrived;
    SampleRef preview;   // newest preview sample (under lock)
    SampleRef still;     // newest still sample (under lock)
    // True from the posting of a paint until that paint begins, so that at most one waits in the
    // user-interface queue.
    std::atomic<bool> paintPending{false};
    // Atomic because streaming threads count the first two while other threads may read them.
    std::atomic<std::uint64_t> produced{0}, delivered{0}, painted{0};

    // The user-interface thread's side: the preview window and the picture
    // painted into it (the static shows it, we own it).
    HWND previewWindow = nullptr;
    std::unique_ptr<CBitmap> shown;

    ~State()
    {
        for (auto& [name, device] : devices)
            gst_object_unref(device);
    }
    // The references go first, since clearing the map would drop the pointers without releasing
    // the devices.
    void ClearDevices()
    {
        for (auto& [name, device] : devices)
            gst_object_unref(device);
        devices.clear();
        testSources.clear();
    }
};

namespace {

// Paints the newest preview frame into the preview window, fitted and
// centred on black (on the user-interface thread).
void PaintPreview(LumenoCamera::State& state)
{
    // Cleared before the sample is read: a frame arriving during the painting then posts another
    // paint and is not missed.
    state.paintPending = false;
    CameraFrame frame;
    {
        // The pixels are copied out under the lock, because the streaming thread may release this
        // sample as soon as the lock is free. Scaling and drawing then run without holding up that
        // thread.
        std::lock_guard<std::mutex> guard(state.lock);
        if (!state.preview.sample || !FrameFromSample(state.preview.sample, frame))
            return;
    }
    if (!state.previewWindow || !::IsWindow(state.previewWindow))
        return;
    // Only a window with a permanent CWnd object of type CStatic is painted; for others the frame
    // is dropped.
    auto* picture = dynamic_cast<CStatic*>(CWnd::FromHandlePermanent(state.previewWindow));
    if (!picture)
        return;
    CRect client;
    picture->GetClientRect(&client);
    PreviewPlacement place;
    // Placed from 0, 0 because the bitmap built below covers the whole client area, black bars
    // included.
    if (!FitPreview(0, 0, client.Width(), client.Height(), place) || place.width <= 0 || place.height <= 0)
        return;
    const int cw = client.Width(), ch = client.Height();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch), 0);
    // Nearest-neighbour scaling, clipped to the client area. A 320 x 240 client gets a place 1280
    // wide at left -480, so x = 0 reads column 480 * 640 / 1280 = 240 of a 640-wide frame and x =
    // 319 reads column 399. The products are formed in long long so that they do not overflow.
    for (int y = std::max(0, place.top); y < std::min(ch, place.top + place.height); ++y) {
        const int sy = static_cast<int>(static_cast<long long>(y - place.top) * frame.height / place.height);
        const std::uint32_t* row = frame.pixels.data() + static_cast<std::size_t>(sy) * frame.width;
        std::uint32_t* out = pixels.data() + static_cast<std::size_t>(y) * cw;
        for (int x = std::max(0, place.left); x < std::min(cw, place.left + place.width); ++x)
            out[x] = row[static_cast<long long>(x - place.left) * frame.width / place.width];
    }
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->CreateBitmap(cw, ch, 1, 32, pixels.data()))
        return;
    // The static gets the new bitmap before the next line frees the old one, so it does not refer
    // to a deleted picture in between.
    picture->SetBitmap(*bitmap);
    state.shown = std::move(bitmap);
    ++state.painted;
}

// Runs on a GStreamer streaming thread, so it only stores the sample and leaves the drawing to the
// user-interface thread. It answers GST_FLOW_OK even when it has no use for the sample, as an
// error would stop the stream.
GstFlowReturn OnPreviewSample(GstAppSink* sink, gpointer data)
{
    auto* weak = static_cast<std::weak_ptr<LumenoCamera::State>*>(data);
    // Pulled before the state is checked, so the sink's queue is emptied either way. The pulled
    // reference is ours: it is released here or handed to the holder.
    GstSample* sample = gst_app_sink_pull_sample(sink);
    std::shared_ptr<LumenoCamera::State> state = weak->lock();
    if (!state) {
        if (sample)
            gst_sample_unref(sample);
        return GST_FLOW_OK;
    }
    if (!sample)
        return GST_FLOW_OK;
    {
        std::lock_guard<std::mutex> guard(state->lock);
        state->preview.Reset(sample);
    }
    ++state->delivered;
    // Only the frame that turns the flag from false to true posts a paint. If five frames arrive
    // before the user-interface thread gets to it, one paint runs and shows the fifth.
    if (!state->paintPending.exchange(true)) {
        std::weak_ptr<LumenoCamera::State> target = state;
        // The posted call holds the state weakly, as the camera may be gone when it runs. If
        // posting fails the flag is taken back, or no later frame would post a paint again.
        if (!vl::ui::PostToUiThread([target] {
                if (auto s = target.lock())
                    PaintPreview(*s);
            }))
            state->paintPending = false;
    }
    return GST_FLOW_OK;
}

// Stores the sample as the preview callback does, but wakes a waiting GetFrame instead of posting
// a paint.
GstFlowReturn OnStillSample(GstAppSink* sink, gpointer data)
{
    auto* weak = static_cast<std::weak_ptr<LumenoCamera::State>*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    std::shared_ptr<LumenoCamera::State> state = weak->lock();
    if (!state || !sample) {
        if (sample)
            gst_sample_unref(sample);
        return GST_FLOW_OK;
    }
    {
        std::lock_guard<std::mutex> guard(state->lock);
        state->still.Reset(sample);
    }
    // Signalled after the lock is released, so the woken thread does not have to wait for it
    // again.
    state->stillArrived.notify_all();
    return GST_FLOW_OK;
}

// The destroy callback for the weak_ptr that AddBranch allocates; the sink calls it when it lets
// go of its callbacks.
void FreeWeak(gpointer data) { delete static_cast<std::weak_ptr<LumenoCamera::State>*>(data); }

// Uses a plain pointer to the state, which holds because Release stops the pipeline and removes
// the probe while the state still exists.
GstPadProbeReturn CountProduced(GstPad*, GstPadProbeInfo*, gpointer data)
{
    ++static_cast<LumenoCamera::State*>(data)->produced;
    return GST_PAD_PROBE_OK;
}

// True when the caps list the size as a fixed capability (a range of sizes
// is not a capability the device lists).
bool OffersFixedSize(GstCaps* caps, int width, int height)
{
    for (guint i = 0; caps && i < gst_caps_get_size(caps); ++i) {
        const GstStructure* s = gst_caps_get_structure(caps, i);
        int w = 0, h = 0;
        // gst_structure_get_int fails for a range or a list, so only a plain integer can match.
        // The height is compared by its magnitude: -480 counts as 480.
        if (gst_structure_get_int(s, "width", &w) && gst_structure_get_int(s, "height", &h) && w == width &&
            std::abs(h) == height)
            return true;
    }
    return false;
}

// Gives a new element with a floating reference, or null when the plug-in that provides the
// factory is not installed. A null name lets GStreamer choose a unique one.
GstElement* Make(const char* factory, const char* name = nullptr)
{
    return gst_element_factory_make(factory, name);
}

GstElement* SizedCaps(int width, int height, bool bgrx)
{
    GstElement* filter = Make("capsfilter");
    if (!filter)
        return nullptr;
    GstCaps* caps = bgrx ? gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
                                               width, "height", G_TYPE_INT, height, nullptr)
                         : gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, width, "height", G_TYPE_INT,
                                               height, nullptr);
    // The filter keeps its own reference to the caps, so ours is dropped right after.
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    return filter;
}

// A branch from the tee: queue ! videoconvert ! videoscale ! BGRx size ! sink.
GstElement* AddBranch(GstElement* pipeline, GstElement* tee, const char* sinkName, int width, int height,
                      GstFlowReturn (*onSample)(GstAppSink*, gpointer), const std::shared_ptr<LumenoCamera::State>& state)
{
    // The queue gives the branch a thread of its own, so that slow conversion in one branch does
    // not hold up the other.
    GstElement* queue = Make("queue");
    GstElement* convert = Make("videoconvert");
    GstElement* scale = Make("videoscale");
    GstElement* size = SizedCaps(width, height, true);
    GstElement* sink = Make("appsink", sinkName);
    if (!queue || !convert || !scale || !size || !sink) {
        // Not yet in the pipeline, the elements that were made have no other owner and are
        // released here.
        for (GstElement* e : {queue, convert, scale, size, sink})
            if (e)
                gst_object_unref(e);
        return nullptr;
    }
    // From here the pipeline owns the elements, so a failed link below needs no clean-up: Release
    // frees them with the pipeline. The sink returned is borrowed in the same way.
    gst_bin_add_many(GST_BIN(pipeline), queue, convert, scale, size, sink, nullptr);
    // The sink hands frames on without waiting for the clock and holds one at most, dropping the
    // older when a new one comes. A slow reader therefore gets the newest picture and not a
    // backlog.
    g_object_set(sink, "sync", FALSE, "max-buffers", 1u, "drop", TRUE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onSample;
    // The sink takes over the allocated weak_ptr. A shared_ptr here would keep the state alive for
    // as long as the sink exists.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new std::weak_ptr<LumenoCamera::State>(state),
                               FreeWeak);
    if (!gst_element_link_many(tee, queue, convert, scale, size, sink, nullptr))
        return nullptr;
    return sink;
}

// Waits for the pipeline to reach its state or fail (events on its bus).
bool Settle(GstElement* pipeline, GstState target)
{
    const GstStateChangeReturn change = gst_element_set_state(pipeline, target);
    if (change == GST_STATE_CHANGE_FAILURE)
        return false;
    // An asynchronous change is waited for, ten seconds at most. When the wait does not end in
    // success, the change still passes if the state reported is already the target. Other answers
    // that are not failures pass without a wait.
    if (change == GST_STATE_CHANGE_ASYNC) {
        GstState now = GST_STATE_VOID_PENDING;
        if (gst_element_get_state(pipeline, &now, nullptr, 10 * GST_SECOND) != GST_STATE_CHANGE_SUCCESS &&
            now != target)
            return false;
    }
    return true;
}

} // namespace

LumenoCamera::LumenoCamera() : ICameraDriver(L"Lumeno"), m_pState(std::make_shared<State>()) {}

// Release runs even when the camera is not open. Repeating it does no harm, since it nulls each
// pointer it has released.
LumenoCamera::~LumenoCamera()
{
    if (IsOpened())
        Close();
    Release();
}

bool LumenoCamera::ListDevices()
{
    // The base class's names and the state's maps are cleared and filled together, because Build
    // looks the chosen name up in the maps. A choice made earlier stays, but Build refuses it if
    // the new list lacks it.
    ClearDevices();
    m_pState->ClearDevices();
    // Without GStreamer the listing still succeeds, with no devices, and Open then answers false.
    if (!InitGStreamer())
        return true;
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    // Without starting the monitor, this probes the devices present now.
    GList* found = gst_device_monitor_get_devices(monitor);
    for (GList* item = found; item; item = item->next) {
        auto* device = static_cast<GstDevice*>(item->data);
        gchar* display = gst_device_get_display_name(device);
        // Two cameras that both report "USB Camera" are listed as "USB Camera" and "USB Camera
        // (2)". The name has to be added before the next one is made unique.
        const CString name = UniqueName(Widen(display));
        g_free(display);
        AddDevice(name);
        m_pState->devices[name.GetString()] = device;   // the list's reference moves here
    }
    // Frees only the list's cells; the devices now belong to the map.
    g_list_free(found);
    gst_object_unref(monitor);

    // A pipeline description in this environment variable adds one more device, which Build parses
    // in place of opening hardware.
    const char* test = std::getenv(kTestSourceVariable);
    if (test && *test) {
        const CString name = UniqueName(kTestDeviceName);
        AddDevice(name);
        m_pState->testSources[name.GetString()] = test;
    }
    return true;
}

// Creates the pipeline for the chosen device without starting it. A failure may leave parts of it
// in the state; Open then calls Close, which releases whatever was made.
bool LumenoCamera::Build()
{
    State& s = *m_pState;
    const std::wstring device = GetDeviceName().GetString();
    if (device.empty() || !InitGStreamer())
        return false;
    const std::string elementName = Narrow(GetDeviceName());
    if (auto test = s.testSources.find(device); test != s.testSources.end()) {
        GError* error = nullptr;
        // TRUE turns the description's unlinked pads into pads of the bin itself, which is what
        // lets the "src" lookup below find an output.
        s.source = gst_parse_bin_from_description(test->second.c_str(), TRUE, &error);
        if (error) {
            // A description that does not parse cleanly is not played.
            GST_WARNING("test source \"%s\": %s", test->second.c_str(), error->message);
            g_error_free(error);
            // The element's reference is still floating; it is sunk first so that the release
            // drops an ordinary reference.
            if (s.source)
                gst_object_unref(gst_object_ref_sink(s.source));
            s.source = nullptr;
        }
    } else if (auto found = s.devices.find(device); found != s.devices.end()) {
        s.source = gst_device_create_element(found->second, nullptr);
    } else {
        return false;
    }
    if (!s.source)
        return false;
    // Sinking makes this reference ours; adding the source to the pipeline below then takes a
    // second one.
    gst_object_ref_sink(s.source);
    // A source has an output: a description that gives none (a sink, say)
    // is refused.
    s.sourcePad = gst_element_get_static_pad(s.source, "src");
    if (!s.sourcePad)
        return false;
    // Named before it joins the pipeline, since GStreamer refuses to rename an object that has a
    // parent.
    gst_element_set_name(s.source, elementName.c_str());

    s.pipeline = gst_pipeline_new("camera");
    GstElement* preferred = Make("capsfilter");
    GstElement* tee = Make("tee");
    if (!s.pipeline || !preferred || !tee) {
        // A pipeline that was made stays in the state for Release; only the loose elements are
        // released here.
        for (GstElement* e : {preferred, tee})
            if (e)
                gst_object_unref(e);
        return false;
    }
    gst_bin_add_many(GST_BIN(s.pipeline), s.source, preferred, tee, nullptr);

    // The formats: the still size when the source lists it, else the capture
    // size; the source is asked for that size when it can give it.
    if (!Settle(s.source, GST_STATE_READY))
        return false;
    // In the READY state the device is open, so the query can tell what this device offers and not
    // just what its element type supports.
    GstCaps* offered = gst_pad_query_caps(s.sourcePad, nullptr);
    const bool stillOffered = OffersFixedSize(offered, kStillWidth, kStillHeight);
    if (!stillOffered)
        GST_INFO("[PIN_STILL_IMAGE]: Resolution not found\r\n");
    s.stillWidth = stillOffered ? kStillWidth : kCaptureWidth;
    s.stillHeight = stillOffered ? kStillHeight : kCaptureHeight;
    GstCaps* wanted = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, s.stillWidth, "height", G_TYPE_INT,
                                          s.stillHeight, nullptr);
    // When the source cannot give this size as raw video, the filter stays without caps and lets
    // any format through; each branch's own scaler then makes the size it needs.
    if (offered && gst_caps_can_intersect(offered, wanted))
        g_object_set(preferred, "caps", wanted, nullptr);
    gst_caps_unref(wanted);
    if (offered)
        gst_caps_unref(offered);

    if (!gst_element_link_many(s.source, preferred, tee, nullptr))
        return false;
    // The sinks are reached through their callbacks only, so the pointers returned serve just as a
    // success test.
    if (!AddBranch(s.pipeline, tee, "Still Image Filter", s.stillWidth, s.stillHeight, OnStillSample, m_pState) ||
        !AddBranch(s.pipeline, tee, "Video Preview Renderer", kCaptureWidth, kCaptureHeight, OnPreviewSample, m_pState))
        return false;
    // Sits on the source's output, ahead of the tee, so it also counts frames that the sinks later
    // drop.
    s.probe = gst_pad_add_probe(s.sourcePad, GST_PAD_PROBE_TYPE_BUFFER, CountProduced, &s, nullptr);
    return true;
}

bool LumenoCamera::Open()
{
    if (GetDeviceCount() == 0)
        return false;
    if (IsOpened())
        return true;
    // The window is taken over at opening; a preview window set later has no effect until the
    // camera is opened again.
    m_pState->previewWindow = GetPreviewWindow() ? GetPreviewWindow()->GetSafeHwnd() : nullptr;
    m_pState->produced = 0;
    m_pState->delivered = 0;
    m_pState->painted = 0;
    // Build has to come first, as Run refuses without a pipeline. Close also clears a half-built
    // one, so a later Open starts afresh.
    if (!Build() || !Run()) {
        Close();
        return false;
    }
    m_Opened = true;
    return true;
}

bool LumenoCamera::Run()
{
    if (IsRunning())
        return true;
    if (!m_pState->pipeline)
        return false;
    // A failed start goes back to READY, which ends the streaming but keeps the pipeline built.
    // After Stop the same call resumes from PAUSED.
    if (!Settle(m_pState->pipeline, GST_STATE_PLAYING)) {
        gst_element_set_state(m_pState->pipeline, GST_STATE_READY);
        return false;
    }
    m_Running = true;
    return true;
}

bool LumenoCamera::Stop()
{
    if (!IsRunning())
        return true;
    // Paused, the graph stays built and its newest frames stay.
    if (gst_element_set_state(m_pState->pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return false;
    // Only the running flag falls: the camera stays open, so GetFrame can still give the last
    // still sample.
    m_Running = false;
    return true;
}

bool LumenoCamera::Close()
{
    // The result is not needed, because Release takes the pipeline down to NULL even when pausing
    // failed.
    Stop();
    m_Opened = false;
    m_Running = false;
    Release();
    return true;
}

void LumenoCamera::Release()
{
    State& s = *m_pState;
    if (s.pipeline) {
        // Going to NULL stops the streaming threads, so no callback stores a sample after this.
        // The state's lock must not be held here: a callback waiting for it would keep the thread
        // from ending.
        gst_element_set_state(s.pipeline, GST_STATE_NULL);
        gst_object_unref(s.pipeline);
        s.pipeline = nullptr;
    }
    if (s.sourcePad) {
        // The probe is removed while our pad reference is still held, since the pad may have no
        // other owner left.
        if (s.probe)
            gst_pad_remove_probe(s.sourcePad, s.probe);
        gst_object_unref(s.sourcePad);
        s.sourcePad = nullptr;
    }
    s.probe = 0;
    if (s.source) {
        // Needed when the build stopped before the source joined a pipeline, as an element must be
        // in NULL before its last reference goes. Otherwise the pipeline has already brought it
        // there.
        gst_element_set_state(s.source, GST_STATE_NULL);
        gst_object_unref(s.source);
        s.source = nullptr;
    }
    {
        // A paint still in the queue finds no preview sample after this and returns without
        // drawing.
        std::lock_guard<std::mutex> guard(s.lock);
        s.preview.Reset(nullptr);
        s.still.Reset(nullptr);
    }
    // The static no longer shows our picture before it is freed.
    if (s.shown && s.previewWindow && ::IsWindow(s.previewWindow)) {
        if (auto* picture = dynamic_cast<CStatic*>(CWnd::FromHandlePermanent(s.previewWindow)))
            picture->SetBitmap(nullptr);
    }
    s.shown.reset();
    s.previewWindow = nullptr;
    s.stillWidth = s.stillHeight = 0;
}

bool LumenoCamera::GetFrame(CameraFrame& frame)
{
    State& s = *m_pState;
    if (!IsOpened())
        return false;
    std::unique_lock<std::mutex> guard(s.lock);
    // Returns at once when a sample is there, so normally only the first still after opening
    // waits. The lock is released during the wait so that OnStillSample can store its sample.
    s.stillArrived.wait_for(guard, std::chrono::milliseconds(kFirstFrameWaitMs),
                            [&] { return s.still.sample != nullptr; });
    // Converted under the lock, since the next still would release this sample. The sample is
    // kept, so another call may give the same picture again; after a timeout with none the answer
    // is false.
    return s.still.sample && FrameFromSample(s.still.sample, frame);
}

// There is no second way to a still here, so CCamera::SaveStill answers 0 when GetFrame gives no
// frame.
bool LumenoCamera::SaveStill(const CString&) { return false; }

// The three counters start from 0 at each opening that gets as far as building, and keep their
// values after Close.
std::uint64_t LumenoCamera::FramesProduced() const { return m_pState->produced; }
std::uint64_t LumenoCamera::FramesDelivered() const { return m_pState->delivered; }
std::uint64_t LumenoCamera::FramesPainted() const { return m_pState->painted; }
int LumenoCamera::StillWidth() const { return m_pState->stillWidth; }
int LumenoCamera::StillHeight() const { return m_pState->stillHeight; }
