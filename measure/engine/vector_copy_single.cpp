// Copying one shape of a stored measurement into the copy buffer or the
// saved single.
#include "measure/engine/vector_copy.h"

#include "core/report_log.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void free_entry(copy_entry* e)
{
    free(e->base_points);
    free(e->points);
    free(e->shape_sizes);
    free(e->base_deduct_rects);
    free(e->deduct_rects);
    free(e->base_deduct_polys);
    free(e->deduct_polys);
    memset(e, 0, sizeof *e);
}

// A heap copy of the list; null for an empty one or when memory ran out
// (*ok then cleared).
geom_point* heap_copy(const std::vector<geom_point>& list, bool* ok)
{
    if (list.empty())
        return nullptr;
    geom_point* out = (geom_point*)malloc(list.size() * sizeof(geom_point));
    if (!out) {
        *ok = false;
        return nullptr;
    }
    memcpy(out, list.data(), list.size() * sizeof(geom_point));
    return out;
}

bool is_end(geom_point p)
{
    return p.x == -1 && p.y == -1;
}

// Offsets of `pts` from b, ends turned into markers.
void add_offsets(std::vector<geom_point>* out, const geom_point* pts, int n, geom_point b)
{
    for (int i = 0; i < n; i++)
        out->push_back(is_end(pts[i]) ? geom_point{VECTOR_COPY_MARKER, VECTOR_COPY_MARKER}
                                      : geom_point{pts[i].x - b.x, pts[i].y - b.y});
}

// The first index and point count (end marker included for runs) of the
// shape to copy; false when there is none.
bool find_shape(const measure& m, int start, int* first, int* count)
{
    *first = -1;
    if (m.tool == MEASURE_TOOL_RECTANGLE || m.tool == MEASURE_TOOL_RECTANGLE_LINE) {
        for (int i = 0; i + 1 < m.point_count; i += 2) {
            *first = i;
            *count = 2;
            if (i == start)
                return true;
        }
        return *first != -1;
    }
    const int least = m.tool == MEASURE_TOOL_LINE ? 1 : 3;
    int run = 0;
    for (int i = 0; i < m.point_count; i++) {
        if (!is_end(m.points[i]))
            continue;
        if (i - run >= least) {
            *first = run;
            *count = i - run + 1;
            if (run == start)
                return true;
        }
        run = i + 1;
    }
    return *first != -1;
}

} // namespace

void vector_copy__free_saved(vector* v)
{
    if (!v)
        return;
    free(v->saved_points);
    free(v->saved_deduct_rects);
    free(v->saved_deduct_polys);
    v->saved_points = v->saved_deduct_rects = v->saved_deduct_polys = nullptr;
    v->saved_point_count = v->saved_deduct_rect_count = v->saved_deduct_poly_count = 0;
}

void vector_copy__clear_buffer(vector* v)
{
    if (!v)
        return;
    for (int i = 0; i < VECTOR_COPY_ENTRIES; i++)
        free_entry(&v->copy_entries[i]);
    v->copy_entry_count = 0;
}

bool vector_copy__last_single(const char* log_path, vector* v, bool keep, int m, int start)
{
    report__log(log_path, "vector_copy", __LINE__, REPORT_TRACE, "Top of vector_copy__last_single",
                nullptr);
    if (!v || v->basic_mode)
        return false;
    vector_copy__clear_buffer(v);
    if (keep)
        vector_copy__free_saved(v);
    const vector_saved* store = meas_modify__current_store(v);
    measure copy{};
    if (!store || m == -1 || !vector_saved__get_measure_copy(store, m, &copy)) {
        vector_saved__free_measure_copy(&copy);
        return false;
    }
    if (copy.tool == MEASURE_TOOL_COUNT) {
        vector_saved__free_measure_copy(&copy);
        return false;
    }
    char line[64];
    snprintf(line, sizeof line, "vector_copy__last_single, tool = %d", copy.tool);
    report__log(log_path, "vector_copy", __LINE__, REPORT_TRACE, line, nullptr);
    int first, count;
    const bool shape = find_shape(copy, start, &first, &count);
    report__log(log_path, "vector_copy", __LINE__, REPORT_TRACE, "vector_copy__last_single, after walk",
                nullptr);
    if (!shape) {
        report__log(log_path, "vector_copy", __LINE__, REPORT_TRACE,
                    "vector_copy__last_single, return false, no object copied", nullptr);
        vector_saved__free_measure_copy(&copy);
        return false;
    }
    const geom_point b = copy.points[first];
    std::vector<geom_point> points, rects, polys;
    add_offsets(&points, copy.points + first, count, b);
    if (copy.tool == MEASURE_TOOL_RECTANGLE || copy.tool == MEASURE_TOOL_POLYGON) {
        add_offsets(&rects, copy.deduct_rects, copy.deduct_rect_count, b);
        rects.push_back({VECTOR_COPY_MARKER, VECTOR_COPY_MARKER});
        rects.push_back({VECTOR_COPY_MARKER, VECTOR_COPY_MARKER});
        add_offsets(&polys, copy.deduct_polys, copy.deduct_poly_count, b);
        polys.push_back({VECTOR_COPY_MARKER, VECTOR_COPY_MARKER});
    }
    const int tool = copy.tool;
    vector_saved__free_measure_copy(&copy);

    bool ok = true;
    geom_point* p = heap_copy(points, &ok);
    geom_point* r = heap_copy(rects, &ok);
    geom_point* q = heap_copy(polys, &ok);
    if (!ok) {
        free(p);
        free(r);
        free(q);
        return false;
    }
    if (keep) {
        v->saved_points = p;
        v->saved_point_count = (int)points.size();
        v->saved_deduct_rects = r;
        v->saved_deduct_rect_count = (int)rects.size();
        v->saved_deduct_polys = q;
        v->saved_deduct_poly_count = (int)polys.size();
        v->saved_measure_index = store->in_progress;
        v->saved_tool = tool;
        v->copy_single = 0;
        v->copy_entry_count = 0;
    } else {
        copy_entry& e = v->copy_entries[0];
        e.tool = tool;
        e.points = p;
        e.base_points = heap_copy(points, &ok);
        e.point_count = (int)points.size();
        e.deduct_rects = r;
        e.base_deduct_rects = heap_copy(rects, &ok);
        e.deduct_rect_count = (int)rects.size();
        e.deduct_polys = q;
        e.base_deduct_polys = heap_copy(polys, &ok);
        e.deduct_poly_count = (int)polys.size();
        if (!ok) {
            free_entry(&e);
            return false;
        }
        v->copy_entry_count = 1;
        v->copy_single = 1;
        v->copy_origin = b;
    }
    report__log(log_path, "vector_copy", __LINE__, REPORT_TRACE, "vector_copy__last_single, success",
                nullptr);
    return true;
}
