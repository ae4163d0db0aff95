// Least behaviour of the overlay's calls into modes not built yet.
#include "measure/engine/overlay_pending.h"

#include "core/records/sheet_xform.h"
#include "core/records/vector.h"

#include <cstdio>

bool vector_copy__has_content(const vector* v)
{
    for (int i = 0; i < v->copy_entry_count && i < VECTOR_COPY_ENTRIES; i++)
        if (v->copy_entries[i].point_count > 0 || v->copy_entries[i].deduct_rect_count > 0 ||
            v->copy_entries[i].deduct_poly_count > 0)
            return true;
    return false;
}

void find_draw_hits(vector*, const sheet_xform*, void*, double) {}

void vector_edit__paint(int, const sheet_xform*, geom_point, vector*, double, void*, double) {}

void vector_move__paint(int, const sheet_xform*, geom_point, vector*, double, void*, double) {}

geom_rect vector_select__region(const vector* v, int i, int w, int h)
{
    const region_rect& r = v->regions[i];
    return geom_rect{(int)(r.height * h), (int)(r.width * w), (int)(r.x * w), (int)(r.y * h)};
}

void vector_annot__format_length(const vector*, int, double length, char* out, int size)
{
    snprintf(out, (size_t)size, "%g", length);
}
