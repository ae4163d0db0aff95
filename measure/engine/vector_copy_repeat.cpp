// Draw Row's repeat tests: whether the last shapes of a measurement are
// copies of the buffer, stamped one after another.
#include "measure/engine/vector_copy.h"

#include "measure/model/meas_modify_progress.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

namespace {

// A stored point in the buffer's encoding, relative to `base`.
geom_point encoded(geom_point p, geom_point base)
{
    if ((p.x == -1 || p.x == -2) && p.y == -1)
        return {VECTOR_COPY_MARKER, VECTOR_COPY_MARKER};
    if (p.x == -1)
        return {VECTOR_COPY_ANGLE, p.y};
    if (p.x == -2)
        return {VECTOR_COPY_FLAGS, p.y};
    return {p.x - base.x, p.y - base.y};
}

// Whether the c stored entries from `from` equal the c buffer entries.
bool vector_copy__points_match(const geom_point* stored, int from, const geom_point* buffer, int c)
{
    const geom_point base = stored[from];
    for (int i = 0; i < c; i++) {
        const geom_point e = encoded(stored[from + i], base);
        if (e.x != buffer[i].x || e.y != buffer[i].y)
            return false;
    }
    return true;
}

// 0, 1 or 2 for c buffer entries against the n stored ones; `fallback` is
// the answer for one match that is not loose.
int repeat(const geom_point* stored, int n, const geom_point* buffer, int c, bool loose, bool fallback)
{
    if (c <= 0 || n < c || !stored || !buffer)
        return 0;
    if (!vector_copy__points_match(stored, n - c, buffer, c))
        return 0;
    if (n >= 2 * c && vector_copy__points_match(stored, n - 2 * c, buffer, c))
        return 2;
    return loose || fallback ? 1 : 0;
}

bool plain_single(const vector* v)
{
    return v && v->copy_entry_count > 0 && v->copy_single && v->copy_angle == 0 && !v->copy_flip_h &&
           !v->copy_flip_v;
}

} // namespace

int vector_copy__repeat_count(const vector* v, const measure* m, bool loose)
{
    if (!plain_single(v) || !m)
        return 0;
    const copy_entry& e = v->copy_entries[0];
    const vector_saved* store = meas_modify__current_store(v);
    const bool menu = e.point_count == m->point_count && v->copy_from_menu &&
                      v->copy_start_measure == meas_modify__current_measure_index(v) &&
                      v->copy_source_group_id == vector_saved__group_id(store, v->current_group_index);
    return repeat(m->points, m->point_count, e.points, e.point_count, loose, menu);
}

int vector_copy__deduct_repeat_count(const vector* v, const measure* m, bool loose)
{
    if (!plain_single(v) || !m || !v->copy_deduct || !v->deduct_mode)
        return 0;
    const copy_entry& e = v->copy_entries[0];
    if (v->tool == MEASURE_TOOL_RECTANGLE)
        return repeat(m->deduct_rects, m->deduct_rect_count, e.deduct_rects, e.deduct_rect_count - 2,
                      loose, v->copy_from_menu);
    return repeat(m->deduct_polys, m->deduct_poly_count, e.deduct_polys, e.deduct_poly_count - 1, loose,
                  v->copy_from_menu);
}
