// The records of the polygon fill: a set of coloured polygons in drawing
// order, and the working state of one output row.
#pragma once

#include "core/records/geom_types.h"
#include "core/records/rgb_color.h"
#include "core/records/sheet_xform.h"

// Paint modes of everything drawn over a sheet.
enum {
    GEOM_PAINT_NONE = 0,        // span paints nothing
    GEOM_PAINT_OPAQUE = 1,
    GEOM_PAINT_TRANSLUCENT = 2  // multiplies with the pixels below (RGB) or carries alpha (RGBA)
};

// One stored vertex, in output pixels, with the edge to the next vertex of
// its polygon (the last vertex's next is the first).
struct fill_vertex {
    int x;
    int y;
    // Non-horizontal edge: set when the next vertex has a smaller y.
    // Horizontal edge: set when the first following vertex whose y differs
    // has a smaller y; clear when there is none.
    unsigned char up;
    // (next.x - x) / (next.y - y); 100000 for a horizontal edge (unused).
    double inverse_slope;
};

// One polygon of a set.
struct fill_polygon {
    int first_vertex; // index into the set's vertex array
    int vertex_count;
    rgb_color color;
    int alpha;        // 0..255
    int mode;         // GEOM_PAINT_OPAQUE or GEOM_PAINT_TRANSLUCENT
    // Set when added; cleared when the next polygon joins it. Polygons
    // without the flag are filled together with the ones after them up to
    // and including the next one with the flag (even-odd over the group,
    // so a joined polygon cuts a hole).
    unsigned char flush;
    int min_x, max_x, min_y, max_y; // bounds of the stored vertices
};

// Polygon indexes in drawing order, grown with util_array_reserve.
struct fill_index_list {
    int count;
    int capacity;
    int* items;
};

// The row index of a fill set: rows are grouped in bands of
// GEOM_FILL_BAND_ROWS from row 0; a polygon spanning more than
// GEOM_FILL_TALL_BANDS bands is kept in one list visited on every row, and
// rows beyond GEOM_FILL_MAX_BANDS bands (or above row 0) visit every polygon.
enum {
    GEOM_FILL_BAND_ROWS = 32,
    GEOM_FILL_TALL_BANDS = 32,
    GEOM_FILL_MAX_BANDS = 65536
};

// Coloured polygons to paint into rows of `width` pixels. Owns its arrays.
struct fill_set {
    int width;                // row width; crossings at or beyond it are dropped
    geom_point offset;        // added to a turned point before scaling
    const sheet_xform* xform; // rotation and zoom for polygons added with transform; not owned, may be null
    int polygon_count;
    int polygon_capacity;
    fill_polygon* polygons;
    int vertex_count;
    int vertex_capacity;
    fill_vertex* vertices;    // the vertices of all polygons, back to back
    // Row index, so that a row visits only the polygons that can touch it
    // instead of testing every bounding box.
    int band_count;
    int band_capacity;
    fill_index_list* bands;   // per band: the polygons whose rows (or whose group's rows) reach into it
    fill_index_list tall;     // polygons spanning more than GEOM_FILL_TALL_BANDS bands
    int group_first_band;     // band range of the group being built; first > last when it has none
    int group_last_band;
    unsigned char unindexed;  // set when the index ran out of memory: every row visits every polygon
};

// One run of a row: from `start` to the next span's start (the last span
// to the row width).
struct fill_span {
    int start;
    rgb_color color;
    int alpha;
    int mode; // GEOM_PAINT_NONE paints nothing
};

// The working state of one output row. Both arrays hold `width` elements:
// crossings and span starts are distinct values in 0..width-1.
struct fill_row {
    int width;
    int crossing_count;
    int* crossings;   // where the current group's edges cross the row, ascending, distinct
    int span_count;
    fill_span* spans; // the row's paint plan, ascending starts, the first at 0
};

// The working state of a band of rows painted polygon by polygon: each
// row's crossings of the group being gathered. Row r's list starts at
// crossings + r * width and its length is crossing_counts[r].
struct fill_rows {
    int width;
    int row_count;
    int* crossing_counts;
    int* crossings;
};
