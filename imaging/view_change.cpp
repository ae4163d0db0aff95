// Changing what a sheet view shows: pan, zoom, resize, turns, borrowing,
// freeing and closing.
#include "imaging/view_change.h"

#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "imaging/bridge_toolkit_image.h"
#include "imaging/rle_convert.h"
#include "imaging/rle_mono_image.h"
#include "imaging/rle_rgb_image.h"
#include "imaging/bridge_view_hooks.h"
#include "imaging/view_geometry.h"
#include "imaging/view_log.h"
#include "imaging/view_refresh.h"

#include <cstdlib>

namespace {

// The common tail of every change: the engine's hook unless kept quiet,
// the ruler's end forgotten, and the regeneration flag.
void view_changed(session_info* s, frame_info* f, view* v, vector* vec, bool keep_hooks)
{
    // Callers change the transform before coming here, so the hook is given the new view.
    if (!keep_hooks)
        vector__view_changed(s, f, v, vec);
    vector_ruler__forget_end(f);
    v->regen_needed = 1;
    VIEW_LOG(s, REPORT_DETAIL, "setting regen_needed");
}

// Holds a pan fraction to 0..1.
double clamp01(double f)
{
    return f < 0 ? 0 : (f > 1 ? 1 : f);
}

// Frees a mono run image and its record; the pointer becomes null.
void free_mono(rle_mono_image*& image)
{
    // Two steps: the first call releases what the image holds, the second the record itself. A
    // null pointer is left alone.
    if (image) {
        rle_mono_image_free(image);
        free(image);
        image = nullptr;
    }
}

// Frees a colour run image and its record; the pointer becomes null.
void free_color(rle_rgb_image*& image)
{
    if (image) {
        rle_rgb_image_free(image);
        free(image);
        image = nullptr;
    }
}

// Deletes a toolkit image through the bridge; the pointer becomes null.
void destroy_image(wxImage*& image)
{
    toolkit_image_destroy(image);
    image = nullptr;
}

} // namespace

// Moves the sheet by dx, dy pixels. The pan is kept as a fraction of the pan range and runs
// against the movement: at 0.5 with a range of 400, a dx of 100 gives 0.25. An axis with no range
// does not move.
void image__pan(session_info* s, frame_info* f, view* v, vector* vec, bool keep_hooks, int dx,
                int dy, bool immediate)
{
    VIEW_LOG(s, REPORT_TRACE, "image__pan, top");
    if (!image_is_loaded(&v->images))
        return;
    sheet_xform* x = &v->xform;
    double old_x = x->pan_x;
    double old_y = x->pan_y;
    if (dx != 0 && x->pan_range_x > 0)
        x->pan_x = clamp01(x->pan_x - (double)dx / x->pan_range_x);
    if (dy != 0 && x->pan_range_y > 0)
        x->pan_y = clamp01(x->pan_y - (double)dy / x->pan_range_y);
    // Dragging on against an edge is clamped back to the same fractions; nothing is regenerated
    // and no hook runs.
    if (x->pan_x == old_x && x->pan_y == old_y)
        return;
    VIEW_LOG(s, REPORT_DETAIL, "image__pan, calling image_regen");
    view_changed(s, f, v, vec, keep_hooks);
    image__refresh_all(s, f, v, immediate);
}

// Serves three requests: VIEW_WHEEL_FIT fits the sheet, any other non-zero wheel zooms about an
// anchor, and 0 only brings the present zoom back within its bounds, as resizing and turning need.
// In each case the zoom ends no lower than the fit zoom.
void image_zoom(session_info* s, frame_info* f, view* v, vector* vec, bool keep_hooks, int wheel,
                const geom_point* pointer)
{
    VIEW_LOG(s, REPORT_TRACE, "image_zoom, top, phy client size = %d x %d", v->phy_client_w,
             v->phy_client_h);
    if (!image_is_loaded(&v->images))
        return;
    // A canvas not sized yet has no fit zoom; the first resize fits.
    if (v->phy_client_w <= 0 || v->phy_client_h <= 0)
        return;
    sheet_xform* x = &v->xform;
    double old_zoom = x->zoom;
    // Brings the margins up to date with the canvas before they are read below; they also supply
    // the anchor when there is no pointer.
    image_update_geometry(v);
    bool had_margin = v->margin_x != 0 || v->margin_y != 0;
    double fit = image_fit_zoom(v);
    // The shortcut images are dropped as soon as the fit zoom differs, even if the zoom itself
    // then stays the same.
    if (fit != v->fit_zoom)
        image_clear_shortcuts(s ? s->log_path : nullptr, v);
    v->fit_zoom = fit;

    if (wheel == VIEW_WHEEL_FIT) {
        x->zoom = fit;
        x->pan_x = x->pan_y = 0.5;
        image_update_geometry(v);
    } else if (wheel != 0) {
        // Without a pointer the zoom keeps the middle of the shown sheet.
        geom_point anchor = pointer ? *pointer
                                    : geom_point{v->margin_x + v->shown_w / 2, v->margin_y + v->shown_h / 2};
        geom_point sheet{0, 0};
        // The sheet point under the anchor must be found while the old zoom still holds. With a
        // zoom of 0 there is nothing to convert from, and the sheet's origin is used.
        if (x->zoom != 0)
            image_screen_to_sheet_clamped(v, anchor, &sheet);
        double z = image_wheel_zoom(x->zoom, wheel);
        // Zooming out stops at the fit zoom.
        if (z < fit) {
            x->zoom = fit;
            x->pan_x = x->pan_y = 0.5;
        } else {
            x->zoom = z;
        }
        // The geometry has to follow the new zoom before the pan is worked out from it.
        image_update_geometry(v);
        image_pan_point_to_screen(v, sheet, anchor);
        // If the sheet had a margin, the point may not be able to stay under the pointer, so on
        // zooming in the pointer is moved to the point instead. The new position is then recorded
        // as if the pointer had been there.
        if (pointer && had_margin && x->zoom > old_zoom && f) {
            geom_point c;
            image_pixel_to_screen(v, sheet, &c);
            mouse_warp(v, f->window, c);
            image_note_pointer_moved(s, f, vec, c);
        }
    } else {
        // The upper bound is applied first, so a fit zoom above it wins.
        if (x->zoom > VIEW_ZOOM_WHEEL0_MAX)
            x->zoom = VIEW_ZOOM_WHEEL0_MAX;
        if (x->zoom < fit) {
            x->zoom = fit;
            x->pan_x = x->pan_y = 0.5;
        }
        image_update_geometry(v);
    }
    // An unchanged zoom ends here without hook or regeneration flag. Callers that need them
    // regardless, such as resizing and turning, see to that themselves.
    if (x->zoom == old_zoom)
        return;
    v->sheet_just_set = 0;
    view_changed(s, f, v, vec, keep_hooks);
    // With a wheel of 0 the refresh is left to the caller, which may have more to change first.
    if (wheel != 0)
        image__refresh_all(s, f, v, false);
    VIEW_LOG(s, REPORT_TRACE, "image_zoom, bottom");
}

void image_canvas_resize(session_info* s, frame_info* f, view* v, vector* vec, bool keep_hooks,
                         int width, int height)
{
    VIEW_LOG(s, REPORT_DETAIL, "top, image_canvas_resize (logical), %d x %d", width, height);
    bool resized = width != v->client_w || height != v->client_h;
    v->client_w = width;
    v->client_h = height;
    v->phy_client_w = (int)(v->content_scale * width);
    v->phy_client_h = (int)(v->content_scale * height);
    if (!image_is_loaded(&v->images))
        return;
    image_clear_shortcuts(s ? s->log_path : nullptr, v);
    // A zoom of 0 means the sheet was never fitted, so it is fitted now; otherwise the zoom is
    // kept as far as the new bounds allow.
    image_zoom(s, f, v, vec, keep_hooks, v->xform.zoom == 0 ? VIEW_WHEEL_FIT : 0, nullptr);
    // Needed here because image_zoom returns before its own hook when the zoom stays.
    if (!keep_hooks)
        vector__view_changed(s, f, v, vec);
    vector_ruler__forget_end(f);
    // The view bitmap has the old canvas size even when the zoom stayed:
    // without a new one a grown canvas shows an unpainted band.
    if (resized)
        v->regen_needed = 1;
}

void image_rotate_flag(session_info* s, frame_info* f, view* v, vector* vec, bool keep_hooks,
                       bool clockwise)
{
    VIEW_LOG(s, REPORT_TRACE, "image_rotate_flag, top");
    if (!image_is_loaded(&v->images))
        return;
    image_clear_shortcuts(s ? s->log_path : nullptr, v);
    // The centre point and the sides are taken before the turn, since image_turn_point maps from
    // the old orientation.
    geom_point kept = image_center_sheet_point(v);
    int w = v->rot_image_w;
    int h = v->rot_image_h;
    sheet_xform* x = &v->xform;
    // Adding 3 turns back by one without going negative: 0 becomes 3.
    x->rotation = clockwise ? (x->rotation + 1) % 4 : (x->rotation + 3) % 4;
    image_update_geometry(v);
    // The hooks are kept quiet here because the pan is not settled yet; view_changed below runs
    // them once it is.
    image_zoom(s, f, v, vec, true, 0, nullptr);
    image_pan_to_point(v, image_turn_point(kept, w, h, clockwise));
    view_changed(s, f, v, vec, keep_hooks);
    image__refresh_all(s, f, v, false);
}

// Copies pointers, not images: both views then share them, and only one of the two may free them.
// The kind, size and is_mono fields of the images record are not copied.
void image_copy_state(const view* source, view* borrower)
{
    const sheet_images& from = source->images;
    sheet_images& to = borrower->images;
    to.color_image = from.color_image;
    to.half_image = from.half_image;
    to.quarter_image = from.quarter_image;
    to.mono_image = from.mono_image;
    to.mono_half = from.mono_half;
    // The whole array is copied, including whatever follows the terminator.
    for (size_t i = 0; i < sizeof to.full_path; i++)
        to.full_path[i] = from.full_path[i];
    borrower->xform.image_w = source->xform.image_w;
    borrower->xform.image_h = source->xform.image_h;
    borrower->xform.dpi = source->xform.dpi;
    borrower->sheet_index = source->sheet_index;
    borrower->sheet_id = source->sheet_id;
}

// Takes back what the borrower changed. An image the borrower no longer has is dropped here too,
// and one this view lacks is taken over. Pointers are only overwritten, so nothing is freed.
void image_adopt_state(view* v, view* borrower)
{
    sheet_images& own = v->images;
    sheet_images& lent = borrower->images;
    if (!lent.color_image)
        own.color_image = nullptr;
    else if (!own.color_image)
        own.color_image = lent.color_image;
    // When both views have a half image this view keeps its own; a lent one is taken only if the
    // toolkit still finds it valid.
    if (!lent.half_image)
        own.half_image = nullptr;
    else if (!own.half_image && toolkit_image_valid(lent.half_image))
        own.half_image = lent.half_image;
    if (!lent.quarter_image)
        own.quarter_image = nullptr;
    else if (!own.quarter_image && toolkit_image_valid(lent.quarter_image))
        own.quarter_image = lent.quarter_image;
    // Unlike the others, the mono image replaces this view's own each time, and the sheet's size
    // and DPI come with it.
    if (lent.mono_image) {
        own.mono_image = lent.mono_image;
        v->xform.image_w = borrower->xform.image_w;
        v->xform.image_h = borrower->xform.image_h;
        v->xform.dpi = borrower->xform.dpi;
    } else {
        own.mono_image = nullptr;
    }
    if (own.full_path[0] == 0 && lent.full_path[0] != 0) {
        for (size_t i = 0; i < sizeof own.full_path; i++)
            own.full_path[i] = lent.full_path[i];
    }
    own.mono_half = lent.mono_half;
}

bool image_rebuild_color(view* v)
{
    if (!v->compare_a || !v->compare_b)
        return false;
    rle_rgb_image* both = rle_rgb_image_compare_mono(v->compare_a, v->compare_b);
    if (!both)
        return false;
    // The old image goes only after the new one exists, so a failed comparison leaves the view as
    // it was.
    free_color(v->images.color_image);
    v->images.color_image = both;
    return true;
}

void image_clear_shortcuts(const char* log_path, view* v)
{
    view_log(log_path, __FILE__, __LINE__, REPORT_TRACE, "clearing shortcuts");
    destroy_image(v->zoom_min_image);
    destroy_image(v->shortcut_low);
    destroy_image(v->shortcut_high);
    destroy_image(v->sharp_frame);
    destroy_image(v->sharp_sheet);
    // Nulled after freeing, as this runs repeatedly on the same view: on resizing, turning,
    // closing and a changed fit zoom.
    free(v->sharp_words);
    v->sharp_words = nullptr;
}

// Empties the record for reuse without freeing the record itself; full_path is left as it is.
void image__free(sheet_images* images)
{
    destroy_image(images->half_image);
    destroy_image(images->quarter_image);
    free_mono(images->mono_image);
    images->mono_half = 0;
    free_color(images->color_image);
    images->image_kind = 0;
    images->from_pdf = 0;
    images->is_mono = 0;
    images->width = 0;
    images->height = 0;
    images->dpi = 0;
}

void image_close(session_info* s, frame_info* f, view* v)
{
    VIEW_LOG(s, REPORT_TRACE, "image_close, top");
    vector_annot_aux__preview_close(s, f, v);
    image_clear_shortcuts(s ? s->log_path : nullptr, v);
    image__free(&v->images);
    // wide_lines is the one transform setting that outlives the sheet, so it is carried over the
    // reset.
    unsigned char wide = v->xform.wide_lines;
    v->xform = sheet_xform{};
    v->xform.wide_lines = wide;
    VIEW_LOG(s, REPORT_TRACE, "image_close, calling image__refresh");
    // Closing also works without a frame; then there is no status bar to blank.
    if (f) {
        for (int field = 0; field < 3; field++)
            bridge_status_text(f->window, field, "");
    }
    image__refresh(s, f, v, nullptr, false);
    VIEW_LOG(s, REPORT_TRACE, "image_close, bottom");
}

void image_note_pointer_moved(session_info* s, frame_info* f, vector* vec, geom_point p)
{
    if (!vec)
        return;
    vec->pointer_raw = p;
    vec->pointer = p;
    // In touch mode the working position is shifted along y by three quarters of an inch, 150
    // pixels at 200 DPI, while pointer_raw keeps the real one.
    if (s && s->touch_mode && f)
        vec->pointer.y = p.y + (int)(0.75 * f->display_dpi);
    vec->skip_motion = 1;
}
