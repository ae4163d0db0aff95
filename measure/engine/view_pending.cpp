// Least working stand-ins for the sheet view calls of the measuring engine.
#include "measure/engine/view_pending.h"

#include "core/records/vector.h"
#include "core/records/view.h"

void image_sheet_to_screen(const sheet_xform* x, geom_point margin, geom_point sheet,
                           geom_point* out)
{
    if (!x || !out) return;
    *out = {(int)(sheet.x * x->zoom - x->pan_range_x * x->pan_x) + margin.x,
            (int)(sheet.y * x->zoom - x->pan_range_y * x->pan_y) + margin.y};
}

geom_point image_offset(const view* w)
{
    return w ? geom_point{w->margin_x, w->margin_y} : geom_point{0, 0};
}

bool image_screen_to_sheet_clamped(const view* w, geom_point point, geom_point* out)
{
    if (!w || !out || w->xform.zoom <= 0) return false;
    const sheet_xform& x = w->xform;
    const bool turned = x.rotation == 1 || x.rotation == 3;
    const int width = turned ? x.image_h : x.image_w;
    const int height = turned ? x.image_w : x.image_h;
    int sx = (int)((point.x - w->margin_x + x.pan_range_x * x.pan_x + 0.5) / x.zoom);
    int sy = (int)((point.y - w->margin_y + x.pan_range_y * x.pan_y + 0.5) / x.zoom);
    if (sx > width - 1) sx = width - 1;
    if (sy > height - 1) sy = height - 1;
    if (sx < 0) sx = 0;
    if (sy < 0) sy = 0;
    *out = {sx, sy};
    return true;
}

void image__refresh_all(session_info*, frame_info*, view* w, bool)
{
    (void)w;
}

void image__refresh_rect(session_info*, frame_info*, view*, const geom_rect*, bool)
{
}

void image__pan(session_info*, frame_info*, view* w, vector*, bool, int dx, int dy, bool)
{
    if (!w) return;
    sheet_xform& x = w->xform;
    if (x.pan_range_x > 0) x.pan_x -= dx * 2 / x.pan_range_x;
    if (x.pan_range_y > 0) x.pan_y -= dy * 2 / x.pan_range_y;
    if (x.pan_x < 0) x.pan_x = 0;
    if (x.pan_x > 1) x.pan_x = 1;
    if (x.pan_y < 0) x.pan_y = 0;
    if (x.pan_y > 1) x.pan_y = 1;
}

void image_zoom(session_info*, frame_info*, view*, vector*, bool, int, geom_point)
{
}

void image_zoom_for_point(session_info*, frame_info*, view* w, vector* v, geom_point, bool, bool)
{
    if (!w || !v) return;
    const int a = v->place_pt_zoom_action;
    if (a == 1 || a == 2 || a == 3 || a == 10) {
        v->saved_zoom = w->xform.zoom;
        v->saved_pan[0] = w->xform.pan_x;
        v->saved_pan[1] = w->xform.pan_y;
    }
}

bool image_unzoom_for_point(session_info*, frame_info*, view* w, vector* v, geom_point, bool, bool)
{
    if (!v || v->saved_zoom == 0) return false;
    if (w) {
        w->xform.zoom = v->saved_zoom;
        w->xform.pan_x = v->saved_pan[0];
        w->xform.pan_y = v->saved_pan[1];
    }
    v->saved_zoom = 0;
    return true;
}

void image_magnifier_off(session_info*, frame_info*, view*, vector* v, bool)
{
    if (v) v->magnifier_on = 0;
}
