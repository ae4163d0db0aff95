// Drawing a sheet's legend: its frame and swatches into a fill set, its
// title and line texts into a raster.
#pragma once

#include "core/geom_fill.h"
#include "core/records/vector_saved.h"

// The legend title drawn at the top of the box.
#define LEGEND_TITLE "Kendavor Legend"

// Adds the legend frame of sheet `sheet_id` and one swatch per legend line
// (the group's symbol, an area look, or a colour square) to `set`; `solid`
// and `super` are passed on to the rasterizer. Nothing when the sheet has
// no legend; a symbol that cannot be read ends the drawing.
void legend__draw_box(const vector_saved* store, int sheet_id, bool solid, bool super,
                      fill_set* set);

// Draws the legend title and line texts of sheet `sheet_id` into the RGB
// raster with `xform`'s turn and zoom and `offset`; `dpi` sizes the font.
// Nothing when the sheet has no legend or its font is under 4 output
// pixels.
void legend__draw_text(const vector_saved* store, int sheet_id, const sheet_xform* xform,
                       geom_point offset, unsigned char* raster, int raster_w, int raster_h,
                       unsigned int dpi, bool multiply);
