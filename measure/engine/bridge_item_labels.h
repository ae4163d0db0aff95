// Item labels of review mode, drawn by the toolkit side into the finished
// layer raster (measure/engine/wx).
#pragma once

#include "core/records/geom_types.h"

struct session_info;
struct sheet_xform;
struct vector;

// The rectangles of the labels placed so far in one layer drawing (view
// pixels), a growable array of core/util_array.h; the layer frees `items`.
struct label_list {
    geom_rect* items;
    int count;
    int capacity;
};

// Labels every shape of group `group_index` on sheet `sheet_id` in the
// RGB raster (3 bytes a pixel), with fonts of trunc(label_px x zoom)
// pixels, moved aside from the labels already in `placed`. `offset` maps
// turned sheet points to the raster as the layer does.
void rasterize__group_labels(session_info* s, int sheet_id, const sheet_xform* xform, vector* v,
                             int group_index, int label_px, label_list* placed,
                             unsigned char* rgb, int w, int h, geom_point offset);
