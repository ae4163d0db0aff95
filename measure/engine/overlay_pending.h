// Stand-ins for the calls the live overlay painter makes into modes and
// modules not built yet (find hits, edit and move overlays, region
// rectangles, the copy buffer, the dimension text), with the interfaces
// they will have and the least behaviour. Each goes away when its owner
// lands.
#pragma once

#include "core/geom_types.h"

struct frame_info;
struct sheet_xform;
struct vector;

// Whether the copy buffer holds shapes to place.
bool vector_copy__has_content(const vector* v);

// The find hits of the view's sheet, painted first. Least behaviour:
// nothing.
void find_draw_hits(vector* v, const sheet_xform* xform, void* dc, double scale);

// The edit and move overlays. Least behaviour: nothing.
void vector_edit__paint(int sheet_id, const sheet_xform* xform, geom_point offset, vector* v,
                        double pen, void* dc, double scale);
void vector_move__paint(int sheet_id, const sheet_xform* xform, geom_point offset, vector* v,
                        double pen, void* dc, double scale);

// Region rectangle i in pixels of an image of w x h (its fractions times
// the size, truncated).
geom_rect vector_select__region(const vector* v, int i, int w, int h);

// The length in the sheet's scale units as "%g <units>" into `out` of
// `size` bytes. Least behaviour: the number alone.
void vector_annot__format_length(const vector* v, int sheet_id, double length, char* out,
                                 int size);
