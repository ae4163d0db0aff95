// Small fixed outlines: arrow heads, the band of a thick line and a box
// around a centre point. The caller supplies the output arrays.
#pragma once

#include "core/records/geom_types.h"

// The arrow head at `tip` of the line from `base`: out[0] the tip, out[1]
// and out[2] the barbs, `size` pixels from the tip, opening 0.45 radians to
// each side of the line. `n` is the room in `out`; false unless n = 3.
bool geom_arrow_head(geom_point* out, int n, double size, geom_point base, geom_point tip);

// The band that the segment p-q covers at thickness t (at least 1 pixel):
// five points, corners 0 to 3 and corner 0 again, rounded half away from
// zero. With `outward` the far side is rounded away from the segment so
// the band is never narrower than t. False (out untouched) when p = q.
bool geom_thick_segment(geom_point out[5], double t, bool outward, geom_point p, geom_point q);

// The closed box of width w and height h around `center`: five points from
// (c.x - w/2, c.y - h/2) clockwise on the screen back to the first.
void geom_centered_box(geom_point out[5], int w, int h, geom_point center);
