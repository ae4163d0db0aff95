// A polygon's runs painted over paint plan words, the inner loop of a busy
// layer: an opaque run sets its word, a translucent one mixes its colour
// into every painted word and sets the empty ones.
#pragma once

#include "core/records/rgb_color.h"

#include <cstddef>
#include <cstdint>

// The plan word of a paint: mode in the top byte, then r, g, b.
inline uint32_t geom_fill_plan_word(int mode, rgb_color c)
{
    return (uint32_t)mode << 24 | (uint32_t)(c.r & 0xFF) << 16 | (uint32_t)(c.g & 0xFF) << 8 |
           (uint32_t)(c.b & 0xFF);
}

// A polygon's paint worked out once for all its runs.
struct fill_run_paint {
    uint32_t word;     // the plan word of the paint (an empty word's new value)
    uint32_t half;     // each colour byte halved
    uint32_t low_bits; // each colour byte's lowest bit
    bool translucent;
};
fill_run_paint geom_fill_run_paint(rgb_color color, int mode);

// Paints the runs of one row, [x[0], x[1]), [x[2], x[3]) and so on, an
// unpaired last crossing running to `width`, with `paint` (made from a
// colour and a GEOM_PAINT_* mode). A translucent run keeps each painted
// word's mode (opaque stays opaque) and takes the mean of each colour
// byte, rounded down; an empty word takes the translucent colour itself.
void geom_fill_plan_row_runs(uint32_t* plan, const int* x, int count, int width,
                             const fill_run_paint& paint);

// The runs of several rows of one polygon, its paint worked out once: row
// r's `counts[r]` crossings (ascending, as geom_fill_plan_row_runs takes
// them) start at x + r * x_stride and are painted into plan + r *
// plan_stride. Each row painted widens [left[r], right[r]) to hold its runs;
// a row without crossings is left alone.
struct fill_row_runs {
    const int* x;
    size_t x_stride;
    const int* counts;
    int rows;
    uint32_t* plan;
    size_t plan_stride;
    int* left;
    int* right;
};
void geom_fill_plan_rows_runs(const fill_row_runs& rows, int width, const fill_run_paint& paint);
