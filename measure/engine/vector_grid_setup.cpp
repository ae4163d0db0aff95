// The alignment grid's set-up and lattice: a new sheet's grid, the minimum
// spacing, the pixel spacings and lattice points, the measuring hooks, the
// grid's repaint and the raster geometry handed to the layer rasterizer.
#include "measure/engine/vector_grid.h"

#include "core/bridge_translate.h"
#include "core/geom_angle.h"
#include "core/geom_rect.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/meas_modify_scale.h"

#include <cmath>
#include <cstdio>

namespace {

// Cells that keep the lattice cheap at the minimum spacing.
const double k_cells = 15000;

// The minimum spacing in pixels for a grid of width x height.
double min_spacing_px(int width, int height)
{
    const double n = (double)(width / 10) * (double)(height / 10);
    if (n <= k_cells) return 10;
    return std::sqrt((double)width * (double)height / k_cells);
}

// The minimum spacing in units for scale factor f and DPI d (as used).
double min_spacing_units(const vector* v, double f, double d)
{
    return f * min_spacing_px(v->grid_width, v->grid_height) / d;
}

double sheet_factor(const view* w, const vector* v)
{
    return meas_modify__scale_factor(v, v->current_phase, vector__sheet_id(w));
}

// Sheet pixels per inch of the factor: per pixel on a sheet without a
// resolution.
double sheet_dpi(const view* w, const vector* v)
{
    return meas_modify__factor_dpi(v, v->current_phase, vector__sheet_id(w));
}

// A spacing as the grid may use it: zero, negative or not a number gives
// the minimum.
double usable(double spacing, double minimum)
{
    return std::isfinite(spacing) && spacing > 0 && spacing >= minimum ? spacing : minimum;
}

// A configured grid length: the default when missing, not a number or
// outside (low, high]; `zero_ok` lets 0 through.
double read_length(wxConfigBase* config, const char* key, double fallback, double high, bool zero_ok)
{
    double value = fallback;
    util_wx_config_read_double(config, key, &value, fallback);
    if (!std::isfinite(value) || value < 0 || (value == 0 && !zero_ok) || value > high)
        return fallback;
    return value;
}

} // namespace

double vector_grid__min_spacing(const view* w, const vector* v)
{
    const double f = sheet_factor(w, v);
    if (!(f > 0) || !std::isfinite(f)) return 0;
    return min_spacing_units(v, f, sheet_dpi(w, v));
}

void vector_grid__after_sheet_set(session_info* s, view* w, vector* v)
{
    wxConfigBase* config = s ? s->config : nullptr;
    const int W = w ? w->rot_image_w : 0, H = w ? w->rot_image_h : 0;
    v->grid_shown = 0;
    v->grid_width = (int)(W * 0.7);
    v->grid_height = (int)(H * 0.7);
    v->grid_angle = 0;
    geom_rect_clear(&v->grid_handles[0]);
    geom_rect_clear(&v->grid_handles_other[0]);
    const int g = v->grid_width / 10;
    v->grid_origin = geom_point{g, g};
    const double horz = read_length(config, "/Grid/Horz", 4, 1000000, false);
    const double vert = read_length(config, "/Grid/Vert", 4, 1000000, false);
    const double mark = read_length(config, "/Grid/Mark", 1, 100000, true);
    v->grid_h_spacing_kept = v->grid_v_spacing_kept = 0;
    const double m = vector_grid__min_spacing(w, v);
    v->grid_h_spacing = horz > m ? horz : m;
    v->grid_v_spacing = vert > m ? vert : m;
    v->grid_chain = mark == 0 ? 0 : (mark > m / 2 ? mark : m / 2);
    v->grid_counting = v->grid_first_corner = 0;
}

void vector_grid__format_spacing(double value, char* out, int size)
{
    if (!out || size <= 0) return;
    char text[64];
    snprintf(text, sizeof text, bridge_translate("%g"), value);
    text[5] = 0;
    util_strncpy(out, text, size);
}

bool vector_grid__lattice(const view* w, const vector* v, grid_lattice* out)
{
    const double f = sheet_factor(w, v);
    if (!(f > 0) || !std::isfinite(f)) return false;
    const double d = sheet_dpi(w, v);
    const double m = min_spacing_units(v, f, d);
    out->column_px = usable(v->grid_h_spacing, m) / f * d;
    out->row_px = usable(v->grid_v_spacing, m) / f * d;
    out->angle = v->grid_angle;
    return out->column_px > 0 && out->row_px > 0;
}

namespace {

geom_point turned_point(const vector* v, double angle, double x, double y)
{
    double tx = x, ty = y;
    if (angle != 0) geom_rotate_vector(x, y, angle, &tx, &ty);
    return geom_point{(int)(v->grid_origin.x + tx), (int)(v->grid_origin.y + ty)};
}

} // namespace

geom_point vector_grid__node(const vector* v, const grid_lattice* g, int k, int l)
{
    return turned_point(v, g->angle, k * g->column_px, l * g->row_px);
}

geom_point vector_grid__corner(const vector* v, const grid_lattice* g, int j, int i)
{
    return turned_point(v, g->angle, (j - 0.5) * g->column_px, (i - 0.5) * g->row_px);
}

void vector_grid__clear(vector* v)
{
    v->grid_first_corner = 0;
}

void vector_grid__rotate(vector* v)
{
    const int width = v->grid_width;
    v->grid_width = v->grid_height;
    v->grid_height = width;
    v->grid_first_corner = 0;
}

void vector_grid__refresh(session_info* s, frame_info* f, view* w, vector* v)
{
    const geom_rect& h0 = v->grid_handles[0];
    if (!v->grid_shown && !geom_rect_is_empty(&h0) && w) {
        geom_rect r = h0;
        r.x += w->margin_x;
        r.y += w->margin_y;
        if (s && s->touch_mode) geom_rect_inflate(&r, 36);
        vector__regen_rect(s, f, w, &r, true);
    } else {
        vector__regen_all(s, f, w, true);
    }
}

void vector_grid__measure_on(session_info* s, frame_info* f, view* w, vector* v)
{
    if (v->tool != MEASURE_TOOL_COUNT)
        v->grid_counting = 0;
    else if (v->grid_counting)
        v->grid_first_corner = 0;
    vector_grid__refresh(s, f, w, v);
}

void vector_grid__measure_off(session_info* s, frame_info* f, view* w, vector* v)
{
    vector_grid__refresh(s, f, w, v);
}

bool vector_grid__raster_params(const vector* v, double factor, double dpi,
                                const geom_point* offset, const rgb_color* color, grid_raster* out)
{
    *out = grid_raster{};
    if (!(factor > 0) || !std::isfinite(factor))
        return false;
    // Below 2 the sheet has no resolution and the factor is per pixel.
    const double d = dpi >= 2 ? dpi : 1;
    const double m = min_spacing_units(v, factor, d);
    out->angle = v->grid_angle;
    out->color = color ? *color : v->grid_color;
    out->scale = 1;
    const double chain = v->grid_chain > 0 && std::isfinite(v->grid_chain) ? v->grid_chain / factor * d : 0;
    out->chain_x = out->chain_y = chain;
    out->column_spacing = usable(v->grid_h_spacing, m) / factor * d;
    out->row_spacing = usable(v->grid_v_spacing, m) / factor * d;
    out->width = v->grid_width;
    out->height = v->grid_height;
    out->origin_x = v->grid_origin.x + (offset ? offset->x : 0);
    out->origin_y = v->grid_origin.y + (offset ? offset->y : 0);
    return true;
}

void vector_grid__scale_raster_params(double s, grid_raster* g)
{
    g->scale = s;
    g->chain_x *= s;
    g->chain_y *= s;
    g->column_spacing *= s;
    g->row_spacing *= s;
    g->width *= s;
    g->height *= s;
    g->origin_x = (int)(g->origin_x * s);
    g->origin_y = (int)(g->origin_y * s);
}
