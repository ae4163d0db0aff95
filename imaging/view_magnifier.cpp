// Place-point zoom and the magnifier's placement.
#include "imaging/view_magnifier.h"

#include "core/geom_angle.h"
#include "core/geom_rect.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "imaging/bridge_toolkit_image.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"
#include "imaging/bridge_view_hooks.h"
#include "imaging/view_log.h"
#include "imaging/view_refresh.h"


namespace {

// The smallest of three.
int min3(int a, int b, int c)
{
    int m = a < b ? a : b;
    return m < c ? m : c;
}

// One axis of the region: its origin held inside the sheet and the point's
// offset inside the box.
void region_axis(int p, int size, int sheet, int32_t* origin, int* offset)
{
    *origin = p - size / 2;
    if (*origin < 0) {
        *origin = 0;
        *offset = p;
    } else if (*origin + size > sheet) {
        *origin = sheet - size;
        *offset = p - *origin;
    } else {
        *offset = size / 2;
    }
}

// One axis of the box: its canvas origin held inside the canvas, and the
// pointer coordinate that stays over the point. True when moved.
bool box_axis(int c, int offset, int size, int client, int32_t* origin, int* pointer)
{
    int start = c - offset;
    if (start < 0) {
        *origin = 0;
        *pointer = offset;
        return true;
    }
    if (start + size > client) {
        *origin = client - size;
        *pointer = c - (start + size - client);
        return true;
    }
    *origin = start;
    *pointer = c;
    return false;
}

// The canvas pixel that shows sheet pixel `p`, where the pointer rests on it.
geom_point canvas_point(const view* v, geom_point p)
{
    geom_point c;
    image_pixel_to_screen(v, p, &c);
    return c;
}

// Warps the pointer to canvas point `c` and records it in the measuring state.
void move_pointer(session_info* s, frame_info* f, view* v, vector* vec, geom_point c)
{
    mouse_warp(v, f ? f->window : nullptr, c);
    image_note_pointer_moved(s, f, vec, c);
}

// Repaints the magnifier box grown by 4 pixels on every side, deferred.
void refresh_box(session_info* s, frame_info* f, view* v, const vector* vec)
{
    geom_rect box{vec->magnifier_height, vec->magnifier_width, vec->magnifier_x,
                  vec->magnifier_y};
    geom_rect_inflate(&box, 4);
    image__refresh_rect(s, f, v, &box, false);
}

// The tool's last point, when it has one: the shape's for polygon,
// polyline and line tools, the last count point for the count tool.
bool reference_point(const vector* vec, geom_point* out)
{
    if (vec->tool == MEASURE_TOOL_POLYGON || vec->tool == MEASURE_TOOL_POLYGON_LINE ||
        vec->tool == MEASURE_TOOL_LINE)
        *out = vec->anchor;
    else if (vec->tool == MEASURE_TOOL_COUNT)
        *out = vec->last_count_point;
    else
        return false;
    return !geom_is_no_point(*out);
}

// The zoom a place-point action asks for; other actions keep `zoom`.
double place_zoom(int action, double zoom)
{
    switch (action) {
    case PLACE_ZOOM_100:
        return 1;
    case PLACE_ZOOM_66:
        return 0.66;
    case PLACE_ZOOM_50:
    case PLACE_ZOOM_50_KEEP:
        return 0.5;
    case PLACE_ZOOM_200:
        return 2;
    default:
        return zoom;
    }
}

} // namespace

int image_magnifier_side(int phy_client_w, bool large)
{
    int f = 400;
    if (phy_client_w <= 1699) {
        f = (int)(phy_client_w / 1700.0 * 400);
        if (f < 150)
            f = 150;
    }
    return large ? (int)(f * 1.304) : f;
}

bool image_magnifier_place(const view* v, vector* vec, geom_point p, geom_point* pointer)
{
    int side = image_magnifier_side(v->phy_client_w,
                                    vec->place_pt_zoom_action == PLACE_MAGNIFIER_LARGE);
    int w = min3(side, v->phy_client_w, v->rot_image_w);
    int h = min3(side, v->phy_client_h, v->rot_image_h);
    vec->magnifier_width = vec->magnifier_region_width = w;
    vec->magnifier_height = vec->magnifier_region_height = h;
    int ox, oy;
    region_axis(p.x, w, v->rot_image_w, &vec->magnifier_region_x, &ox);
    region_axis(p.y, h, v->rot_image_h, &vec->magnifier_region_y, &oy);
    geom_point c = canvas_point(v, p);
    bool moved_x = box_axis(c.x, ox, w, v->phy_client_w, &vec->magnifier_x, &pointer->x);
    bool moved_y = box_axis(c.y, oy, h, v->phy_client_h, &vec->magnifier_y, &pointer->y);
    return moved_x || moved_y;
}

void image_zoom_for_point(session_info* s, frame_info* f, view* v, vector* vec, geom_point p,
                          bool snap, bool keep_pointer)
{
    geom_point ref;
    if (snap && vec->measuring && reference_point(vec, &ref)) {
        // Quarter turns keep lines on the axes, so snapping in view
        // orientation gives the point snapping in image orientation gives.
        geom_point snapped;
        if (geom_snap_to_axis(ref, p, &snapped))
            p = snapped;
    }
    int action = vec->place_pt_zoom_action;
    if (action != PLACE_MAGNIFIER && action != PLACE_MAGNIFIER_LARGE) {
        if (action != PLACE_ZOOM_50_KEEP) {
            vec->saved_zoom = v->xform.zoom;
            vec->saved_pan[0] = v->xform.pan_x;
            vec->saved_pan[1] = v->xform.pan_y;
        }
        v->xform.zoom = place_zoom(action, v->xform.zoom);
        image_update_geometry(v);
        image_pan_to_point(v, p);
        if (!keep_pointer)
            move_pointer(s, f, v, vec, canvas_point(v, p));
        v->regen_needed = 1;
        VIEW_LOG(s, REPORT_TRACE, "setting regen_needed");
        image__refresh_all(s, f, v, false);
        return;
    }
    vec->magnifier_on = 1;
    geom_point pointer;
    bool moved = image_magnifier_place(v, vec, p, &pointer);
    if (!keep_pointer && (moved || snap))
        move_pointer(s, f, v, vec, pointer);
    v->regen_needed = 1;
    VIEW_LOG(s, REPORT_TRACE, "setting regen_needed");
    refresh_box(s, f, v, vec);
}

bool image_unzoom_for_point(session_info* s, frame_info* f, view* v, vector* vec, geom_point p,
                            bool refresh, bool keep_pointer)
{
    const char* log = s ? s->log_path : nullptr;
    report__stopwatch_start(log, __FILE__, __LINE__, REPORT_DETAIL, 3);
    if (vec->magnifier_on) {
        image_magnifier_off(s, f, v, vec, refresh);
    } else {
        if (vec->saved_zoom == 0) {
            report__stopwatch_delay(log, __FILE__, __LINE__, REPORT_DETAIL, 3);
            return false;
        }
        v->xform.zoom = vec->saved_zoom;
        image_update_geometry(v);
        v->xform.pan_x = vec->saved_pan[0];
        v->xform.pan_y = vec->saved_pan[1];
        vec->saved_zoom = 0;
    }
    if (!keep_pointer)
        move_pointer(s, f, v, vec, canvas_point(v, p));
    report__stopwatch_delay(log, __FILE__, __LINE__, REPORT_DETAIL, 3);
    return true;
}

void image_magnifier_off(session_info* s, frame_info* f, view* v, vector* vec, bool refresh)
{
    if (!vec->magnifier_on)
        return;
    toolkit_bitmap_destroy(v->magnifier_bmp);
    v->magnifier_bmp = nullptr;
    vec->magnifier_on = 0;
    if (refresh)
        refresh_box(s, f, v, vec);
}

geom_rect image_magnifier_image_region(const view* v, const vector* vec)
{
    int W = v->xform.image_w;
    int H = v->xform.image_h;
    int rx = vec->magnifier_region_x;
    int ry = vec->magnifier_region_y;
    int rw = vec->magnifier_region_width;
    int rh = vec->magnifier_region_height;
    switch (v->xform.rotation) {
    case 1:
        return geom_rect{rw, rh, ry, H - rw - rx};
    case 2:
        return geom_rect{rh, rw, W - rw - rx, H - rh - ry};
    case 3:
        return geom_rect{rw, rh, W - rh - ry, rx};
    default:
        return geom_rect{rh, rw, rx, ry};
    }
}
