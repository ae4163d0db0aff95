// Sizing a sheet's legend: the box a legend font size needs, and the
// largest font size that fits the legend box the user drew.
#pragma once

#include "core/records/vector_saved.h"

// The width and height in sheet pixels of the legend of sheet `sheet_id`
// at `size` points on a sheet of `dpi`: title and line texts measured in
// the label font. False (outputs untouched) when the font is 0 pixels;
// false with outputs 0 when it is 3 pixels or less.
bool legend__box_size(int size, const vector_saved* store, int sheet_id, unsigned int dpi,
                      int* width, int* height);

// The largest legend font size (points) whose layout fits the sheet's
// legend box, searching down from 28 (42 on sheets of 40 inches or more at
// 99 DPI or more); 2 when the sheet has no legend or nothing fits.
int legend__fit_font_size(const vector_saved* store, int sheet_id);
