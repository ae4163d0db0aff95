// The rectangle mode: the rubber rectangle of Select Multiple, Copy
// Rectangle and Auto-Type, and the two Auto-Type regions with their
// handles.
#include "measure/engine/vector_select.h"

#include "core/geom_angle.h"
#include "core/geom_mark_size.h"
#include "core/geom_quarter_turn.h"
#include "core/geom_rect.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "imaging/view_refresh.h"
#include "measure/engine/bridge_select.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_temporary.h"
#include "measure/model/meas_hit.h"
#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Follows the pointer through the rectangle mode and through dragging the two kept regions. A
// press is noted first, motion turns it into an anchor once it has gone far enough, and later
// motion moves the opposite corner; undo steps back from there. These steps share press_point,
// anchor and rubber_end, where (-1,-1) stands for no point. Regions are stored as fractions of the
// image and turned into pixels for the size at hand. While one is dragged, slot 2 of the regions
// holds it as it was at the press.
const geom_point k_none{-1, -1};
// The order is height, width, x, y, so a cleared slot has no size and lies at -1. Whether a slot
// counts is decided by region_count, not by these values.
const region_rect k_cleared{0, 0, -1.0, -1.0};

// Window rectangle of region n (the span of its two turned corners).
bool region_on_canvas(const view* w, const vector* v, int n, geom_rect* out)
{
    int width, height;
    geom_rect r;
    if (!vector_select__image_size(w, &width, &height) || !vector_select__region(v, width, height, &r, n))
        return false;
    // The corners are turned one by one, because a turned view can change which of them is left or
    // upper.
    const geom_point a = vector__to_window(w, vector__view_point(w, {r.x, r.y}));
    const geom_point b =
        vector__to_window(w, vector__view_point(w, {r.x + r.width, r.y + r.height}));
    vector__rect_from_points(a, b, out);
    return true;
}

bool in_box(geom_point p, int x, int y, int width, int height)
{
    // Both edges count as inside, so a box 20 wide takes 21 pixel positions.
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
}

// The dragged region moved by the view-oriented offset d (pixels of the
// view-oriented image, vw x vh), per the handle being dragged.
void drag_rect(geom_rect* r, int kind, geom_point d, int vw, int vh)
{
    if (kind == 1) {
        // The far edge must come from the untouched rectangle, as x and width have changed by
        // then. At x 50 and width 100, a move of 120 gives width -20; this becomes width 5 at x
        // 145, and the right edge stays at 150.
        const geom_rect old = *r;
        r->x += d.x;
        r->y += d.y;
        r->width -= d.x;
        r->height -= d.y;
        // Past the opposite corner the far edges stay put, 5 pixels apart.
        if (r->width <= 4) {
            r->width = 5;
            r->x = old.x + old.width - 5;
        }
        if (r->height <= 4) {
            r->height = 5;
            r->y = old.y + old.height - 5;
        }
    } else if (kind == 2) {
        // The lower right handle stops at the image edge: x 50, width 100 and a move of 60 in a
        // view 200 wide give width 150.
        r->width = r->x + r->width + d.x >= vw ? vw - r->x : r->width + d.x;
        r->height = r->y + r->height + d.y >= vh ? vh - r->y : r->height + d.y;
        // The minimum comes after the edge limit, so it has the last word.
        r->width = std::max(r->width, 5);
        r->height = std::max(r->height, 5);
    } else {
        // Moving keeps the size and shifts the region back inside: width 100 moved from x 50 by 80
        // in a view 200 wide ends at x 100.
        r->x = std::max(r->x + d.x, 0);
        if (r->x + r->width >= vw) r->x = vw - r->width;
        r->y = std::max(r->y + d.y, 0);
        if (r->y + r->height >= vh) r->y = vh - r->height;
    }
}

// Each motion starts again from slot 2 and the whole offset since the press, so rounding to pixels
// does not add up during a long drag.
void drag_region(session_info* s, frame_info* f, view* w, vector* v, geom_point sheet)
{
    int width, height;
    const int n = v->region_drag_index;
    if (n < 0 || n > 1 || !vector_select__image_size(w, &width, &height) || geom_is_no_point(v->press_point))
        return;
    geom_point d;
    // The handles are placed as seen on screen, so the offset is turned to the view's orientation
    // before it is applied.
    geom_rotate_delta(&w->xform, {sheet.x - v->press_point.x, sheet.y - v->press_point.y}, &d);
    const region_rect& kept = v->regions[2];
    geom_rect r{(int)(kept.height * height), (int)(kept.width * width), (int)(kept.x * width),
                (int)(kept.y * height)};
    const int rotation = w->xform.rotation;
    geom_rotate_rect(width, height, rotation, &r);
    // A quarter turn exchanges the limits: an image of 2000 x 3000 is seen as 3000 x 2000.
    const bool swapped = rotation == 1 || rotation == 3;
    drag_rect(&r, v->region_drag, d, swapped ? height : width, swapped ? width : height);
    // Stored regions refer to the unturned image, so the result is turned back before it becomes
    // fractions.
    geom_unrotate_rect(width, height, rotation, &r);
    v->regions[n] = vector_select__fractions(r, width, height);
    image__refresh_all(s, f, w, true);
}

} // namespace

// False means no usable size, and the outputs are then not written. Success ensures both are above
// zero, which vector_select__fractions needs for its divisions.
bool vector_select__image_size(const view* w, int* width, int* height)
{
    if (!w || w->xform.image_w <= 0 || w->xform.image_h <= 0) return false;
    *width = w->xform.image_w;
    *height = w->xform.image_h;
    return true;
}

region_rect vector_select__fractions(const geom_rect& r, int width, int height)
{
    // The casts avoid integer division: x 500 of width 2000 must give 0.25, not 0.
    return region_rect{(double)r.height / height, (double)r.width / width, (double)r.x / width,
                       (double)r.y / height};
}

// Regions already kept are left alone; only the points of an unfinished rectangle are dropped.
void vector_select__start(vector* v, int purpose)
{
    if (!v) return;
    v->select_multiple = 1;
    v->rect_purpose = purpose;
    v->press_point = v->anchor = v->rubber_end = k_none;
}

void vector_select__end(vector* v, bool clear)
{
    if (!v) return;
    v->select_multiple = 0;
    // Without `clear` the mode ends but its purpose and regions remain for later use.
    if (!clear) return;
    v->region_edit = 0;
    v->rect_purpose = RECT_PURPOSE_NONE;
    v->region_count = 0;
    v->regions[0] = v->regions[1] = k_cleared;
}

bool vector_select__region(const vector* v, int image_w, int image_h, geom_rect* out, int n)
{
    // Slot 2 is the drag's working copy, so it is refused whatever the count says.
    if (!v || !out || n < 0 || n >= v->region_count || n > 1) return false;
    const region_rect& r = v->regions[n];
    *out = geom_rect{(int)(r.height * image_h), (int)(r.width * image_w), (int)(r.x * image_w),
                     (int)(r.y * image_h)};
    return true;
}

// Cuts the region to the image: x -10 with width 50 becomes x 0 with width 40. A region with
// nothing left inside gives false, and `out` is not written.
bool vector_select__region_clamped(const vector* v, int image_w, int image_h, geom_rect* out,
                                   int n)
{
    geom_rect r;
    if (!out || !vector_select__region(v, image_w, image_h, &r, n)) return false;
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.width, image_w), y1 = std::min(r.y + r.height, image_h);
    if (x1 <= x0 || y1 <= y0) return false;
    *out = geom_rect{y1 - y0, x1 - x0, x0, y0};
    return true;
}

int vector_select__region_count(const vector* v)
{
    return v ? v->region_count : 0;
}

bool vector_select__clear_regions(vector* v)
{
    if (!v) return false;
    // Taken before the resets, so the caller learns whether there was anything to clear.
    const bool result = v->region_count > 0 || v->select_multiple;
    v->rect_purpose = RECT_PURPOSE_NONE;
    v->region_count = 0;
    v->select_multiple = 0;
    v->region_edit = 0;
    v->regions[0] = v->regions[1] = k_cleared;
    return result;
}

void vector_select__set_region_mode(vector* v, bool on)
{
    if (v) v->region_edit = on;
}

// Gives 3 for the body, 1 for the upper left handle, 2 for the lower right one and 0 for a miss.
// For a region at (100,100) of 200 x 150 the first handle spans 75 to 95 both ways, the second 305
// to 325 across and 255 to 275 down. The handles lie outside the region with a gap of 5 pixels,
// which hits nothing.
int vector_select__region_hit(const view* w, const vector* v, geom_point canvas, int* index)
{
    if (index) *index = -1;
    if (!w || !v || !v->region_edit || v->region_count <= 0) return 0;
    // Where regions overlap, the lower index wins.
    for (int n = 0; n < v->region_count && n < 2; n++) {
        geom_rect r;
        if (!region_on_canvas(w, v, n, &r)) return 0;
        int kind = 0;
        if (in_box(canvas, r.x, r.y, r.width, r.height))
            kind = 3;
        else if (in_box(canvas, r.x - 25, r.y - 25, 20, 20))
            kind = 1;
        else if (in_box(canvas, r.x + r.width + 5, r.y + r.height + 5, 20, 20))
            kind = 2;
        if (kind) {
            if (index) *index = n;
            return kind;
        }
    }
    return 0;
}

void vector_select__left_down(view* w, vector* v, geom_point canvas, geom_point sheet)
{
    if (!v) return;
    int n = -1;
    v->region_drag = vector_select__region_hit(w, v, canvas, &n);
    v->region_drag_index = n;
    if (v->region_drag) {
        v->press_point = sheet;
        // Saves the starting state that drag_region works from.
        v->regions[2] = v->regions[n];
    }
    // A region hit has just filled press_point, so it is not taken as the start of a new
    // rectangle. An open anchor is kept too, which lets a rectangle begun by a click be finished
    // by a second one.
    if (v->select_multiple && geom_is_no_point(v->anchor) && geom_is_no_point(v->press_point))
        v->press_point = sheet;
}

void vector_select__motion(session_info* s, frame_info* f, view* w, vector* v, geom_point canvas,
                           geom_point sheet)
{
    if (!v) return;
    // Dragging a region takes precedence over drawing a rectangle.
    if (v->region_drag) {
        drag_region(s, f, w, v, sheet);
        return;
    }
    if (!v->select_multiple) return;
    v->width_preview = canvas;
    // Once an anchor exists the corner follows the pointer whether or not the button is down.
    if (!geom_is_no_point(v->anchor)) {
        v->rubber_end = sheet;
    } else if (v->left_down && !geom_is_no_point(v->press_point) &&
               geom_distance(v->press_point, sheet) > 0.3 * geom_sheet_dpi(w ? w->xform.dpi : 0)) {
        // The press becomes a drag after more than 0.3 inch, 30 pixels at 100 dpi. Anchoring at
        // the press point keeps the distance already covered within the rectangle.
        v->anchor = v->press_point;
        v->rubber_end = sheet;
    }
    image__refresh_all(s, f, w, true);
}

// Takes back one stage per call: an open rectangle first, otherwise all the kept regions at once.
void vector_select__undo(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v || !v->select_multiple) return;
    int width, height;
    geom_rect r;
    if (!geom_is_no_point(v->anchor)) {
        v->anchor = v->rubber_end = v->press_point = k_none;
    } else if (v->region_count > 0) {
        // The corner must be read before the count is zeroed, since vector_select__region refuses
        // an index beyond the count.
        const bool corner = vector_select__image_size(w, &width, &height) &&
                            vector_select__region(v, width, height, &r, 0);
        v->region_count = 0;
        v->regions[0] = v->regions[1] = k_cleared;
        // Reopens the rectangle at the first region's corner with no size, so the next motion
        // stretches it from there.
        v->anchor = v->rubber_end = corner ? geom_point{r.x, r.y} : k_none;
        if (v->rect_purpose == RECT_PURPOSE_AUTO_TYPE) volume_auto__undo_rect(s, f);
    }
    image__refresh_all(s, f, w, false);
}

bool vector__has_points(const vector* v)
{
    if (!v) return false;
    if (v->tmp_measure_mode) {
        // The cast is needed because the lookup takes a mutable vector; the result is only read
        // here. A temporary shape counts only while measuring is on.
        const measure* t = v->measuring ? vector_tmp__last(const_cast<vector*>(v)) : nullptr;
        return t && t->point_count > 0;
    }
    return meas_modify__current_point_count(v) > 0;
}
