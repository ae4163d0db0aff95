// Appending deductions (rectangles and polygons taken away from an area
// measurement) and their counts. Both deduction arrays are kept at their
// exact size: every append reallocates to the old count plus the new
// points.
#include "measure/model/meas_modify_progress.h"

#include "measure/model/meas_modify_store.h"

#include <cstdlib>
#include <cstring>

// Appends k points to an exact-size array. 1, or 0 when memory ran out
// (the array is then unchanged).
static int append_exact(geom_point** array, int* count, const geom_point* points, int k)
{
    geom_point* grown = static_cast<geom_point*>(
        malloc(sizeof(geom_point) * (size_t)(*count + k)));
    if (!grown) return 0;
    if (*count > 0 && *array) memcpy(grown, *array, sizeof(geom_point) * (size_t)*count);
    memcpy(grown + *count, points, sizeof(geom_point) * (size_t)k);
    free(*array);
    *array = grown;
    *count += k;
    return 1;
}

static saved_measure* deduct_target(vector* v, int n, vector_saved** store)
{
    *store = meas_modify__current_store(v);
    if (!*store || n < 0 || n >= (*store)->measure_count) return nullptr;
    if (v->basic_mode || !v->measuring) return nullptr;
    return &(*store)->measurements[n];
}

int meas_modify__add_deduct_rect(vector* v, int n, geom_point a, geom_point b, int w, int h)
{
    vector_saved* store = nullptr;
    saved_measure* m = deduct_target(v, n, &store);
    if (!m) return 0;
    if (w > 0 && h > 0) {
        if (a.x < 0 || a.y < 0 || b.x < 0 || b.y < 0) return 0;
        if ((a.y > b.y ? a.y : b.y) >= h || a.x >= w || b.x >= w) return 0;
    }
    const geom_point pair[2] = {a, b};
    if (!append_exact(&m->deduct_rects, &m->deduct_rect_count, pair, 2)) return 0;
    store->modified = 1;
    return 1;
}

// The list holds at least three points, then (-1,-1) as its last entry;
// on a sheet of known size every point lies on it and no earlier entry has
// x = -1.
static bool polygon_acceptable(const geom_point* list, int k, int w, int h)
{
    if (!list || k < 4) return false;
    if (list[k - 1].x != -1 || list[k - 1].y != -1) return false;
    for (int i = 0; i < k - 1; i++) {
        const geom_point p = list[i];
        if (p.x == -1) return false;
        if (w > 0 && h > 0 && (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h)) return false;
    }
    return true;
}

int meas_modify__add_deduct_polygon(vector* v, int n, const geom_point* list, int k, int w,
                                    int h)
{
    vector_saved* store = nullptr;
    saved_measure* m = deduct_target(v, n, &store);
    if (!m || k <= 0 || !polygon_acceptable(list, k, w, h)) return 0;
    if (!append_exact(&m->deduct_polys, &m->deduct_poly_count, list, k)) return 0;
    store->modified = 1;
    return 1;
}

int meas_modify__deduct_rect_count(const vector* v, int n)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || n < 0 || n >= store->measure_count) return -1;
    const saved_measure& m = store->measurements[n];
    return m.deduct_rects ? m.deduct_rect_count : 0;
}

int meas_modify__deduct_polygon_count(const vector* v, int n)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || n < 0 || n >= store->measure_count) return -1;
    const saved_measure& m = store->measurements[n];
    return m.deduct_polys ? m.deduct_poly_count : 0;
}
