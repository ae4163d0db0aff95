// Stand-ins for the calls the live overlay painter makes into modes and
// modules not built yet (find hits, ruler, move overlay, region
// rectangles, the dimension text), with the interfaces
// they will have and the least behaviour. Each goes away when its owner
// lands.
#pragma once

#include "core/geom_types.h"

struct frame_info;
struct sheet_xform;
struct vector;

// The find hits of the view's sheet, painted first. Least behaviour:
// nothing.
void find_draw_hits(vector* v, const sheet_xform* xform, void* dc, double scale);

// Whether the ruler is shown. Least behaviour: never.
bool vector_ruler__shown(const frame_info* f);

// The ruler overlay. Least behaviour: nothing.
void vector_ruler__draw(frame_info* f, const sheet_xform* xform, geom_point offset, vector* v,
                        double angle, void* dc, double scale);

                        double pen, void* dc, double scale);


// The length in the sheet's scale units as "%g <units>" into `out` of
// `size` bytes. Least behaviour: the number alone.
void vector_annot__format_length(const vector* v, int sheet_id, double length, char* out,
                                 int size);
