// Where a polygon's edges cross one output row: the row's crossing list
// toggled at each crossing, so that a group's list holds the crossings of
// odd count, ascending.
#pragma once

#include "core/geom_fill_types.h"

// Toggles the crossings of `polygon`'s edges with row y in `row`. Rows
// visited from top to bottom walk only the polygon's active edges; the
// list is the same as testing every edge.
void geom_fill_polygon_crossings(const fill_set* set, const fill_polygon* polygon, int y,
                                 fill_row* row);
