// Building the copy buffer's lists from stored measurements.
#include "measure/engine/vector_copy_lists.h"

#include "measure/engine/vector_copy.h"

#include <cstdlib>
#include <cstring>

// Turns stored measurement points into offsets from a base point and packs them into the heap
// arrays of a copy entry. Points and deductions are collected in vectors first;
// copy_lists__fill_entry then makes two separate heap copies of each list, so that the current one
// can be turned and mirrored while the base one stays as built. copy_lists__rebase makes a current
// list the new base.
bool copy_lists__is_run_tool(int tool)
{
    return tool == MEASURE_TOOL_POLYGON || tool == MEASURE_TOOL_POLYGON_LINE ||
           tool == MEASURE_TOOL_LINE;
}

void copy_lists__add_offsets(std::vector<geom_point>* out, const geom_point* pts, int n,
                             geom_point b)
{
    // The (-1, -1) test comes before the subtraction, which would turn an end into an ordinary
    // offset. With b = (100, 50), the point (130, 45) becomes (30, -5).
    for (int i = 0; i < n; i++)
        out->push_back(geom_is_no_point(pts[i]) ? geom_point{VECTOR_COPY_MARKER, VECTOR_COPY_MARKER}
                                                : geom_point{pts[i].x - b.x, pts[i].y - b.y});
}

void copy_lists__add_deducts(std::vector<geom_point>* rects, std::vector<geom_point>* polys,
                             const measure& m, geom_point b, bool end_shape)
{
    const geom_point mark{VECTOR_COPY_MARKER, VECTOR_COPY_MARKER};
    if (m.deduct_rects)
        for (int i = 0; i + 1 < m.deduct_rect_count; i += 2) {
            const geom_point c1 = m.deduct_rects[i], c2 = m.deduct_rects[i + 1];
            if (c1.x < 0 || c1.y < 0 || c2.x < 0 || c2.y < 0)
                continue;
            rects->push_back({c1.x - b.x, c1.y - b.y});
            rects->push_back({c2.x - b.x, c2.y - b.y});
        }
    if (m.deduct_polys) {
        int run = 0;
        // Runs one step past the last entry so that i == count also ends a run. For four points,
        // an end and two points, i = 4 copies the four, run becomes 5, and at i = 7 the two left
        // over are dropped.
        for (int i = 0; i <= m.deduct_poly_count; i++) {
            // A damaged list whose last polygon has no end is closed here.
            if (i < m.deduct_poly_count && !geom_is_no_point(m.deduct_polys[i]))
                continue;
            if (i - run >= 3) {
                copy_lists__add_offsets(polys, m.deduct_polys + run, i - run, b);
                polys->push_back(mark);
            }
            run = i + 1;
        }
    }
    // Pushed even when the shape has no deductions, because shape_deducts counts these markers to
    // find the shape a deduction belongs to.
    if (end_shape) {
        rects->push_back(mark);
        rects->push_back(mark);
        polys->push_back(mark);
    }
}

geom_point* copy_lists__heap(const std::vector<geom_point>& list, bool* ok)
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

bool copy_lists__fill_entry(copy_entry* e, int tool, const std::vector<geom_point>& points,
                            const std::vector<geom_point>& rects,
                            const std::vector<geom_point>& polys, const std::vector<double>* sizes)
{
    bool ok = true;
    e->tool = tool;
    e->points = copy_lists__heap(points, &ok);
    e->base_points = copy_lists__heap(points, &ok);
    // The counts are set even when a copy failed, so a list pointer has to be tested before its
    // count is relied on.
    e->point_count = (int)points.size();
    e->deduct_rects = copy_lists__heap(rects, &ok);
    e->base_deduct_rects = copy_lists__heap(rects, &ok);
    e->deduct_rect_count = (int)rects.size();
    e->deduct_polys = copy_lists__heap(polys, &ok);
    e->base_deduct_polys = copy_lists__heap(polys, &ok);
    e->deduct_poly_count = (int)polys.size();
    if (sizes && !sizes->empty()) {
        e->shape_sizes = (double*)malloc(sizes->size() * sizeof(double));
        if (e->shape_sizes)
            memcpy(e->shape_sizes, sizes->data(), sizes->size() * sizeof(double));
        else
            ok = false;
        e->shape_count = (int)sizes->size();
    }
    return ok;
}

bool copy_lists__rebase(geom_point** base, const geom_point* current, int n)
{
    // Copying before freeing also keeps this correct when `current` and *base are the same array.
    geom_point* copy = nullptr;
    if (current && n > 0) {
        copy = (geom_point*)malloc((size_t)n * sizeof(geom_point));
        if (!copy)
            return false;
        memcpy(copy, current, (size_t)n * sizeof(geom_point));
    }
    free(*base);
    *base = copy;
    return true;
}
