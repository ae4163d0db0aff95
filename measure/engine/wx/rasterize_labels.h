// The parts of the item labels that tests reach: placement, text and one
// label.
#pragma once

#include "core/records/vector_saved.h"
#include "measure/engine/bridge_item_labels.h"

#include <string>

// Where a label box goes: where it is when it overlaps no placed label,
// else the shortest possible move left, right, up or down (in that order
// of preference on ties as the rules fix), or where it is when none is
// possible. `rw` and `rh` bound the moves.
geom_rect rasterize__place_label(const label_list* placed, geom_rect box, int rw, int rh);

// The label text of a shape's item quantities: one line per item, joined
// by line feeds; with `show_items` the item number and description first.
// Units read as the account's custom names of `s`, as the item lists show.
std::string rasterize__label_lines(const session_info* s, const measure_item* items, int count,
                                   bool show_items);

// Builds, places and draws one label at `*anchor` (raster pixels; on return
// the label's top-left corner): the running `number` when above 0, else
// the items' quantities for `totals`. False when memory ran out.
bool rasterize__item_label(session_info* s, const sheet_xform* xform, measure_item* items,
                           int count, const measure* totals, int dpi, geom_point* anchor,
                           int label_px, label_list* placed, bool show_items, int number,
                           unsigned char* rgb, int w, int h);
