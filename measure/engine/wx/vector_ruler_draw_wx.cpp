// The ruler drawn on the canvas: two black bands crossing at the ruler
// point, white ticks by the tick table and white numbers, turned by the
// ruler's angle. Bands and ticks go through the canvas primitive
// dc_draw_segment (physical pixels); the numbers are drawn here with the
// drawing context's own text calls.
#include "measure/engine/vector_ruler.h"

#include "core/geom_angle.h"
#include "core/records/session_info.h"
#include "core/records/sheet_xform.h"
#include "core/records/vector.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/model/meas_modify_scale.h"

#include <wx/dc.h>
#include <wx/font.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The largest font the band size search tries: a font that reports no
// height must not hang a paint.
const int k_max_points = 96;
// Ticks one arm may get (far more than any window is wide).
const int k_max_ticks = 4096;

enum arm { ARM_UP, ARM_RIGHT, ARM_DOWN, ARM_LEFT };

struct ruler_paint {
    frame_info* f;
    wxDC* dc;
    double scale;    // content scale
    double angle;    // radians
    int band;        // B, physical pixels
    double units_px; // scale units per window pixel
    bool feet;
};

const rgb_color k_black = {0, 0, 0};
const rgb_color k_white = {255, 255, 255};

// (x, y) turned by the ruler's angle.
void turn(const ruler_paint& r, double x, double y, double* ox, double* oy)
{
    if (r.angle == 0) {
        *ox = x;
        *oy = y;
        return;
    }
    geom_rotate_vector(x, y, r.angle, ox, oy);
}

geom_point plus_turned(geom_point p, const ruler_paint& r, double x, double y, bool round)
{
    double tx, ty;
    turn(r, x, y, &tx, &ty);
    if (round) return geom_point{(int)std::lround(p.x + tx), (int)std::lround(p.y + ty)};
    return geom_point{(int)(p.x + tx), (int)(p.y + ty)};
}

double length(geom_point a, geom_point b)
{
    return geom_distance(a, b);
}

// The font of the ruler at `points`; its pixel height on `dc`.
int font_height(wxDC& dc, int points)
{
    wxFont font(wxFontInfo(points).Family(wxFONTFAMILY_MODERN));
    dc.SetFont(font);
    return dc.GetCharHeight();
}

// One tick at window point p of arm `a`: a white segment running into the
// band from the arm line, turned with the ruler.
void vector_ruler__tick(const ruler_paint& r, geom_point p, int a, int kind)
{
    const int b = r.band;
    const int len = kind == RULER_TICK_MAJOR ? b - b / 6 : kind == RULER_TICK_ORDINARY ? b / 2 : b / 3;
    const double width = std::fabs(r.angle) > 0.0436 ? 1.5 : 1;
    geom_point near_end, far_end;
    if (a == ARM_UP || a == ARM_DOWN) {
        near_end = geom_point{p.x - 1, p.y};
        far_end = plus_turned(near_end, r, -(len - 1), 0, true);
    } else {
        near_end = geom_point{p.x, p.y + 1};
        far_end = plus_turned(near_end, r, 0, len - 1, true);
    }
    dc_draw_segment(far_end, near_end, width, &k_white, r.dc, r.scale);
}

// One label `value` at the tick point p of arm `a`; widens the label room
// for the next paint.
void vector_ruler__label(const ruler_paint& r, geom_point p, int a, int value)
{
    if (value < 0) return;
    if (value > 999999) {
        printf("overflow a\n");
        return;
    }
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    wxCoord w = 0, h = 0;
    r.dc->GetTextExtent(wxString::FromUTF8(text), &w, &h);
    r.f->ruler_label_room = vector_ruler__label_room(r.f->ruler_label_room, w, r.scale);
    const double sw = w * r.scale, sh = h * r.scale, gap = 2 * r.scale;
    double dx = -(sw + gap), dy = 0;
    if (a == ARM_DOWN) dy = -sh;
    if (a == ARM_LEFT) dx = 1;
    if (r.angle != 0 && a != ARM_LEFT) {
        double tx, ty;
        turn(r, dx, dy, &tx, &ty);
        dx = std::lround(tx);
        dy = std::lround(ty);
    }
    const wxPoint at((int)((p.x + dx) / r.scale), (int)((p.y + dy) / r.scale));
    r.dc->SetTextForeground(*wxWHITE);
    if (r.angle != 0)
        r.dc->DrawRotatedText(wxString::FromUTF8(text), at, -r.angle / 6.2831853 * 360);
    else
        r.dc->DrawText(wxString::FromUTF8(text), at);
}

// The ticks of arm `a` starting at s0, `len` window pixels long.
void vector_ruler__ticks(const ruler_paint& r, geom_point s0, double len, int a)
{
    static ruler_tick ticks[k_max_ticks];
    const int n = vector_ruler__arm_ticks(r.band, r.units_px, r.feet, len, a == ARM_DOWN, ticks, k_max_ticks);
    if (n < 0) {
        printf("units_per_pixel = %f\n", r.units_px);
        printf("overflow b\n");
        return;
    }
    static const double dirs[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int i = 0; i < n; i++) {
        const geom_point p = plus_turned(s0, r, dirs[a][0] * ticks[i].at, dirs[a][1] * ticks[i].at, true);
        vector_ruler__tick(r, p, a, ticks[i].kind);
        if (ticks[i].label >= 0) vector_ruler__label(r, p, a, ticks[i].label);
    }
}

} // namespace

void vector_ruler__draw(frame_info* f, int sheet_id, const sheet_xform* xform, geom_point origin,
                        vector* v, int client_w, int client_h, double angle, void* dc,
                        double scale)
{
    if (!f || !xform || !v || !dc) return;
    wxDC& d = *static_cast<wxDC*>(dc);
    const double cs = scale > 0 ? scale : 1;
    const double factor = meas_modify__scale_factor(v, v->current_phase, sheet_id);
    char units[84] = "";
    meas_modify__scale_units(v, v->current_phase, sheet_id, units, sizeof units);
    const double u = xform->dpi >= 2 ? factor / xform->dpi : factor;
    const wxFont old_font = d.GetFont();
    // 1: the font whose doubled height reaches the nominal band size.
    int points = 7, height = font_height(d, points);
    while (2 * height * cs < f->ruler_size && points < k_max_points)
        height = font_height(d, ++points);
    double band = 2 * height * cs;
    if (factor > 150) band *= 1.3;
    d.SetTextForeground(*wxWHITE);
    // 2, 3: band width, the crossing and the arms.
    ruler_paint r{f, &d, cs, angle, (int)(f->ruler_label_room > band ? f->ruler_label_room : band),
                  xform->zoom > 0 ? u / xform->zoom : 0, strcmp(units, "Feet") == 0};
    const bool anchored = f->ruler_anchor_x != -1 && f->ruler_anchor_y != -1;
    const geom_point P = anchored ? geom_point{f->ruler_anchor_x, f->ruler_anchor_y}
                                  : geom_point{f->ruler_point_x, f->ruler_point_y};
    const geom_point Pw = {P.x + origin.x, P.y + origin.y};
    const int U = P.y, L = P.x, Dn = client_h - 2 * origin.y - P.y, R = client_w - 2 * origin.x - P.x;
    if (U > 0 && L > 0 && Dn > 0 && R > 0) {
        const int B = r.band;
        const double t = std::tan(angle);
        // 4: the vertical band and its two arms.
        const geom_point c1 = plus_turned(Pw, r, -(B / 2), 0, false);
        const geom_point top = {(int)(c1.x + U * t), c1.y - U};
        const geom_point bottom = {(int)(c1.x - Dn * t), c1.y + Dn};
        dc_draw_segment(top, bottom, B, &k_black, dc, cs);
        // The horizontal band, right and left of the crossing.
        const geom_point c2 = plus_turned(Pw, r, -1, 1 + B / 2, false);
        const geom_point right = {c2.x + R, (int)(c2.y + R * t)};
        const geom_point left = {c2.x - L, (int)(c2.y - L * t)};
        const geom_point left_end = plus_turned(Pw, r, 1 - B, B / 2, false);
        dc_draw_segment(c2, right, B, &k_black, dc, cs);
        dc_draw_segment(left, left_end, B, &k_black, dc, cs);
        vector_ruler__ticks(r, Pw, length(c1, top), ARM_UP);
        vector_ruler__ticks(r, plus_turned(Pw, r, 0, B, true), length(c1, bottom) - B, ARM_DOWN);
        vector_ruler__ticks(r, geom_point{Pw.x + 1, Pw.y}, length(c2, right), ARM_RIGHT);
        vector_ruler__ticks(r, plus_turned(Pw, r, -B, 0, true), length(left, left_end), ARM_LEFT);
    }
    // 5.
    d.SetFont(old_font);
}
