// The alignment grid's geometry as the layer rasterizer sees it. The grid
// mode itself (handles, dragging, counting) is built with its own module;
// until then this holds the two conversions the rasterizer needs.
#pragma once

#include "core/geom_types.h"
#include "core/rgb_color.h"

struct vector;

// The grid in raster pixels.
struct grid_raster {
    double chain_x;        // chain spacing along x; 0 for a lattice grid
    double chain_y;
    double column_spacing;
    double row_spacing;
    double width;
    double height;
    double angle;          // radians
    double scale;
    int origin_x;
    int origin_y;
    rgb_color color;
};

// The grid of `v` for a sheet of scale factor `factor` (units per inch) and
// `dpi`: spacings in sheet pixels, origin moved by `offset` when given,
// colour `color` when given. Returns false when the factor is not above 0.
bool vector_grid__raster_params(const vector* v, double factor, double dpi,
                                const geom_point* offset, const rgb_color* color, grid_raster* out);

// Multiplies the grid's lengths by s (the origin truncated) and sets its
// scale to s.
void vector_grid__scale_raster_params(double s, grid_raster* g);
