// The symbol designer's canvas picture: the design drawn to fill the
// canvas, with the selected area's outline and points or the polygon in
// progress and its rubber band, and the pointer's cell with a dotted
// cross-hair through it.
#pragma once

#include "core/records/geom_types.h"

class wxImage;
struct symbol_design_state;

// A new side x side picture of the designer's state (caller deletes it);
// null when memory ran out or side is below 101.
wxImage* symbol_design_render(const symbol_design_state* d, int side);

// Draws a one-pixel black line from a to b (pixels) into the RGB pixels of
// a side x side picture, stepping along the longer axis with the other
// coordinate rounded; nothing when both ends are one pixel. Pixels outside
// the picture are skipped.
void symbol_design_draw_line(unsigned char* rgb, int side, geom_point a, geom_point b);
