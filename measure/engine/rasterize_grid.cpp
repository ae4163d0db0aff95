// The alignment grid drawn into the layer's fill set: handle boxes with
// their glyphs, lattice marks or chained dots, all in raster pixels.
#include "measure/engine/rasterize_grid.h"

#include "core/geom_angle.h"
#include "core/geom_rect.h"
#include "measure/engine/rasterize_layer.h"
#include "measure/engine/vector_grid.h"
#include "measure/model/meas_modify_scale.h"

#include <cmath>

namespace {

// The most marks or dots one grid may add; a grid finer than that (a
// damaged spacing) draws its handles only.
const double k_max_marks = 400000;

void box(int x, int y, int w, int h, rgb_color color, fill_set* set)
{
    const geom_point pts[4] = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
    geom_fill_add_polygon(pts, 4, color, 64, GEOM_PAINT_OPAQUE, false, false, set);
}

void triangle(geom_point a, geom_point b, geom_point c, rgb_color color, fill_set* set)
{
    const geom_point pts[3] = {a, b, c};
    geom_fill_add_polygon(pts, 3, color, 64, GEOM_PAINT_OPAQUE, false, false, set);
}

// A cross of two boxes `arm` long and `thick` wide centred on c.
void cross(geom_point c, int arm, int thick, rgb_color color, fill_set* set)
{
    box(c.x - arm / 2, c.y - thick / 2, arm, thick, color, set);
    box(c.x - thick / 2, c.y - arm / 2, thick, arm, color, set);
}

// The glyph of handle n inside the white square at (x, y), unit u (2 under
// super).
void glyph(int n, int x, int y, int u, rgb_color color, fill_set* set)
{
    // Offsets run from the centre so the glyph is symmetric. The bar ends 4u out, where an
    // arrowhead with its tip at 5u and base at 2u has narrowed to the bar's own thickness, so no
    // bar corner sticks out past it.
    const int cx = x + 8 * u, cy = y + 8 * u; // centre of the 16 x 16 box
    const bool across = n == 1 || n == 2 || n == 6;
    if (n == 0)
        return;
    if (across)
        box(cx - 4 * u, cy - u, 8 * u, 2 * u, color, set);
    else
        box(cx - u, cy - 4 * u, 2 * u, 8 * u, color, set);
    // Handle 1 points right only and 4 down only; 2 and 6 point both ways across, 3 and 5 both
    // ways up and down. Handle 0 has returned already and stays a plain box.
    const bool right = n == 1 || n == 2 || n == 6, left = n == 2 || n == 6;
    const bool down = n == 4 || n == 3 || n == 5, up = n == 3 || n == 5;
    if (right)
        triangle({cx + 5 * u, cy}, {cx + 2 * u, cy - 3 * u}, {cx + 2 * u, cy + 3 * u}, color, set);
    if (left)
        triangle({cx - 5 * u, cy}, {cx - 2 * u, cy - 3 * u}, {cx - 2 * u, cy + 3 * u}, color, set);
    if (down)
        triangle({cx, cy + 5 * u}, {cx - 3 * u, cy + 2 * u}, {cx + 3 * u, cy + 2 * u}, color, set);
    if (up)
        triangle({cx, cy - 5 * u}, {cx - 3 * u, cy - 2 * u}, {cx + 3 * u, cy - 2 * u}, color, set);
}

// A point given along the grid's own axes, measured from its origin, turned by the grid's angle
// into raster pixels. The fraction is dropped only after the origin is added, so rounding does not
// build up from mark to mark.
geom_point turned(const grid_raster& g, double x, double y)
{
    double tx = x, ty = y;
    if (g.angle != 0)
        geom_rotate_vector(x, y, g.angle, &tx, &ty);
    return geom_point{(int)(g.origin_x + tx), (int)(g.origin_y + ty)};
}

// Grid geometry is worked out at single size and doubled last, so a doubled drawing puts its marks
// at exactly twice the single-size positions.
geom_point doubled(geom_point p, bool super)
{
    return super ? geom_point{2 * p.x, 2 * p.y} : p;
}

void lattice_marks(const grid_raster& g, double zoom, bool wide, bool super, fill_set* set)
{
    const double cs = g.column_spacing, rs = g.row_spacing;
    // Written as !(x >= 1) so that a NaN spacing is refused too. A zero spacing would keep the
    // loops below from ever ending.
    if (!(cs >= 1) || !(rs >= 1) || (g.width / cs + 1) * (g.height / rs + 1) > k_max_marks)
        return;
    // Arms grow with the column spacing alone. At cs 250, zoom 0.5 and no wide lines, F is 4, the
    // arm 4 + 9 = 13 and the thickness 1; super makes them 26 and 2.
    const int F = cs > 300 ? 8 : cs > 200 ? 4 : cs > 75 ? 2 : 0;
    const bool bold = zoom >= 1 || cs > 350 ? true : wide;
    const int arm = (bold ? F + 12 : F + 9) * (super ? 2 : 1);
    const int thick = (bold ? 2 : 1) * (super ? 2 : 1);
    for (int l = 0; l * rs < g.height; l++)
        for (int k = 0; k * cs < g.width; k++)
            if (k || l)
                cross(doubled(turned(g, k * cs, l * rs), super), arm, thick, g.color, set);
}

void chained_marks(const grid_raster& g, double zoom, bool wide, bool super, fill_set* set)
{
    const double D = g.chain_x, cs = g.column_spacing, rs = g.row_spacing;
    if (!(D >= 1) || !(cs >= 1) || !(rs >= 1))
        return;
    // Upper estimate of the dots along the rows plus those along the columns. A 1000 x 500 grid
    // with spacing 100 and D 10 gives 6 * 101 + 11 * 51 = 1167.
    const double lines = (g.height / rs + 1) * (g.width / D + 1) + (g.width / cs + 1) * (g.height / D + 1);
    if (lines > k_max_marks)
        return;
    const int F = D > 60 ? 8 : D > 30 ? 4 : D > 15 ? 2 : 0;
    int dot = zoom >= 1 ? 3 : 2;
    if (D <= 15 && zoom < 1)
        dot = D > 5 ? 2 : 1;
    const bool bold = D > 60 || zoom >= 1 ? true : wide;
    const int k = super ? 2 : 1;
    const int arm = (bold ? F + 12 : F + 9) * k, thick = (bold ? 2 : 1) * k, size = dot * k;
    auto put_dot = [&](double x, double y) {
        const geom_point c = doubled(turned(g, x, y), super);
        box(c.x - size / 2, c.y - size / 2, size, size, g.color, set);
    };
    // Dots restart at every line crossing so that none overshoots a line.
    for (int l = 0; l * rs < g.height; l++)
        for (int c = 0; c * cs < g.width; c++)
            for (int j = 1; j * D < cs && c * cs + j * D < g.width; j++)
                put_dot(c * cs + j * D, l * rs);
    // The same down the columns. j starts at 1 and stops short of the next row, leaving the
    // crossings to the crosses: rs 100 and D 30 give dots at 30, 60 and 90, then 130.
    for (int c = 0; c * cs < g.width; c++)
        for (int l = 0; l * rs < g.height; l++)
            for (int j = 1; j * D < rs && l * rs + j * D < g.height; j++)
                put_dot(c * cs, l * rs + j * D);
    // The origin gets no cross, since handle 0 stands there.
    for (int l = 0; l * rs < g.height; l++)
        for (int c = 0; c * cs < g.width; c++)
            if (c || l)
                cross(doubled(turned(g, c * cs, l * rs), super), arm, thick, g.color, set);
}

} // namespace

void rasterize__grid_handle(bool super, fill_set* set, vector* v, int n, geom_point c,
                            rgb_color color, bool render_other)
{
    // On an unturned grid each box lies outside the grid area: 0 above and left of the origin, 1
    // to 3 above the top edge, 4 to 6 left of the left edge.
    geom_point corner = n == 0 ? geom_point{c.x - 16, c.y - 16}
                        : n <= 3 ? geom_point{c.x, c.y - 16}
                                 : geom_point{c.x - 16, c.y};
    geom_rect& hit = render_other ? v->grid_handles_other[n] : v->grid_handles[n];
    // The 16-pixel box with 4 more on each side, hence 24. It is stored before the corner is
    // doubled, so it stays in single-size pixels under super.
    hit = geom_rect{24, 24, corner.x - 4, corner.y - 4};
    const int u = super ? 2 : 1;
    corner = doubled(corner, super);
    box(corner.x, corner.y, 16 * u, 16 * u, color, set);
    box(corner.x + 2 * u, corner.y + 2 * u, 12 * u, 12 * u, rgb_color{255, 255, 255}, set);
    glyph(n, corner.x, corner.y, u, color, set);
}

void rasterize__grid(vector* v, int sheet_id, const sheet_xform* xform, bool super,
                     bool render_other, geom_point offset, fill_set* set)
{
    const double factor = meas_modify__scale_factor(v, v->current_phase, sheet_id);
    const int dpi = meas_modify__factor_dpi(v, v->current_phase, sheet_id);
    grid_raster g;
    if (!vector_grid__raster_params(v, factor, dpi, &offset, &v->grid_color, &g))
        return;
    // The drawing copy's zoom is already doubled under super; halving it keeps the grid at single
    // size until doubled() is applied.
    const double zoom = super ? xform->zoom / 2 : xform->zoom;
    vector_grid__scale_raster_params(zoom, &g);
    const geom_point origin{g.origin_x, g.origin_y};
    rasterize__grid_handle(super, set, v, 0, origin, g.color, render_other);
    // The region starts afresh from the rectangle just stored by the call above, and stays that
    // small when the grid is hidden.
    if (!render_other)
        v->grid_region = v->grid_handles[0];
    if (!v->grid_shown)
        return;
    // Steps of 32 leave 8 pixels between neighbouring 24-pixel hit rectangles. The positions turn
    // with the grid, but the boxes stay upright.
    for (int i = 0; i < 3; i++) {
        rasterize__grid_handle(super, set, v, 1 + i, turned(g, g.width + 32 * i, 0), g.color,
                               render_other);
        rasterize__grid_handle(super, set, v, 4 + i, turned(g, 0, g.height + 32 * i), g.color,
                               render_other);
    }
    if (!render_other) {
        const geom_rect& h3 = v->grid_handles[3];
        const geom_rect& h6 = v->grid_handles[6];
        geom_rect_add_xy(&v->grid_region, h3.x + h3.width, h3.y);
        geom_rect_add_xy(&v->grid_region, h6.x, h6.y + h6.height);
    }
    const bool wide = xform->wide_lines != 0;
    // A chain step above 0 but below 1 still comes here and draws no marks, rather than falling
    // back to the lattice.
    if (g.chain_x > 0)
        chained_marks(g, zoom, wide, super, set);
    else
        lattice_marks(g, zoom, wide, super, set);
    // The far corner is added separately because on a turned grid it can lie outside what the
    // handles span.
    if (!render_other)
        geom_rect_add_point(&v->grid_region, turned(g, g.width, g.height));
}
