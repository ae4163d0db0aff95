// How the pixels of a canvas view fall on the source pixels along one axis:
// output pixel i of a view that starts at source point `origin` (not
// necessarily whole) with `step` source pixels to an output pixel stands
// for the source from origin + i * step to origin + (i + 1) * step. Shared
// by the views cut from mono and from colour sheets, so that both put a
// source pixel on the same output pixel.
#pragma once

#include <vector>

// The source pixel under the centre of each of `count` output pixels, -1
// where that lies outside 0 .. size - 1.
std::vector<int> view_axis_centres(double origin, double step, int count, int size);

// The `count` + 1 box edges of a reduction: output pixel i averages the
// source pixels from edge i to edge i + 1. Each edge is the source pixel
// boundary nearest the output pixel's own edge, so that a box is centred
// on its output pixel on the average; held to 0 .. size.
std::vector<int> view_axis_edges(double origin, double step, int count, int size);
