// The copy buffer's lists: clearing, appending, making the current lists
// the base, and copying one shape of a stored measurement into the buffer
// or keeping it aside as the saved single.
#include "measure/engine/vector_copy.h"

#include "core/report_log.h"
#include "measure/engine/vector_copy_lists.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Frees the seven lists of an entry and zeroes it. Both vector_copy__clear and the failure paths
// of a fill use it, so it may meet an entry that is empty or partly filled.
void free_entry(copy_entry* e)
{
    free(e->base_points);
    free(e->points);
    free(e->shape_sizes);
    free(e->base_deduct_rects);
    free(e->deduct_rects);
    free(e->base_deduct_polys);
    free(e->deduct_polys);
    // Null pointers and zero counts let the same entry be freed again or refilled without a stale
    // pointer.
    memset(e, 0, sizeof *e);
}

// The first index and point count (end marker included for runs) of the
// shape to copy; false when there is none. A lone last rectangle corner
// and runs without an end are never taken.
bool find_shape(const measure& m, int start, int* first, int* count)
{
    *first = -1;
    if (!m.points)
        return false;
    if (m.tool == MEASURE_TOOL_RECTANGLE || m.tool == MEASURE_TOOL_RECTANGLE_LINE) {
        // The bound i + 1 skips a lone last corner: with 5 points the pairs start at 0 and 2, and
        // point 4 is left out.
        for (int i = 0; i + 1 < m.point_count; i += 2) {
            *first = i;
            *count = 2;
            if (i == start)
                return true;
        }
        // No pair starts at `start`, so the last whole pair is the answer; a start of -1 therefore
        // asks for the last shape.
        return *first != -1;
    }
    if (!copy_lists__is_run_tool(m.tool))
        return false;
    // A line is accepted from one point on; the other run tools need three.
    const int least = m.tool == MEASURE_TOOL_LINE ? 1 : 3;
    int run = 0;
    for (int i = 0; i < m.point_count; i++) {
        if (!geom_is_no_point(m.points[i]))
            continue;
        // The end marker sits at i and is counted: a run from 0 with its marker at 4 has 4 points
        // and gives count 5.
        if (i - run >= least) {
            *first = run;
            *count = i - run + 1;
            if (run == start)
                return true;
        }
        // Also reached after a run that was too short, so that its points are not counted into the
        // next one.
        run = i + 1;
    }
    return *first != -1;
}

const char k_src[] = "vector_copy.c";

void trace(const char* log_path, const char* line)
{
    report__log(log_path, k_src, __LINE__, REPORT_TRACE, line, nullptr);
}

} // namespace

// Looks at x alone, and a value below the marker counts as well; a real offset must therefore stay
// above VECTOR_COPY_MARKER.
bool vector_copy__is_marker(geom_point p)
{
    return p.x <= VECTOR_COPY_MARKER;
}

// Appends (x, y) and returns its index, or -1 when an argument is null or memory runs out; the
// list, its count and its capacity are then unchanged.
int vector_copy__list_append(geom_point** list, int* used, int* capacity, int x, int y)
{
    if (!list || !used || !capacity)
        return -1;
    // Grows while one slot is still free, so a spare slot remains after each append: with capacity
    // 8, the append that finds 7 used moves to 16.
    if (!*list || *capacity - *used <= 1) {
        const int room = *capacity < 4 ? 8 : *capacity * 2;
        geom_point* grown = (geom_point*)malloc((size_t)room * sizeof(geom_point));
        if (!grown)
            return -1;
        if (*list && *used > 0)
            memcpy(grown, *list, (size_t)*used * sizeof(geom_point));
        free(*list);
        *list = grown;
        *capacity = room;
    }
    (*list)[*used] = geom_point{x, y};
    return (*used)++;
}

// Empties the three saved lists and their counts; saved_tool and saved_measure_index keep their
// values.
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

// Empties the copy buffer and its mode flags. The saved single is separate and survives this;
// vector_copy__free_saved drops it.
void vector_copy__clear(vector* v)
{
    if (!v)
        return;
    // Goes through all slots rather than copy_entry_count, because an entry is filled before the
    // count includes it.
    for (int i = 0; i < VECTOR_COPY_ENTRIES; i++)
        free_entry(&v->copy_entries[i]);
    v->copy_entry_count = 0;
    v->copy_single = 0;
    v->copy_deduct = 0;
    v->copy_angle = 0;
    v->copy_flip_h = v->copy_flip_v = 0;
    v->copy_from_menu = 0;
    v->ghost_point = geom_point{-1, -1};
    for (int& b : v->ghost_box)
        b = -1;
}

bool vector_copy__reset_positions(vector* v)
{
    if (!v)
        return false;
    bool ok = true;
    for (int i = 0; i < v->copy_entry_count && i < VECTOR_COPY_ENTRIES; i++) {
        copy_entry& e = v->copy_entries[i];
        // The &= does not short-circuit, so the remaining lists are still rebased after one has
        // failed; the result is true when all succeeded.
        ok &= copy_lists__rebase(&e.base_points, e.points, e.point_count);
        ok &= copy_lists__rebase(&e.base_deduct_rects, e.deduct_rects, e.deduct_rect_count);
        ok &= copy_lists__rebase(&e.base_deduct_polys, e.deduct_polys, e.deduct_poly_count);
    }
    return ok;
}

// Judges the first entry alone, by its deduct lists in copy-deduct mode and by its points
// otherwise. A count of 1 is no content, since it can be a lone marker, as vector_copy__deduct
// stores for an index past the list.
bool vector_copy__has_content(const vector* v)
{
    if (!v || v->copy_entry_count <= 0)
        return false;
    const copy_entry& e = v->copy_entries[0];
    if (v->copy_deduct)
        return (e.deduct_poly_count > 1 && e.deduct_polys) || (e.deduct_rect_count > 1 && e.deduct_rects);
    return e.point_count > 1 && e.points;
}

// Basic mode is refused before the buffer is touched, so an earlier copy stays in place;
// vector_copy__copy_shape itself has no such test.
bool vector_copy__last_single(const char* log_path, vector* v, bool keep, int m, int start)
{
    trace(log_path, "Top of vector_copy__last_single");
    if (!v || v->basic_mode)
        return false;
    return vector_copy__copy_shape(log_path, v, keep, m, start);
}

// Copies the shape at `start` of measurement m, or its last usable shape when none starts there.
// With `keep` it goes to the saved lists and the buffer is left empty, otherwise it becomes buffer
// entry 0. The old buffer is gone even when this returns false.
bool vector_copy__copy_shape(const char* log_path, vector* v, bool keep, int m, int start)
{
    if (!v)
        return false;
    vector_copy__clear(v);
    if (keep)
        vector_copy__free_saved(v);
    const vector_saved* store = meas_modify__current_store(v);
    measure copy{};
    if (!store || m == -1 || !vector_saved__get_measure_copy(store, m, &copy) ||
        copy.tool == MEASURE_TOOL_COUNT) {
        vector_saved__free_measure_copy(&copy);
        return false;
    }
    char line[64];
    snprintf(line, sizeof line, "vector_copy__last_single, tool = %d", copy.tool);
    trace(log_path, line);
    int first, count;
    const bool shape = find_shape(copy, start, &first, &count);
    trace(log_path, "vector_copy__last_single, after walk");
    if (!shape) {
        trace(log_path, "vector_copy__last_single, return false, no object copied");
        vector_saved__free_measure_copy(&copy);
        return false;
    }
    // Offsets count from the shape's own first point: corners (100, 50) and (160, 90) become (0,
    // 0) and (60, 40).
    const geom_point b = copy.points[first];
    std::vector<geom_point> points, rects, polys;
    copy_lists__add_offsets(&points, copy.points + first, count, b);
    // Deducts use the same base b, which keeps their place relative to the shape.
    if (copy.tool == MEASURE_TOOL_RECTANGLE || copy.tool == MEASURE_TOOL_POLYGON)
        copy_lists__add_deducts(&rects, &polys, copy, b, true);
    const int tool = copy.tool;
    vector_saved__free_measure_copy(&copy);

    if (keep) {
        bool ok = true;
        geom_point* p = copy_lists__heap(points, &ok);
        geom_point* r = copy_lists__heap(rects, &ok);
        geom_point* q = copy_lists__heap(polys, &ok);
        // The saved fields are set after all three allocations have succeeded; on failure they
        // stay empty from the vector_copy__free_saved above.
        if (!ok) {
            free(p);
            free(r);
            free(q);
            return false;
        }
        v->saved_points = p;
        v->saved_point_count = (int)points.size();
        v->saved_deduct_rects = r;
        v->saved_deduct_rect_count = (int)rects.size();
        v->saved_deduct_polys = q;
        v->saved_deduct_poly_count = (int)polys.size();
        v->saved_measure_index = store->in_progress;
        v->saved_tool = tool;
    } else {
        copy_entry& e = v->copy_entries[0];
        if (!copy_lists__fill_entry(&e, tool, points, rects, polys)) {
            free_entry(&e);
            return false;
        }
        // The count is raised once the entry is complete, so a failed fill leaves a buffer that
        // reads as empty.
        v->copy_entry_count = 1;
        v->copy_single = 1;
        v->copy_origin = b;
    }
    trace(log_path, "vector_copy__last_single, success");
    return true;
}

// Copies one deduct, found by the index of its first entry in the deduct list, into entry 0 with
// no shape points. Basic mode leaves the old buffer alone; later failures leave it empty.
bool vector_copy__deduct(const char* log_path, vector* v, int m, bool polygon, int index)
{
    trace(log_path, "Top of vector_copy__deduct");
    if (!v || v->basic_mode)
        return false;
    vector_copy__clear(v);
    const vector_saved* store = meas_modify__current_store(v);
    measure copy{};
    if (!store || m == -1 || !vector_saved__get_measure_copy(store, m, &copy)) {
        vector_saved__free_measure_copy(&copy);
        return false;
    }
    char line[64];
    snprintf(line, sizeof line, "vector_copy__deduct, tool = %d", copy.tool);
    trace(log_path, line);
    const geom_point mark{VECTOR_COPY_MARKER, VECTOR_COPY_MARKER};
    std::vector<geom_point> rects, polys;
    // Stays 0 when no deduct matches, which is what turns into the false return below.
    int tool = 0;
    if (polygon && copy.deduct_poly_count > 0 && copy.deduct_polys && index >= 0) {
        tool = MEASURE_TOOL_POLYGON;
        if (index < copy.deduct_poly_count) {
            const geom_point b = copy.deduct_polys[index];
            int i = index;
            while (i < copy.deduct_poly_count && !geom_is_no_point(copy.deduct_polys[i])) {
                polys.push_back({copy.deduct_polys[i].x - b.x, copy.deduct_polys[i].y - b.y});
                i++;
            }
            polys.push_back(mark);
            // The second marker closes the list after the polygon's own end. A triangle gives 3 +
            // 2 = 5 entries, and vector_copy__deduct_repeat_count compares 5 - 1 = 4: the points
            // and one end.
            if (i < copy.deduct_poly_count)
                polys.push_back(mark);
            v->copy_origin = b;
        } else {
            // An index past the list still gives an entry, holding one marker;
            // vector_copy__has_content reports it as empty.
            polys.push_back(mark);
        }
    } else if (!polygon && copy.deduct_rect_count > 1 && copy.deduct_rects && index >= 0 &&
               index + 1 < copy.deduct_rect_count) {
        tool = MEASURE_TOOL_RECTANGLE;
        const geom_point a = copy.deduct_rects[index], c = copy.deduct_rects[index + 1];
        // Corners (10, 20) and (50, 80) become (0, 0) and (40, 60), followed by two markers that
        // the repeat test subtracts again.
        rects = {{0, 0}, {c.x - a.x, c.y - a.y}, mark, mark};
        v->copy_origin = a;
    }
    vector_saved__free_measure_copy(&copy);
    if (!tool)
        return false;
    copy_entry& e = v->copy_entries[0];
    if (!copy_lists__fill_entry(&e, tool, {}, rects, polys)) {
        free_entry(&e);
        return false;
    }
    v->copy_single = 1;
    v->copy_entry_count = 1;
    // From here vector_copy__has_content looks at the deduct lists; the entry's point list was
    // filled empty.
    v->copy_deduct = 1;
    return true;
}
