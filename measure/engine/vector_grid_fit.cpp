// Fitting the alignment grid to the shown area: the grid's width and
// height shrink until the handles beyond them are in sight and grow back
// toward 85 % of the shown area.
#include "measure/engine/vector_grid.h"

#include "core/geom_angle.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "imaging/view_geometry.h"

#include <cmath>

namespace {

// Steps one fit may take; the loops end long before on any real view.
const int k_max_steps = 4000;

} // namespace

geom_point vector_grid__handle_point(const view* w, const vector* v, bool along_x, int* length)
{
    const double z = w->xform.zoom;
    double vx = along_x ? (int)(v->grid_width * z + 96) : 0;
    double vy = along_x ? 0 : (int)(v->grid_height * z + 96);
    int len = (int)(along_x ? vx : vy);
    if (v->grid_angle != 0) {
        double tx, ty;
        geom_rotate_vector(vx, vy, v->grid_angle, &tx, &ty);
        vx = (int)tx;
        vy = (int)ty;
        len = (int)std::sqrt(vx * vx + vy * vy);
    }
    const geom_point sheet = {(int)(vx / z + v->grid_origin.x), (int)(vy / z + v->grid_origin.y)};
    geom_point e = sheet;
    image_sheet_to_screen(&w->xform, geom_point{w->margin_x, w->margin_y}, sheet, &e);
    if (along_x)
        e.y -= 16;
    else
        e.x -= 16;
    if (length) *length = len;
    return e;
}

namespace {

// One side of the fit: `size` is grid_width (along x) or grid_height.
void fit_side(const view* w, vector* v, bool along_x)
{
    int* size = along_x ? &v->grid_width : &v->grid_height;
    const double a = v->grid_angle;
    const bool down = 0.087 < a && a < 1, up = 5 < a && a < 6.196;
    const int ox = w->margin_x, oy = w->margin_y, sw = w->shown_w, sh = w->shown_h;
    int len = 0;
    geom_point e = vector_grid__handle_point(w, v, along_x, &len);
    auto fits = [&]() {
        if (along_x)
            return (e.x <= sw + ox && (!up || oy + 15 < e.y) && (!down || e.y + 31 < sh + oy)) ||
                   len < 0.25 * sw;
        return (e.y <= sh + oy && (!down || ox + 15 < e.x) && (!up || e.x + 31 < sw + ox)) ||
               len < 0.35 * sh;
    };
    bool reduced = false;
    int steps = 0;
    if (*size >= 2) {
        while (!fits()) {
            *size = (int)(*size * 0.98) - 1;
            reduced = true;
            if (*size <= 1 || ++steps > k_max_steps) return;
            e = vector_grid__handle_point(w, v, along_x, &len);
        }
        if (reduced) return;
    }
    const int far = along_x ? sw + ox : sh + oy;
    while ((along_x ? e.x : e.y) < far * 0.85 && ++steps <= k_max_steps) {
        if (along_x ? (e.y <= oy + 48 || oy + sh <= e.y + 64) : (e.x <= ox + 48 || ox + sw <= e.x + 64))
            return;
        *size = (int)(*size * 1.02) + 1;
        e = vector_grid__handle_point(w, v, along_x, &len);
    }
}

} // namespace

void vector_grid__fit(view* w, vector* v)
{
    if (!(w->xform.zoom > 0)) return;
    fit_side(w, v, true);
    fit_side(w, v, false);
}

bool vector_grid__fit_view(view* w, vector* v)
{
    if (!w || !v || !image_is_loaded(&w->images)) return false;
    vector_grid__fit(w, v);
    return true;
}
