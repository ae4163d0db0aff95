// Regenerating the sheet canvas bitmap, with the three shortcut slots.
#include "imaging/view_regen.h"

#include "core/bridge_busy_cursor.h"
#include "core/report_issue.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "imaging/bridge_vector_layer.h"
#include "imaging/rle_mono_image.h"
#include "imaging/rle_rgb_extract.h"
#include "imaging/rle_rgb_image.h"
#include "imaging/view_geometry.h"
#include "imaging/view_load.h"
#include "imaging/view_log.h"
#include "imaging/wx/image_wx.h"
#include "imaging/wx/view_regen_wx.h"

#include <wx/bitmap.h>

#include <cstdlib>
#include <ctime>

namespace {

// The trace log path of `s`, or null.
const char* log_of(const session_info* s)
{
    return s ? s->log_path : nullptr;
}

// The "time:" trace line of a regeneration step.
void log_time(session_info* s)
{
    VIEW_LOG(s, REPORT_DETAIL, "time: %lu", (unsigned long)time(nullptr));
}

// The shortcut slot that serves the view's zoom, with its zoom and pan
// records (null for the fit slot, which compares no pan).
wxImage** shortcut_slot(view* v, double** zoom, double** pan_x, double** pan_y)
{
    double z = v->xform.zoom;
    if (z == v->fit_zoom) {
        *zoom = *pan_x = *pan_y = nullptr;
        return &v->zoom_min_image;
    }
    if (z < VIEW_SHORTCUT_BAND) {
        *zoom = &v->shortcut_low_zoom;
        *pan_x = &v->shortcut_low_pan_x;
        *pan_y = &v->shortcut_low_pan_y;
        return &v->shortcut_low;
    }
    *zoom = &v->shortcut_high_zoom;
    *pan_x = &v->shortcut_high_pan_x;
    *pan_y = &v->shortcut_high_pan_y;
    return &v->shortcut_high;
}

// Offscreen views and views without the vector layer neither use nor store shortcuts.
bool shortcuts_allowed(const view* v)
{
    return !v->offscreen && !v->no_vectors;
}

// The sheet pixels of the shortcut that matches the view's zoom and pan
// exactly, shared (nothing draws on them), or an invalid image.
wxImage take_shortcut(session_info* s, view* v)
{
    double *zoom, *pan_x, *pan_y;
    wxImage** slot = shortcut_slot(v, &zoom, &pan_x, &pan_y);
    if (!zoom)
        VIEW_LOG(s, REPORT_TRACE, "image_regen, thinking about using shortcut");
    if (!*slot || !(*slot)->IsOk())
        return wxImage();
    if (zoom && (*zoom != v->xform.zoom || *pan_x != v->xform.pan_x || *pan_y != v->xform.pan_y))
        return wxImage();
    return **slot;
}

// Keeps the sheet pixels `sheet` in the slot of the view's zoom, shared:
// whatever draws on the sheet draws on a frame or copy of its own.
void store_shortcut(session_info* s, view* v, const wxImage& sheet)
{
    double *zoom, *pan_x, *pan_y;
    wxImage** slot = shortcut_slot(v, &zoom, &pan_x, &pan_y);
    if (!zoom)
        VIEW_LOG(s, REPORT_TRACE, "image_regen, updating zoom_min_image");
    delete *slot;
    *slot = new wxImage(sheet);
    if (zoom) {
        *zoom = v->xform.zoom;
        *pan_x = v->xform.pan_x;
        *pan_y = v->xform.pan_y;
    }
}

// The canvas frame: the measurement layer laid over the sheet pixels
// `sheet`, which stay as they are; invalid when memory ran out.
wxImage laid_over(session_info* s, view* v, vector* vec, const wxImage& sheet)
{
    return rasterize__vectors_over(s, v->sheet_id, &v->xform, vec, false, sheet, image_vector_offset(v));
}

// Lays the measurement layer into the canvas image at the view's offset.
void lay_vectors(session_info* s, view* v, vector* vec, wxImage* work)
{
    rasterize__vectors(s, v->sheet_id, &v->xform, vec, false, work, image_vector_offset(v));
}

// Keeps `frame`, just laid at the view's zoom and pan, and the sheet pixels
// of the slot that served it as the source of the quick frames of a wheel
// burst; keeps nothing when the layer drew nothing (the sharp frame then
// costs no more than a quick one).
void keep_sharp(view* v, const vector* vec, const wxImage& frame)
{
    image_drop_sharp(v);
    double *zoom, *pan_x, *pan_y;
    wxImage** slot = shortcut_slot(v, &zoom, &pan_x, &pan_y);
    if (rasterize__vectors_draw_nothing(vec) || !*slot || !(*slot)->IsOk())
        return;
    // Both share the pixels they were given: neither is written again.
    v->sharp_frame = new wxImage(frame);
    v->sharp_sheet = new wxImage(**slot);
    v->sharp_zoom = v->xform.zoom;
    const geom_point offset = image_vector_offset(v);
    v->sharp_origin_x = -offset.x;
    v->sharp_origin_y = -offset.y;
}

// The end of a regeneration: the frame's regeneration time, the stopwatch.
void finish(session_info* s, frame_info* f, bool busy)
{
    if (busy)
        bridge_busy_cursor_end();
    if (f)
        f->last_regen_time = (long long)time(nullptr);
    report__stopwatch_delay(log_of(s), __FILE__, __LINE__, REPORT_DETAIL, 3);
}

// The pixels of a canvas of `width` x `height` whose pixel (k, j) stands
// for the full-resolution sheet pixels from (x + k / zoom, y + j / zoom) to
// (x + (k + 1) / zoom, y + (j + 1) / zoom), image orientation: from the
// mono image at the resolution it is held in, reduced or sampled; from the
// colour image held at the resolution the zoom needs (`prefer_small`:
// quarter up to 0.25 and half up to 0.5 before the full image, as the
// canvas does), else from any colour image held. Invalid on failure.
wxImage sheet_pixels(session_info* s, const sheet_images* images, double zoom, double x,
                     double y, int width, int height, bool prefer_small)
{
    if (width <= 0 || height <= 0 || !(zoom > 0))
        return wxImage();
    if (images->mono_image) {
        const int held = images->mono_half ? 2 : 1;
        const double step = 1 / (zoom * held);
        VIEW_LOG(s, REPORT_DETAIL, "image_regen, calling image_mono_render, step = %g", step);
        unsigned char* rgb =
            image_mono_view_rgb(images->mono_image, step, x / held, y / held, width, height);
        if (!rgb)
            return wxImage();
        // The toolkit image takes the buffer over (it was made by malloc).
        wxImage out(width, height, rgb, false);
        if (!out.IsOk())
            return wxImage();
        const int dpi = images->mono_image->dpi;
        image_wx_set_resolution(out, step > 1 ? (int)(dpi / step) : dpi);
        return out;
    }
    struct source {
        const wxImage* image;
        const rle_rgb_image* color;
        int divisor;
        bool serves;
    };
    source quarter{images->quarter_image, nullptr, 4, zoom <= 0.25};
    source half{images->half_image, nullptr, 2, zoom <= 0.5};
    source full{nullptr, images->color_image, 1, true};
    source order_small[] = {quarter, half, full};
    source order_full[] = {full, quarter, half};
    const source* order = prefer_small ? order_small : order_full;
    const source* chosen = nullptr;
    for (int i = 0; i < 3 && !chosen; i++) {
        if ((order[i].image || order[i].color) && order[i].serves)
            chosen = &order[i];
    }
    // A larger resolution that failed to load: the smaller image serves.
    for (int i = 0; i < 3 && !chosen; i++) {
        if (order[i].image || order[i].color)
            chosen = &order[i];
    }
    if (!chosen)
        return wxImage();
    const int d = chosen->divisor;
    return wx_image_prepare(s, chosen->image, chosen->color, zoom * d, x / d, y / d, width,
                            height);
}

// The shown part of the sheet, cut from the images held at the view's
// zoom and turned, without the measurement layer; invalid on failure.
// Canvas pixel (k, j) of the shown part stands for the view's sheet pixels
// from origin + k / zoom on, the origin the view's (image_view_origin):
// where the measurement layer and the pointer's mapping put them too.
wxImage cut_sheet(session_info* s, view* v)
{
    double x = 0, y = 0;
    image_shown_origin(v, &x, &y);
    wxImage work = sheet_pixels(s, &v->images, v->xform.zoom, x, y, v->shown_image_w,
                                v->shown_image_h, true);
    if (work.IsOk() && !v->images.mono_image && v->mono_output)
        image_wx_to_mono_g4(work);
    VIEW_LOG(s, REPORT_TRACE, "image_regen");
    if (work.IsOk())
        image_wx_rotate(work, v->xform.rotation);
    return work;
}

// The sheet of the view made at its zoom: the images it needs loaded, then
// cut.
wxImage made_sheet(session_info* s, frame_info* f, view* v)
{
    image__load_res_needed(s, f, v, v->xform.zoom);
    return cut_sheet(s, v);
}

// The measurement layer of the canvas begun before its sheet is cut: the
// sheet expected is the shown size, turned. Null when nothing was begun.
vector_layer_begun* begin_layer(session_info* s, view* v, vector* vec)
{
    const bool quarter = v->xform.rotation == 1 || v->xform.rotation == 3;
    const int w = quarter ? v->shown_image_h : v->shown_image_w;
    const int h = quarter ? v->shown_image_w : v->shown_image_h;
    return rasterize__vectors_begin(s, v->sheet_id, &v->xform, vec, false, w, h, image_vector_offset(v));
}

} // namespace

wxImage image_regen_sheet(session_info* s, frame_info* f, view* v)
{
    if (!shortcuts_allowed(v))
        return wxImage();
    wxImage sheet = take_shortcut(s, v);
    if (!sheet.IsOk()) {
        sheet = made_sheet(s, f, v);
        if (!sheet.IsOk())
            return sheet;
        store_shortcut(s, v, sheet);
    }
    return sheet;
}

void image_drop_sharp(view* v)
{
    delete v->sharp_frame;
    v->sharp_frame = nullptr;
    delete v->sharp_sheet;
    v->sharp_sheet = nullptr;
    free(v->sharp_words);
    v->sharp_words = nullptr;
}

wxImage wx_image_prepare(session_info* s, const wxImage* source, const rle_rgb_image* color,
                         double zoom, double x, double y, int width, int height)
{
    VIEW_LOG(s, REPORT_TRACE, "wx_image_prepare top");
    report__stopwatch_start(log_of(s), __FILE__, __LINE__, REPORT_DETAIL, 2);
    const unsigned char* pixels = nullptr;
    int sw = 0, sh = 0;
    if (color) {
        sw = color->width;
        sh = color->height;
    } else if (source) {
        pixels = source->IsOk() ? source->GetData() : nullptr;
        if (!pixels) {
            report__issue(s, "wx_image_prepare: src_bits == NULL", 0, 0);
            return wxImage();
        }
        sw = source->GetWidth();
        sh = source->GetHeight();
    } else {
        return wxImage();
    }
    VIEW_LOG(s, REPORT_DETAIL,
             "wx_image_prepare, calling image_prepare: src_w = %d, src_h = %d, zoom = %g, "
             "grab_offset_x = %g, grab_offset_y = %g, width = %d, height = %d",
             sw, sh, zoom, x, y, width, height);
    unsigned char* out = rle_rgb_image_view(pixels, color, sw, sh, zoom, x, y, width, height);
    if (!out)
        return wxImage();
    // The toolkit image takes the buffer over (it was made by malloc).
    wxImage image(width, height, out, false);
    VIEW_LOG(s, REPORT_DETAIL, "wx_image_prepare, bottom, zoom = %g", zoom);
    report__stopwatch_delay(log_of(s), __FILE__, __LINE__, REPORT_DETAIL, 2);
    return image;
}

void image_drop_client_bitmap(view* v)
{
    delete v->paint_bmp;
    v->paint_bmp = nullptr;
    v->paint_bmp_source = nullptr;
    delete v->client_bmp;
    v->client_bmp = nullptr;
}

void image_regen(session_info* s, frame_info* f, view* v, vector* vec)
{
    VIEW_LOG(s, REPORT_TRACE, "image_regen top, phy client size = %d x %d", v->phy_client_w,
             v->phy_client_h);
    log_time(s);
    report__stopwatch_start(log_of(s), __FILE__, __LINE__, REPORT_DETAIL, 3);
    bool busy = !v->offscreen && !(f && f->no_busy_cursor);
    if (busy)
        bridge_busy_cursor_begin();
    image_drop_client_bitmap(v);
    image_drop_sharp(v);
    if (!image_is_loaded(&v->images)) {
        VIEW_LOG(s, REPORT_TRACE, "image_regen, error, null image");
        finish(s, f, busy);
        return;
    }
    // A canvas not sized yet (or a sheet not zoomed yet) has nothing to show.
    if (v->xform.zoom <= 0 || v->shown_image_w <= 0 || v->shown_image_h <= 0) {
        VIEW_LOG(s, REPORT_TRACE, "image_regen, error, no canvas size or zoom");
        finish(s, f, busy);
        return;
    }
    if (shortcuts_allowed(v)) {
        const wxImage sheet = take_shortcut(s, v);
        if (sheet.IsOk()) {
            VIEW_LOG(s, REPORT_TRACE, "image_regen, using shortcut, calling rasterize__vectors");
            const wxImage work = laid_over(s, v, vec, sheet);
            if (!work.IsOk()) {
                VIEW_LOG(s, REPORT_TRACE, "image_regen, error");
                finish(s, f, busy);
                return;
            }
            VIEW_LOG(s, REPORT_TRACE, "image_regen, calling image_regen_magnifier");
            image_regen_magnifier(s, v, vec);
            v->client_bmp = new wxBitmap(work);
            v->client_bmp_x = v->margin_x;
            v->client_bmp_y = v->margin_y;
            keep_sharp(v, vec, work);
            VIEW_LOG(s, REPORT_TRACE, "image_regen, used shortcut, returning");
            finish(s, f, busy);
            return;
        }
    }
    log_time(s);
    image__load_res_needed(s, f, v, v->xform.zoom);
    // A busy sheet's measurements are gathered on the work pool while the
    // sheet is cut.
    vector_layer_begun* layer = shortcuts_allowed(v) ? begin_layer(s, v, vec) : nullptr;
    wxImage work = cut_sheet(s, v);
    if (!work.IsOk()) {
        if (layer)
            rasterize__vectors_end(layer, work);
        VIEW_LOG(s, REPORT_TRACE, "image_regen, error");
        finish(s, f, busy);
        return;
    }
    log_time(s);
    if (shortcuts_allowed(v)) {
        store_shortcut(s, v, work);
        work = layer ? rasterize__vectors_end(layer, work) : laid_over(s, v, vec, work);
        if (!work.IsOk()) {
            VIEW_LOG(s, REPORT_TRACE, "image_regen, error");
            finish(s, f, busy);
            return;
        }
    } else if (!v->no_vectors) {
        lay_vectors(s, v, vec, &work);
    }
    image_regen_magnifier(s, v, vec);
    if (v->offscreen) {
        delete v->offscreen_image;
        v->offscreen_image = new wxImage(work);
    } else {
        v->client_bmp = new wxBitmap(work);
        v->client_bmp_x = v->margin_x;
        v->client_bmp_y = v->margin_y;
        if (shortcuts_allowed(v))
            keep_sharp(v, vec, work);
    }
    VIEW_LOG(s, REPORT_TRACE, "image_regen, bottom");
    finish(s, f, busy);
}

wxImage image_render_rect(session_info* s, frame_info* f, view* v, vector* vec,
                          sheet_images* images, geom_rect r, double zoom, bool draw_vectors)
{
    VIEW_LOG(s, REPORT_TRACE, "image_render_rect, top");
    double z = zoom < 1 ? zoom : 1;
    if (images == &v->images)
        image__load_res_needed(s, f, v, z);
    int W = images->width;
    int H = images->height;
    if (r.x < 0)
        r.x = 0;
    if (r.y < 0)
        r.y = 0;
    r.width = r.width < 1 ? 1 : (r.width > W ? W : r.width);
    r.height = r.height < 1 ? 1 : (r.height > H ? H : r.height);
    if (r.x + r.width > W)
        r.x = W - r.width;
    if (r.y + r.height > H)
        r.y = H - r.height;
    wxImage out = sheet_pixels(s, images, z, r.x, r.y, (int)(r.width * z), (int)(r.height * z), false);
    if (!out.IsOk())
        VIEW_LOG(s, REPORT_TRACE, "image_render_rect, error");
    if (out.IsOk() && draw_vectors) {
        sheet_xform x = v->xform;
        x.rotation = 0;
        x.zoom = z;
        x.pan_x = x.pan_y = 0;
        rasterize__vectors(s, v->sheet_id, &x, vec, true, &out, geom_point{-r.x, -r.y});
    }
    return out;
}
