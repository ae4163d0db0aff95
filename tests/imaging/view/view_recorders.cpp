// Recording doubles of the sheet view's hooks and the view test harness.
#include "tests/imaging/view/view_recorders.h"

#include "core/report_log.h"
#include "imaging/bridge_vector_layer.h"
#include "imaging/view_change.h"
#include "imaging/bridge_view_hooks.h"
#include "measure/engine/vector_temporary.h"
#include "tests/support/test_env.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {
// One record for the whole process: the doubles below write to it, and tests read and configure it
// through recorded_view_calls.
view_calls calls;
} // namespace

view_calls& recorded_view_calls()
{
    return calls;
}

void view_calls_reset()
{
    // Assigning a fresh record also puts paint_marker and paint_box back to off. References taken
    // earlier from recorded_view_calls stay valid, since the object itself is kept.
    calls = view_calls();
}

void vector__view_changed(session_info*, frame_info*, view*, vector*)
{
    calls.view_changed++;
}

void vector_ruler__forget_end(frame_info*)
{
    calls.ruler_forgotten++;
}

void vector_annot_aux__preview_close(session_info*, frame_info*, view*)
{
    calls.preview_closed++;
}

// The document loader's reset of temporary measurements: none are held here.
void vector__reset_temporary(session_info*, frame_info*, view*, vector*)
{
}

void mouse_warp(view*, wxFrame*, geom_point p)
{
    calls.warps.push_back(p);
}

void rasterize__vectors(session_info*, int, const sheet_xform* xform, vector*, bool render_other,
                        wxImage* image, geom_point offset)
{
    // Counted before the image is looked at, so a call with a null or invalid image is recorded
    // too.
    calls.rasterized++;
    calls.last_render_other = render_other;
    calls.last_offset = offset;
    calls.last_xform = *xform;
    // Written through the pixel bytes, as the real layer writes them: an
    // image sharing its pixels with another would change both.
    if (calls.paint_marker && image && image->IsOk()) {
        unsigned char* first = image->GetData();
        first[0] = 255;
        first[1] = first[2] = 0;
    }
    const geom_rect& box = calls.paint_box;
    if (box.width > 0 && image && image->IsOk()) {
        const int w = image->GetWidth(), h = image->GetHeight();
        unsigned char* rgb = image->GetData();
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // The inverse of the layer's mapping: at zoom 0.5 with offset -100, image pixel 50
                // is sheet point 50 / 0.5 + 100 = 200. The test below is half-open, so a box from
                // 700 with width 600 covers 700 up to but not including 1300.
                const double sx = x / xform->zoom - offset.x, sy = y / xform->zoom - offset.y;
                if (sx >= box.x && sx < box.x + box.width && sy >= box.y && sy < box.y + box.height) {
                    unsigned char* p = rgb + ((size_t)y * w + x) * 3;
                    p[0] = p[1] = 0;
                    p[2] = 255;
                }
            }
    }
}

wxImage rasterize__vectors_over(session_info* s, int sheet_id, const sheet_xform* xform, vector* v,
                                bool render_other, const wxImage& sheet, geom_point offset)
{
    // The layer is asked, as the real one is, even when it draws nothing.
    wxImage frame = rasterize__vectors_draw_nothing(v) ? sheet : sheet.Copy();
    rasterize__vectors(s, sheet_id, xform, v, render_other, &frame, offset);
    return frame;
}

// Carries the arguments from begin to end. The transform is held by value, while the session and
// vector are borrowed and must outlive the pair of calls.
struct vector_layer_begun {
    session_info* s;
    int sheet_id;
    sheet_xform xform;
    vector* v;
    bool render_other;
    geom_point offset;
};

// Draws and records nothing yet. Each result must go to rasterize__vectors_end exactly once, which
// deletes it.
vector_layer_begun* rasterize__vectors_begin(session_info* s, int sheet_id, const sheet_xform* xform,
                                             vector* v, bool render_other, int, int, geom_point offset)
{
    return new vector_layer_begun{s, sheet_id, *xform, v, render_other, offset};
}

wxImage rasterize__vectors_end(vector_layer_begun* begun, const wxImage& sheet)
{
    // Copied out and deleted first, so the early return for an invalid sheet frees it as well.
    const vector_layer_begun b = *begun;
    delete begun;
    if (!sheet.IsOk())
        return wxImage();
    return rasterize__vectors_over(b.s, b.sheet_id, &b.xform, b.v, b.render_other, sheet, b.offset);
}

bool rasterize__vectors_draw_nothing(const vector*)
{
    // Mirrors the two paint conditions in rasterize__vectors. If they disagreed,
    // rasterize__vectors_over could paint into pixels shared with the sheet.
    return !recorded_view_calls().paint_marker && recorded_view_calls().paint_box.width <= 0;
}

view_harness::view_harness()
{
    // The records are zeroed bytewise, so this must come before any field is set. log_path is a
    // std::string and is left out.
    memset(&s, 0, sizeof s);
    memset(&f, 0, sizeof f);
    memset(&v, 0, sizeof v);
    memset(&vec, 0, sizeof vec);
    log_path = kd_test_make_dir("viewlog") + "/progress_log.txt";
    s.log_path = strdup(log_path.c_str());
    v.content_scale = 1;
    v.sheet_index = -1;
    v.sheet_id = -1;
    report__set_level_quiet(REPORT_LEVEL_ALL);
    // Both records are global, so building a second harness within a test also wipes what the
    // first one recorded, along with its paint settings.
    view_calls_reset();
    recorded_speed_calls() = speed_calls();
    // The toolkit's own messages go to the standard error: a message box
    // left for the end of the run would wait for a click.
    static bool log_to_stderr = false;
    if (!log_to_stderr) {
        // SetActiveTarget returns the previous target, which the caller then owns. The static flag
        // makes the swap happen once per process.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        log_to_stderr = true;
    }
}

view_harness::~view_harness()
{
    // The view's images are released here, so a test that lent them to a second harness must zero
    // that harness's images before it is destroyed.
    image_clear_shortcuts(nullptr, &v);
    image__free(&v.images);
    delete v.client_bmp;
    delete v.magnifier_bmp;
    delete v.offscreen_image;
    free(s.log_path);
}

std::string view_harness::log() const
{
    return kd_test_read_file(log_path);
}

int view_harness::count_and_clear(const std::string& line)
{
    std::string text = log();
    int n = 0;
    // The search resumes one character further on, so overlapping matches count: "aa" occurs twice
    // in "aaa".
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        n++;
    // The whole log goes, not just the matching lines, so a second count on the same output finds
    // 0.
    clear_log();
    return n;
}

void view_harness::clear_log()
{
    std::ofstream(log_path, std::ios::trunc);
}

#include "imaging/rle_mono_image.h"
#include "imaging/view_geometry.h"

void view_give_blank_sheet(view_harness* h, int w, int height, int client_w, int client_h)
{
    rle_mono_image* mono = (rle_mono_image*)calloc(1, sizeof(rle_mono_image));
    rle_mono_image_init(mono, w, height, 300);
    h->v.images.mono_image = mono;
    h->v.images.width = w;
    h->v.images.height = height;
    h->v.xform.image_w = w;
    h->v.xform.image_h = height;
    h->v.xform.dpi = 300;
    // Logical and physical client sizes are equal, which fits the harness's content_scale of 1.
    h->v.client_w = h->v.phy_client_w = client_w;
    h->v.client_h = h->v.phy_client_h = client_h;
}

void view_set_zoom(view_harness& h, double zoom, double px, double py)
{
    h.v.xform.zoom = zoom;
    h.v.xform.pan_x = px;
    h.v.xform.pan_y = py;
    // Runs after zoom and pan are stored because it derives from them. The sheet and client sizes
    // must already be in the view.
    image_update_geometry(&h.v);
    h.v.fit_zoom = image_fit_zoom(&h.v);
}

#include "imaging/bridge_speed_thread.h"

namespace {
speed_calls speed;
} // namespace

speed_calls& recorded_speed_calls()
{
    return speed;
}

void speed_thread__request_file(SpeedThread*, const char* path, int scale, int kind,
                                const char* copy_path)
{
    // A null copy_path is recorded as "-", so a request reads like "a.tif 2 1 -".
    speed.requests.push_back(std::string(path) + " " + std::to_string(scale) + " " +
                             std::to_string(kind) + " " + (copy_path ? copy_path : "-"));
}

wxImage* speed_thread__take_image(SpeedThread*, const char* path)
{
    speed.takes.push_back(std::string("image ") + path);
    wxImage* image = speed.next_image;
    // The image is handed over once and then belongs to the caller; later takes return null until
    // a test sets another.
    speed.next_image = nullptr;
    return image;
}

rle_rgb_image* speed_thread__take_raster(SpeedThread*, const char* path)
{
    speed.takes.push_back(std::string("raster ") + path);
    return nullptr;
}

void speed_thread__clear_requests(SpeedThread*)
{
    // Only counts the call. Requests recorded earlier stay in the list for the test to inspect.
    speed.clears++;
}

void speed_thread__request_save_jpeg(SpeedThread*, const wxImage*, int, const char* path)
{
    // Shares the list with file requests, kept apart by the "save " prefix, so their relative
    // order can be checked.
    speed.requests.push_back(std::string("save ") + path);
}

// No background downloads in these tests: nothing is queued or taken.
void speed_thread__queue_download(SpeedThread*, const char*, const char*, const char*, const char*,
                                  int)
{
}

unsigned char* speed_thread__take_download(SpeedThread*, int, const char*, const char*,
                                           char* out_key_url, int key_url_size,
                                           char* out_source_url, int source_url_size,
                                           char* out_tag, int tag_size, char* out_id,
                                           int* out_size, long long* out_mtime, wxImage**,
                                           rle_rgb_image**, int* more)
{
    // Each output is optional and is given an empty value, so a caller never reads stale data. The
    // two unnamed image outputs are left untouched.
    if (out_key_url && key_url_size > 0)
        out_key_url[0] = 0;
    if (out_source_url && source_url_size > 0)
        out_source_url[0] = 0;
    if (out_tag && tag_size > 0)
        out_tag[0] = 0;
    if (out_id)
        out_id[0] = 0;
    if (out_size)
        *out_size = 0;
    if (out_mtime)
        *out_mtime = -1;
    if (more)
        *more = 0;
    return nullptr;
}

#include "core/bridge_app_title.h"

const char* app_title(int, const char*)
{
    return "Kendavor Estimator";
}
