// The ruler's switching and turning, and its tick layout: which ticks an
// arm gets from the tick table and which of them carry labels.
#include "measure/engine/vector_ruler.h"

#include "core/bridge_status_text.h"
#include "core/geom_angle.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "imaging/view_refresh.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/bridge_windows.h"
#include "measure/engine/vector_measure.h"

#include <cmath>
#include <cstdio>

namespace {

const int k_ruler_caller = 5; // the scale window switches the ruler on when a scale is set

// Rows are searched from the top, so `below` has to rise from row to row. In both column sets
// interval x n equals step, which keeps the printed numbers true to the distance: 25 x 4 and 20 x
// 5 both make 100. A changed row has to keep that product.
struct table_row {
    double below;
    double interval_feet, interval;
    int n_feet, n;
    int step;
};

// The tick table: v below `below` picks the row.
const table_row k_rows[] = {
    {0.0065, 1.0 / 12, 0.1, 12, 10, 1},
    {0.013, 0.25, 0.2, 4, 5, 1},
    {0.026, 0.5, 0.5, 4, 4, 2},
    {0.045, 1, 1, 3, 3, 3},
    {0.052, 1, 1, 4, 4, 4},
    {0.064, 1, 1, 5, 5, 5},
    {0.07, 2, 2, 4, 4, 8},
    {0.12, 5, 5, 2, 2, 10},
    {0.14, 5, 5, 3, 3, 15},
    {0.25, 5, 5, 4, 4, 20},
    {0.33, 5, 5, 5, 5, 25},
    {0.45, 10, 10, 3, 3, 30},
    {0.52, 10, 10, 4, 4, 40},
    {0.64, 10, 10, 5, 5, 50},
    {0.67, 20, 20, 3, 3, 60},
    {0.7, 20, 20, 4, 4, 80},
    {1.2, 25, 20, 4, 5, 100},
    {1.4, 50, 50, 3, 3, 150},
    {2.5, 50, 50, 4, 4, 200},
    {3.3, 62.5, 62.5, 4, 4, 250},
    {4.5, 100, 100, 3, 3, 300},
    {5.2, 100, 100, 4, 4, 400},
    {6.4, 100, 100, 5, 5, 500},
    {6.7, 200, 200, 3, 3, 600},
    {7.0, 200, 200, 4, 4, 800},
    {16.0, 200, 200, 5, 5, 1000},
    {30.0, 500, 500, 4, 4, 2000},
};

void trace(session_info* s, const char* line)
{
    report__log(s ? s->log_path : nullptr, "ruler", __LINE__, REPORT_TRACE, line, nullptr);
}

// The ruler points are stored relative to this image origin; code that moves the mouse has to add
// it back.
geom_point origin_of(const view* w)
{
    return w ? geom_point{w->margin_x, w->margin_y} : geom_point{0, 0};
}

// An anchor is held only when both coordinates differ from -1, the value written when it is
// forgotten.
bool anchored(const frame_info* f)
{
    return f->ruler_anchor_x != -1 && f->ruler_anchor_y != -1;
}

} // namespace

// The limits are inclusive: 1920 still gives 22, 1921 gives 32 and 3401 gives 44. A width of 0,
// passed when there is no view, gives 22.
int vector_ruler__band_size(int width)
{
    return width <= 1920 ? 22 : width <= 3400 ? 32 : 44;
}

void vector_ruler__toggle(session_info* s, frame_info* f, view* w, vector* v, bool peek)
{
    // A project link whose description forbids measuring has no ruler.
    if (!s || !f || s->kdv_no_measure) return;
    f->ruler_shown = !f->ruler_shown;
    // vector_ruler__label_room only ever raises the room, so each switch starts it again from 1.
    f->ruler_label_room = 1;
    if (f->ruler_shown) {
        // The flag is already set here, so a failed check has to take it back before returning.
        const bool scaled = peek ? m_check_peek_sheet_scale(f->window, k_ruler_caller)
                                 : m_check_sheet_scale(vector__main_frame(f), k_ruler_caller);
        if (!scaled) {
            trace(s, "ruler: the sheet has no scale");
            f->ruler_shown = 0;
            return;
        }
        const geom_point o = origin_of(w);
        f->ruler_point_x = v ? v->pointer_raw.x - o.x : 0;
        f->ruler_point_y = v ? v->pointer_raw.y - o.y : 0;
        // A ruler just switched on follows the pointer until vector_ruler__drag fixes an anchor.
        f->ruler_anchor_x = f->ruler_anchor_y = -1;
        f->ruler_size = vector_ruler__band_size(w ? w->phy_client_w : 0);
    }
    image__refresh_all(s, f, w, false);
}

void vector_ruler__off(frame_info* f)
{
    if (f) f->ruler_shown = 0;
}

// The ruler point stays as it is, so the next press of the key can fix a new anchor there.
void vector_ruler__forget_end(frame_info* f)
{
    if (f) f->ruler_anchor_x = f->ruler_anchor_y = -1;
}

bool vector_ruler__shown(const frame_info* f)
{
    return f && f->ruler_shown;
}

void vector_ruler__drag(session_info* s, frame_info* f, view* w, bool starting)
{
    if (!f || !w) return;
    const geom_point o = origin_of(w);
    wxFrame* frame = vector__main_frame(f);
    // Testing the anchor as well as the key makes a repeated press do nothing, and likewise a
    // release without an anchor.
    if (starting && !anchored(f)) {
        f->ruler_anchor_x = f->ruler_point_x;
        f->ruler_anchor_y = f->ruler_point_y;
        if (frame) mouse_warp(w, frame, geom_point{f->ruler_anchor_x + o.x + 200, f->ruler_anchor_y + o.y});
        // The stored point is moved by the same 200 pixels as the mouse, so the two agree without
        // waiting for a motion event.
        f->ruler_point_x += 200;
        if (s) s->ruler_angle = 0;
        image__refresh_all(s, f, w, false);
    } else if (!starting && anchored(f)) {
        // The anchor is still needed for the mouse and the ruler point, so it is forgotten only
        // after both are set.
        if (frame) mouse_warp(w, frame, geom_point{f->ruler_anchor_x + o.x, f->ruler_anchor_y + o.y});
        f->ruler_point_x = f->ruler_anchor_x;
        f->ruler_point_y = f->ruler_anchor_y;
        f->ruler_anchor_x = f->ruler_anchor_y = -1;
        bridge_status_text(frame, 0, "");
        image__refresh_all(s, f, w, false);
    }
}

double vector_ruler__angle(geom_point anchor, geom_point point, double* shown)
{
    double a = geom_direction(anchor, point) - 1.570796325;
    // Without this wrap a turn to the negative side could be clamped to the positive bound. A
    // direction of 6.0 gives 4.43, wraps to -1.85 and is clamped to -0.8377.
    if (a > 3.14159265) a -= 6.2831853;
    double degrees;
    if (a > RULER_MOST_TURN || a < -RULER_MOST_TURN) {
        a = a > 0 ? RULER_MOST_TURN : -RULER_MOST_TURN;
        degrees = RULER_MOST_SHOWN;
    } else {
        // The shown angle has no sign: a turn of -0.5236 is shown as 30.0.
        degrees = std::fabs(a) / 6.2831853 * 360;
    }
    if (shown) *shown = degrees;
    return a;
}

// Needs an anchor to be set, since the angle is taken from the anchor fields unchecked.
void vector_ruler__show_angle(session_info* s, frame_info* f)
{
    if (!s || !f) return;
    double shown = 0;
    s->ruler_angle = vector_ruler__angle(geom_point{f->ruler_anchor_x, f->ruler_anchor_y},
                                         geom_point{f->ruler_point_x, f->ruler_point_y}, &shown);
    // The clamp keeps the number at 48.0 or less, so the longest text, "48.0 degrees", fits with
    // its terminator.
    char text[15];
    snprintf(text, sizeof text, "%.1f degrees", shown);
    bridge_status_text(vector__main_frame(f), 0, text);
}

bool vector_ruler__tick_row(double v, bool feet, ruler_tick_row* out)
{
    // Written as a negation so that a NaN is refused too. The last row ends at 30 as well, so a
    // value that passes finds a row; zero takes the first.
    if (!(v < 30)) return false;
    for (const table_row& r : k_rows)
        if (v < r.below) {
            *out = ruler_tick_row{feet ? r.interval_feet : r.interval, feet ? r.n_feet : r.n, r.step};
            return true;
        }
    return false;
}

int vector_ruler__arm_ticks(double band, double units_per_px, bool feet, double length,
                            bool inclusive, ruler_tick* out, int capacity)
{
    // Example: band 22 and 0.05 units per pixel give v = 0.044, the row with interval 1, n 3 and
    // step 3, and d = 20 pixels. The arm gets an unlabelled major tick at 0, halves at 10 and 30,
    // ordinary ticks at 20 and 40, and a major tick labelled 3 at 60.
    const double v = band / 25 * units_per_px;
    ruler_tick_row row;
    if (!vector_ruler__tick_row(v, feet, &row)) return -1;
    if (!(units_per_px > 0) || !std::isfinite(units_per_px)) return 0;
    const double d = row.interval / units_per_px;
    // The loop needs a finite, positive distance to advance along the arm.
    if (!(d > 0) || !std::isfinite(d)) return 0;
    int count = 0, value = 0;
    bool labelled = false;
    for (int i = 0; count < capacity; i++) {
        const double t = i * d;
        if (inclusive ? t > length : t >= length) break;
        if (i % row.n == 0) {
            const bool label = t != 0;
            out[count++] = ruler_tick{t, RULER_TICK_MAJOR, label ? value : -1};
            if (label) labelled = true;
            // The value grows at the unlabelled start tick too, so the first label is one step,
            // not 0.
            value += row.step;
        } else {
            // Half ticks stop after the first labelled tick. This branch can write two ticks in
            // one pass, so the capacity is tested before each.
            if (!labelled && count < capacity) out[count++] = ruler_tick{t - d / 2, RULER_TICK_HALF, -1};
            if (count < capacity) out[count++] = ruler_tick{t, RULER_TICK_ORDINARY, -1};
        }
    }
    return count;
}

int vector_ruler__label_room(int room, double width, double scale)
{
    // A label 20 wide at scale 1.5 wants 36 pixels.
    const int wanted = (int)(width * scale + 6);
    return wanted > room ? wanted : room;
}
