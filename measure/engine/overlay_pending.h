// Stand-ins for the calls the live overlay painter makes into modes and
// modules not built yet (find hits), with the interfaces
// they will have and the least behaviour. Each goes away when its owner
// lands.
#pragma once

#include "core/records/geom_types.h"

struct frame_info;
struct sheet_xform;
struct vector;

// The find hits of the view's sheet, painted first. Least behaviour:
// nothing.
void find_draw_hits(vector* v, const sheet_xform* xform, void* dc, double scale);
