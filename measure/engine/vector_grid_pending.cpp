// The grid's raster geometry: the grid record in sheet pixels, then scaled
// to raster pixels.
#include "measure/engine/vector_grid_pending.h"

#include "core/records/vector.h"

// Turns the grid's spacings into sheet pixels by dividing by the factor and multiplying by dpi,
// while width, height and origin are taken over as pixels already. Scaling then works in place on
// the filled record, so the first function has to succeed before the second runs.
bool vector_grid__raster_params(const vector* v, double factor, double dpi,
                                const geom_point* offset, const rgb_color* color, grid_raster* out)
{
    *out = grid_raster{};
    // Written as a negation so that a NaN factor is refused too; out is already zeroed by then.
    if (!(factor > 0))
        return false;
    out->angle = v->grid_angle;
    out->color = color ? *color : v->grid_color;
    out->scale = 1;
    const double chain = v->grid_chain != 0 ? v->grid_chain / factor * dpi : 0;
    out->chain_x = out->chain_y = chain;
    // A spacing of 4 with factor 2 and dpi 100 gives 4 / 2 * 100 = 200 pixels.
    out->column_spacing = v->grid_h_spacing / factor * dpi;
    out->row_spacing = v->grid_v_spacing / factor * dpi;
    out->width = v->grid_width;
    out->height = v->grid_height;
    out->origin_x = v->grid_origin.x + (offset ? offset->x : 0);
    out->origin_y = v->grid_origin.y + (offset ? offset->y : 0);
    return true;
}

void vector_grid__scale_raster_params(double s, grid_raster* g)
{
    // The scale is replaced while the lengths are multiplied, so the two agree only when the
    // record came in with scale 1.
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
