// Colour-replacing flood fill of 24-bit rasters, and the marking of a
// drawing's outer margin that the sheet-title recognition uses.
#pragma once

#include "core/records/geom_types.h"
#include "core/records/rgb_color.h"

// Floods the 24-bit `width` x `height` raster in place from `seed`: the
// seed and every pixel connected to it (left, right, above, below) through
// pixels of a colour to replace takes that colour's replacement. Up to
// three pairs: (`from`, `to`), and the optional (`from2`, `to2`) and
// (`from3`, `to3`) (both null when unused), tested in that order. Nothing
// happens when a given pair's replacement equals its colour, when the seed
// has none of the colours, or when the pairs replace colours in a circle
// (which would never end). Each pixel is visited a bounded number of times,
// so the fill takes time in proportion to the area it covers.
void image_flood_replace(unsigned char* pixels, int width, int height, geom_point seed,
                         rgb_color from, rgb_color to, const rgb_color* from2,
                         const rgb_color* to2, const rgb_color* from3, const rgb_color* to3);

// Marks the margin of a drawing in the 24-bit raster: the white area
// connected to the top-left corner ends white, black pixels connected to it
// through black stay black, white areas that touch those black pixels
// become black, everything else is unchanged (pixels (0, 0), (1, 0) and
// (0, 1) become white first). Nothing without pixels or with a side below 2.
void image_flood_fill_margin(unsigned char* pixels, int width, int height);
