// Copying the multiple selection into the copy buffer: one entry per tool,
// each entry's shapes regrouped by size so that placing restarts
// measuring only where the line thickness or symbol size changes.
#include "measure/engine/vector_copy.h"

#include "measure/engine/vector_copy_lists.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <cstddef>
#include <vector>

namespace {

// One copied shape before regrouping: its entries in the three lists.
struct shape_copy {
    double size;
    std::vector<geom_point> points, rects, polys;
};

// The count symbol at or after `start` with the flag code and angle of the
// markers before it, into `out`; false when there is none.
bool copy_symbol(const measure& m, int start, geom_point b, shape_copy* out)
{
    int code = 0, angle = 0;
    for (int i = 0; i < m.point_count; i++) {
        const geom_point p = m.points[i];
        if (p.x == -2) {
            code = p.y;
        } else if (p.x == -1) {
            if (p.y != -1)
                angle = p.y;
        } else if (i >= start) {
            out->points = {{VECTOR_COPY_FLAGS, code}, {VECTOR_COPY_ANGLE, angle}, {p.x - b.x, p.y - b.y}};
            return true;
        }
    }
    return false;
}

// The shape of selected pair (m, start) in the buffer's encoding.
bool copy_selected_shape(const measure& m, int start, geom_point b, shape_copy* out)
{
    if (start < 0 || start >= m.point_count)
        return false;
    if (m.tool == MEASURE_TOOL_COUNT) {
        out->size = m.symbol_size;
        return copy_symbol(m, start, b, out);
    }
    out->size = m.line_thickness;
    if (m.tool == MEASURE_TOOL_RECTANGLE || m.tool == MEASURE_TOOL_RECTANGLE_LINE) {
        if (start % 2 != 0 || start + 1 >= m.point_count)
            return false;
        copy_lists__add_offsets(&out->points, m.points + start, 2, b);
        return true;
    }
    if (!copy_lists__is_run_tool(m.tool))
        return false;
    int end = start;
    while (end < m.point_count && !geom_is_no_point(m.points[end]))
        end++;
    if (end == start)
        return false;
    copy_lists__add_offsets(&out->points, m.points + start, end - start, b);
    out->points.push_back({VECTOR_COPY_MARKER, VECTOR_COPY_MARKER});
    return true;
}

// The first real point of the shape (the copy's base point when it is the
// first shape taken).
geom_point shape_first_point(const measure& m, int start)
{
    for (int i = start < 0 ? 0 : start; i < m.point_count; i++)
        if (m.points[i].x >= 0 && m.points[i].y >= 0)
            return m.points[i];
    return {0, 0};
}

// Whether pair i is the last selected pair of its measurement.
bool last_pair_of_measure(const vector* v, int i)
{
    for (int j = i + 1; j < v->select_count; j++)
        if (v->select_pairs[j].measure_index == v->select_pairs[i].measure_index)
            return false;
    return true;
}

} // namespace

bool vector_copy__from_selection(vector* v, int* first_measure)
{
    if (first_measure)
        *first_measure = -1;
    if (!v)
        return false;
    vector_copy__clear(v);
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || v->select_count <= 0 || !v->select_pairs)
        return false;
    bool have_base = false;
    geom_point b{0, 0};
    for (int tool = MEASURE_TOOL_RECTANGLE; tool <= MEASURE_TOOL_COUNT; tool++) {
        std::vector<shape_copy> shapes;
        for (int i = 0; i < v->select_count; i++) {
            const select_pair pair = v->select_pairs[i];
            measure m{};
            if (vector_saved__get_measure(store, pair.measure_index, &m) != 1 || m.tool != tool)
                continue;
            vector_saved__free_measure_copy(&m);
            if (!vector_saved__get_measure_copy(store, pair.measure_index, &m) || !m.points) {
                vector_saved__free_measure_copy(&m);
                continue;
            }
            if (!have_base) {
                b = shape_first_point(m, pair.shape_start);
                have_base = true;
            }
            shape_copy shape;
            if (copy_selected_shape(m, pair.shape_start, b, &shape)) {
                if (first_measure && *first_measure == -1)
                    *first_measure = pair.measure_index;
                // A measurement's deductions are stamped once, with its last
                // selected shape: the one they were cut from when drawn.
                const bool deducts = (tool == MEASURE_TOOL_RECTANGLE || tool == MEASURE_TOOL_POLYGON) &&
                                     last_pair_of_measure(v, i);
                if (deducts)
                    copy_lists__add_deducts(&shape.rects, &shape.polys, m, b, false);
                const geom_point mark{VECTOR_COPY_MARKER, VECTOR_COPY_MARKER};
                shape.rects.push_back(mark);
                shape.rects.push_back(mark);
                shape.polys.push_back(mark);
                shapes.push_back(std::move(shape));
            }
            vector_saved__free_measure_copy(&m);
        }
        if (shapes.empty() || v->copy_entry_count >= VECTOR_COPY_ENTRIES)
            continue;
        // Regrouped by size, stable; a shape's deductions move with it so
        // that shape k of the points keeps shape k of the deductions.
        std::vector<geom_point> points, rects, polys;
        std::vector<double> sizes;
        std::vector<bool> taken(shapes.size(), false);
        for (size_t round = 0; round < shapes.size(); round++) {
            double least = 0;
            bool found = false;
            for (size_t k = 0; k < shapes.size(); k++)
                if (!taken[k] && (!found || shapes[k].size < least)) {
                    least = shapes[k].size;
                    found = true;
                }
            if (!found)
                break;
            for (size_t k = 0; k < shapes.size(); k++) {
                if (taken[k] || shapes[k].size != least)
                    continue;
                taken[k] = true;
                points.insert(points.end(), shapes[k].points.begin(), shapes[k].points.end());
                rects.insert(rects.end(), shapes[k].rects.begin(), shapes[k].rects.end());
                polys.insert(polys.end(), shapes[k].polys.begin(), shapes[k].polys.end());
                sizes.push_back(shapes[k].size);
            }
        }
        copy_entry* e = &v->copy_entries[v->copy_entry_count++];
        if (!copy_lists__fill_entry(e, tool, points, rects, polys, &sizes))
            return false;
    }
    v->copy_single = 0;
    return v->copy_entry_count > 0;
}
