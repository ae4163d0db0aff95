// The alignment grid's handles: which handle a press, release or double
// click hits and what it starts, and one step of dragging the held handle
// (move, width, height, column or row spacing, angle).
#include "measure/engine/vector_grid.h"

#include "core/bridge_status_text.h"
#include "core/geom_angle.h"
#include "core/geom_rect.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/util_config.h"
#include "imaging/view_geometry.h"
#include "measure/engine/bridge_measure_dialogs.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_status.h"

#include <cmath>
#include <cstdio>

namespace {

// The turn limits: 48 degrees down, and 48 degrees up (2 pi less).
const double k_most_down = 0.83776;
// This is k_two_pi less k_most_down: 6.2831853 - 0.83776 = 5.4454253.
const double k_most_up = 5.4454253;
const double k_two_pi = 6.2831853;
const double k_pi = 3.14159265;

// The fractions of a move drag that did not make a whole sheet pixel yet,
// kept from one drag to the next for the life of the program.
double move_rest_x = 0;
double move_rest_y = 0;

// Returns the whole part of d and gathers the remainder in `rest`, so slow drags still add up. Two
// steps of 0.6 from an empty rest return 0, then 1, and leave 0.2. A rest of exactly 1 is held
// until the next step.
int whole_step(double d, double* rest)
{
    int whole = (int)d;
    *rest += d - whole;
    if (*rest > 1) {
        *rest -= 1;
        whole += 1;
    } else if (*rest < -1) {
        *rest += 1;
        whole -= 1;
    }
    return whole;
}

geom_point sheet_point(const view* w, geom_point window_pt)
{
    geom_point q = window_pt;
    image_screen_to_sheet_clamped(w, window_pt, &q);
    return q;
}

void show(frame_info* f, const char* text)
{
    bridge_status_text(vector__main_frame(f), 0, text);
}

// The handle under p (window point less the image origin): the first hit
// in the order 0, 1, 4, 2, 5, 3, 6 (only 3 and 6 for a double click), or
// -1. A handle that was never drawn (empty rectangle) takes nothing.
int handle_under(const geom_rect* set, geom_point p, bool double_click)
{
    static const int order[] = {0, 1, 4, 2, 5, 3, 6};
    for (int n : order) {
        if (double_click && n != 3 && n != 6) continue;
        if (!geom_rect_is_empty(&set[n]) && geom_point_in_rect(&set[n], p)) return n;
    }
    return -1;
}

void move_step(session_info* s, frame_info* f, view* w, vector* v, int dx, int dy)
{
    // Window pixels become sheet pixels by dividing by the zoom, with 1 standing in for a zoom
    // that is not positive. At zoom 2, a move of 3 gives 1.5: one pixel now and 0.5 carried over.
    const double z = w->xform.zoom > 0 ? w->xform.zoom : 1;
    const int mx = whole_step(dx / z, &move_rest_x), my = whole_step(dy / z, &move_rest_y);
    v->grid_origin.x += mx;
    v->grid_origin.y += my;
    // How far the handles reach depends on the origin, so the size is fitted again after each
    // move.
    if (image_is_loaded(&w->images)) vector_grid__fit(w, v);
    // The grid is refreshed on both sides of the grid_region shift: this pass still sees the old
    // region, the second one the moved region.
    vector_grid__refresh(s, f, w, v);
    v->grid_region.x += mx;
    v->grid_region.y += my;
    vector_grid__refresh(s, f, w, v);
}

// Width (mode 1) or height (mode 4) from the pointer's distance to the
// origin, within 6 and 85 % of the image; spacings kept at the minimum.
void size_step(const view* w, vector* v, geom_point q, bool width)
{
    const int image = width ? w->rot_image_w : w->rot_image_h;
    // Using the distance to the origin makes the result independent of the grid's turn. For an
    // image side of 1000 the size is held between 60 and 850.
    int size = (int)geom_distance(v->grid_origin, q);
    if (size < 0.06 * image) size = (int)(0.06 * image);
    if (size > 0.85 * image) size = (int)(0.85 * image);
    (width ? v->grid_width : v->grid_height) = size;
    // The minimum spacing depends on the grid's size, so it is asked for only after the new size
    // is stored. The negated comparisons also catch a spacing that is not a number.
    const double m = vector_grid__min_spacing(w, v);
    if (!(v->grid_h_spacing >= m)) v->grid_h_spacing = m;
    if (!(v->grid_v_spacing >= m)) v->grid_v_spacing = m;
}

// Scales the spacing held at the press by how far the pointer has moved from the origin relative
// to the press. Pressed at distance 200 and now at 300, a spacing of 4 becomes 6. Working from the
// press value keeps rounding from piling up over many steps.
void spacing_step(session_info* s, frame_info* f, const view* w, vector* v, geom_point q, bool column)
{
    const double press = geom_distance(v->grid_origin, sheet_point(w, v->grid_press_point));
    // A press right on the origin would divide by zero, so it counts as no change. The floor below
    // stops one drag from going under a quarter of the press value, and the minimum spacing may
    // raise it further.
    double ratio = press > 0 ? geom_distance(v->grid_origin, q) / press : 1;
    if (ratio < 0.25) ratio = 0.25;
    unsigned char chained = 1;
    util_wx_config_read_bool(s ? s->config : nullptr, "/Grid/Chained", &chained, 1);
    const double m = vector_grid__min_spacing(w, v);
    double spacing = ratio * v->grid_press_value;
    if (!(spacing >= m)) spacing = m;
    (column ? v->grid_h_spacing : v->grid_v_spacing) = spacing;
    // Chained is the default when the setting is absent; the other direction then receives the
    // same spacing, not the same ratio.
    if (chained) (column ? v->grid_v_spacing : v->grid_h_spacing) = spacing;
    char text[96];
    snprintf(text, sizeof text,
             chained ? "Grid Spacing: %.02f"
                     : column ? "Horizonal Grid Spacing: %.02f" : "Vertical Grid Spacing: %.02f",
             spacing);
    show(f, text);
}

void angle_step(frame_info* f, const view* w, vector* v, geom_point q)
{
    const double now = geom_direction(v->grid_origin, q);
    const double then = geom_direction(v->grid_origin, sheet_point(w, v->grid_press_point));
    // Adds the turn since the press to the angle at the press, so the grid does not jump to the
    // pointer when grabbed. From direction 0.1 to 0.3 with a press angle of 0.2, the result is
    // 0.4.
    double a = geom_angle_normalise(geom_angle_normalise(now - then) + v->grid_press_value);
    char text[96];
    // This call also clamps `a`, so it has to come before the angle is stored.
    vector_grid__angle_text(&a, text, sizeof text);
    v->grid_angle = a;
    show(f, text);
}

} // namespace

void vector_grid__angle_text(double* angle, char* out, int size)
{
    double a = *angle, shown;
    // Angles up to pi count as down and larger ones as up, measured back from a full turn: 0.5
    // reads 28.6 degrees down, 6.0 reads 16.2 degrees up. A value of 1.2 is cut to 0.83776 and
    // shown as 48.0.
    if (a <= k_pi) {
        if (a > k_most_down) {
            a = k_most_down;
            shown = 48.00011229972797;
        } else {
            shown = a / k_two_pi * 360;
        }
        snprintf(out, (size_t)size, "Grid Angle: %.01f degrees down", shown);
    } else {
        if (a < k_most_up) {
            a = k_most_up;
            shown = 48.00011229972796;
        } else {
            shown = 360 - a / k_two_pi * 360;
        }
        snprintf(out, (size_t)size, "Grid Angle: %.01f degrees up", shown);
    }
    *angle = a;
}

bool vector_grid__handle_hit(session_info* s, frame_info* f, view* w, vector* v, bool release,
                             bool double_click, geom_point window_pt, bool in_magnifier)
{
    if (!w || !v) return false;
    // The handle rectangles are kept relative to the image origin, so the margins come off the
    // window point first.
    const geom_point p = {window_pt.x - w->margin_x, window_pt.y - w->margin_y};
    const geom_rect* set = in_magnifier ? v->grid_handles_other : v->grid_handles;
    const int n = handle_under(set, p, double_click);
    if (double_click) {
        if (n < 0) return false;
        // Straightening repaints only if there was a turn, but the double click is taken either
        // way.
        if (v->grid_angle != 0) {
            v->grid_angle = 0;
            vector__regen_all(s, f, w, false);
        }
        return true;
    }
    switch (n) {
    case 0:
        v->grid_drag_mode = 0;
        // Without a change to the grid, a release on handle 0 is a plain click and opens the
        // dialog; otherwise it merely ends the move.
        if (release && !v->grid_changed) m_run_grid_dlg(s, f, w, v);
        return true;
    case 1:
    case 4:
        v->grid_drag_mode = n;
        return true;
    case 2:
    case 5:
    case 3:
    case 6:
        // Both angle handles share drag mode 3. Spacing and angle drags work relative to the
        // press, so the starting value and point are recorded; the size handles need neither.
        v->grid_drag_mode = n == 6 ? 3 : n;
        v->grid_press_value = n == 2 ? v->grid_h_spacing : n == 5 ? v->grid_v_spacing : v->grid_angle;
        v->grid_press_point = window_pt;
        return true;
    default:
        break;
    }
    if (release && v->grid_changed) {
        wxConfigBase* config = s ? s->config : nullptr;
        util_wx_config_write_double(config, "/Grid/Horz", v->grid_h_spacing);
        util_wx_config_write_double(config, "/Grid/Vert", v->grid_v_spacing);
        vector__show_status(f, w, v);
    }
    return false;
}

void vector_grid__drag(session_info* s, frame_info* f, view* w, vector* v, int dx, int dy,
                       geom_point window_pt)
{
    if (!w || !v) return;
    // The stored corner belongs to the lattice as it was, and dragging changes that lattice, so
    // counting starts over with a new first corner.
    if (v->grid_counting && v->grid_first_corner) v->grid_first_corner = 0;
    const geom_point q = sheet_point(w, window_pt);
    const int mode = v->grid_drag_mode;
    switch (mode) {
    case 0:
        // A move refreshes the grid itself and leaves the spacings alone, so it skips the common
        // steps below.
        move_step(s, f, w, v, dx, dy);
        return;
    case 1:
    case 4:
        size_step(w, v, q, mode == 1);
        break;
    case 2:
    case 5:
        spacing_step(s, f, w, v, q, mode == 2);
        break;
    case 3:
        angle_step(f, w, v, q);
        break;
    default:
        return;
    }
    // Size drags are included because size_step can raise the spacings to the minimum; turning the
    // grid does not touch them.
    if (mode != 3) {
        v->grid_h_spacing_kept = v->grid_h_spacing;
        v->grid_v_spacing_kept = v->grid_v_spacing;
    }
    if (mode == 1 || mode == 3 || mode == 4)
        vector__regen_all(s, f, w, true);
    else
        vector_grid__refresh(s, f, w, v);
}
