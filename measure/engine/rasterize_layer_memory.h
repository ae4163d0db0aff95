// What the measurement layer keeps of its last painting of the main
// canvas, so that a regeneration in which only the measurements at the end
// of the drawing order changed (the one being drawn, one just closed or
// added) paints just those over the kept paint plan of all the others,
// instead of rasterizing every measurement of a busy sheet again.
//
// The memory serves only while everything else the painting read is as it
// was: the sheet, geometry and raster size, the store and its symbols,
// every measurement before the split (records and points compared with
// kept copies, not trusted to writers), and the sheet pixels under the
// layer. Anything else the caller rules out before using it (see
// rasterize_layer.cpp). One memory per thread.
#pragma once

#include "core/geom_fill.h"
#include "core/records/vector_saved.h"

#include <climits>
#include <cstdint>
#include <vector>

// The painting the memory was made for.
struct layer_memory_key {
    int sheet_id;
    sheet_xform xform;           // of the drawing raster (zoom doubled under super)
    geom_point offset;
    int w, h;                    // the caller's raster
    bool super;                  // drawn at twice the size and averaged down
    const vector_saved* store;
};

struct layer_memory {
    bool valid = false;
    layer_memory_key key{};
    int split = 0;               // measurements [0, split) are in `plan`
    std::vector<saved_measure> records;   // copies of records [0, split)
    std::vector<geom_point> points;       // their points and deductions, back to back
    std::vector<symbol_def> symbols;
    std::vector<unsigned char> base;      // the sheet pixels under the layer
    std::vector<unsigned char> result;    // the pixels the painting left
    std::vector<uint32_t> plan;           // drawing raster: the paint of measurements [0, split)
    std::vector<uint32_t> work;           // one band of drawing rows of working plan
    fill_row* row = nullptr;
    fill_rows* band = nullptr;            // working room of a band of drawing rows
    int tail_left, tail_top, tail_right, tail_bottom; // drawing pixels the tail painted; right < left: none
    // The shapes of the measurement being drawn that no longer change (an
    // area's earlier parts, already closed) are painted once more on each
    // click unless kept: polygons [0, more_count) of the tail set are also
    // in `more`, one drawing row each where they reach (an empty row is
    // the plan's own row).
    int more_count = 0;
    std::vector<std::vector<uint32_t>> more;
    // Per output row, the columns [left, right) where the result holds
    // paint of the tail (tail_reach) and of the polygons in `more`
    // (more_reach), two ints a row; left >= right: none. Outside them a
    // row of the result is the plan's alone.
    std::vector<int> tail_reach;
    std::vector<int> more_reach;
    // The tail polygons the last painting drew, for telling which still
    // stand; their vertices back to back (first_vertex indexes seen_points).
    std::vector<fill_polygon> seen;
    std::vector<geom_point> seen_points;
    // Tail polygons before the last change in the middle of the tail (a
    // shape inserted before others): what is likely to stand from now on.
    // A change before that point (closing a shape puts its fill before the
    // outlines, while each click changes only the last few polygons) sets
    // `deepest`: later ones are likely to come there again, so `more`
    // never holds polygons beyond it.
    int settled = 0;
    int deepest = INT_MAX;
    ~layer_memory();
};

// The calling thread's memory.
layer_memory* layer_memory__get();

// Forgets what the memory holds (keeps its room).
void layer_memory__forget(layer_memory* m);

// True when `m` was made for `key`, the store's symbols and its
// measurements [0, m->split) are as kept, and `sheet` (the sheet pixels
// under the caller's raster) equals the kept base.
bool layer_memory__serves(const layer_memory* m, const layer_memory_key& key,
                          const unsigned char* sheet);

// The full painting, kept: polygons [0, split_polygon) of `set` are the
// measurements [0, split) and go into the plan; the rest of the set is
// painted over them. Composes the whole of `rgb` (w x h, holding the sheet
// pixels) and keeps the key, the store's state, base and result. Returns
// false when memory ran out (the raster is then untouched and the memory
// forgotten).
bool layer_memory__paint_all(layer_memory* m, const layer_memory_key& key, int split,
                             const fill_set* set, int split_polygon, unsigned char* rgb);

// The tail painting: `set` holds only what follows the kept split (the
// measurements from it on and the shapes drawn over all measurements).
// Paints it over the kept plan where it or the tail of the last painting
// reaches, and takes the kept result everywhere else: every pixel of `rgb`
// is written, whatever it held. Its polygons
// [0, split_polygon), the measurements up to `split` (a group's end), go
// into the kept plan for good: measurements no longer drawn are not
// painted again. Call only when layer_memory__serves.
void layer_memory__paint_tail(layer_memory* m, const fill_set* set, int split, int split_polygon,
                              unsigned char* rgb);
