// The current store of a modification and the record chores shared by the
// modifications.
#include "measure/model/meas_modify_store.h"

#include "core/util_array.h"
#include "measure/model/meas_hit.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

// Finds the store behind a phase and does the small record chores that work inside it. The
// current-store lookup goes through the phase lookup, and the progress lookup through the current
// store, so a null from a lower step passes up as null. The pointers handed out lead into the
// store's own arrays, and growing or shrinking those arrays can make them stale. The freeing
// functions null each pointer and zero its count together, so running them twice on a record does
// no harm.
vector_saved* meas_modify__phase_store(const vector* v, int phase)
{
    if (!v || phase < 0 || !v->phase_stores) return nullptr;
    if (!v->phase_stores[0]) return nullptr;
    return v->phase_stores[phase];
}

vector_saved* meas_modify__current_store(const vector* v)
{
    if (!v || v->current_phase < 0) return nullptr;
    return meas_modify__phase_store(v, v->current_phase);
}

saved_measure* meas_modify__progress_record(const vector* v, vector_saved** store)
{
    vector_saved* current = meas_modify__current_store(v);
    if (!current || !v->measuring) return nullptr;
    const int n = current->in_progress;
    // Only the last record can be in progress: with 3 measurements in_progress has to be 2, and an
    // empty store gives null.
    if (n < 0 || n >= current->measure_count || n != current->measure_count - 1) return nullptr;
    if (store) *store = current;
    return &current->measurements[n];
}

bool meas_modify__is_marker(geom_point p)
{
    return p.y == -1 || p.x == -1 || p.x == -2;
}

bool meas_modify__is_end(geom_point p)
{
    return p.x == -1 && p.y == -1;
}

void meas_modify__free_shape_shares(saved_measure* m)
{
    if (!m) return;
    // The inner share lists go first, because the array about to be freed holds the only pointers
    // used to reach them.
    if (m->shape_shares)
        for (int s = 0; s < m->shape_count; s++) free(m->shape_shares[s].shares);
    free(m->shape_shares);
    m->shape_shares = nullptr;
    m->shape_count = 0;
    m->shape_capacity = 0;
}

void meas_modify__free_measure_arrays(saved_measure* m)
{
    if (!m) return;
    free(m->points);
    m->points = nullptr;
    m->point_capacity = m->point_count = m->points_saved = m->open_shape_points = 0;
    free(m->deduct_rects);
    m->deduct_rects = nullptr;
    m->deduct_rect_count = 0;
    free(m->deduct_polys);
    m->deduct_polys = nullptr;
    m->deduct_poly_count = 0;
    meas_modify__free_shape_shares(m);
}

int meas_modify__append_point(saved_measure* m, geom_point p)
{
    // Growing may move the array, so a pointer into m->points taken before an append must not be
    // used after it.
    if (!util_array_reserve(m->point_count + 1, &m->points, &m->point_capacity)) return 0;
    m->points[m->point_count++] = p;
    meas_hit__measure_box_update(m);
    return 1;
}

void meas_modify__remove_measure(vector_saved* store, int n)
{
    assert(n >= 0 && n < store->measure_count);
    // The arrays are freed before the removal, which moves later records over this one and would
    // lose its pointers.
    meas_modify__free_measure_arrays(&store->measurements[n]);
    util_array_remove(n, 1, store->measurements, store->measure_count);
    store->measure_count--;
}

geom_point* meas_modify__copy_points(const geom_point* points, int count, bool* failed)
{
    // Nothing to copy is no failure: *failed stays as it was, and it is not cleared here, so the
    // caller sets it to false beforehand.
    if (!points || count <= 0) return nullptr;
    geom_point* copy = static_cast<geom_point*>(malloc(sizeof(geom_point) * (size_t)count));
    if (!copy) {
        if (failed) *failed = true;
        return nullptr;
    }
    memcpy(copy, points, sizeof(geom_point) * (size_t)count);
    return copy;
}
