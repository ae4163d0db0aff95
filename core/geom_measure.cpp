// Perimeters, areas, lengths and counts of a measurement's shapes.
#include "core/geom_measure.h"

#include "core/geom_angle.h"

#include <cassert>
#include <cmath>

void geom_measure_reset(measure* m)
{
    if (!m) return;
    m->length = 0;
    m->perimeter = 0;
    m->area = 0;
    m->share_count = 0;
    m->count_points = 0;
    m->area_shapes = 0;
    m->line_shapes = 0;
}

// The amount added for a shape counted at `percent`.
static double scaled(double amount, int percent)
{
    return percent < 100 ? amount * (percent / 100.0) : amount;
}

bool geom_measure_add_shape(const geom_point* points, int n, measure* m, int percent, bool deduct)
{
    if (!m) return false;
    const int tool = m->tool;
    if (tool < MEASURE_TOOL_RECTANGLE || tool > MEASURE_TOOL_LINE) return true;
    if (!points || n <= 0) return true;
    if (tool == MEASURE_TOOL_LINE) {
        double length = 0;
        for (int i = 0; i + 1 < n; i++) {
            length += geom_distance(points[i], points[i + 1]);
            if (!std::isfinite(length)) return false;
        }
        m->length += scaled(length, percent);
        return true;
    }
    // The closed outline's sides in order, the last back to the first.
    double perimeter = 0;
    for (int i = 0; i < n; i++) {
        perimeter += geom_distance(points[i], points[i + 1 < n ? i + 1 : 0]);
        if (!std::isfinite(perimeter)) return false;
    }
    m->perimeter += scaled(perimeter, percent);
    if (tool != MEASURE_TOOL_RECTANGLE && tool != MEASURE_TOOL_POLYGON) return true;
    double area = 0;
    if (n >= 3) {
        // A fan from the first point: each triangle's first side is the
        // one before's second, so each bearing and length from the first
        // point is worked out once.
        double bearing_q = geom_direction(points[0], points[1]);
        double length_q = geom_distance(points[0], points[1]);
        for (int i = 0; i + 2 < n; i++) {
            const double bearing_r = geom_direction(points[0], points[i + 2]);
            const double length_r = geom_distance(points[0], points[i + 2]);
            area += geom_triangle_area_from_sides(bearing_q, length_q, bearing_r, length_r);
            if (!std::isfinite(area)) return false;
            bearing_q = bearing_r;
            length_q = length_r;
        }
        area = std::fabs(area);
    }
    if (deduct) area = -area;
    m->area += scaled(area, percent);
    return true;
}

bool geom_measure_add_rect(geom_point a, geom_point b, measure* m, int percent, bool deduct)
{
    const geom_point corners[4] = {{a.x, a.y}, {a.x, b.y}, {b.x, b.y}, {b.x, a.y}};
    return geom_measure_add_shape(corners, 4, m, percent, deduct);
}

// Adds every rectangle given by the corner pairs of `points`; counts each
// in *shapes when given. False at the first failure.
static bool add_rect_pairs(const geom_point* points, int count, measure* m, int percent,
                           bool deduct, int* shapes)
{
    if (!points) return true;
    for (int k = 0; 2 * k + 1 < count; k++) {
        if (!geom_measure_add_rect(points[2 * k], points[2 * k + 1], m, percent, deduct))
            return false;
        if (shapes) (*shapes)++;
    }
    return true;
}

// Adds every run ended by (-1,-1) that has more than `min_points` points;
// counts each in *shapes when given. False at the first failure.
static bool add_runs(const geom_point* points, int count, int min_points, measure* m,
                     int percent, bool deduct, int* shapes)
{
    if (!points) return true;
    int start = 0;
    for (int i = 0; i < count; i++) {
        if (!geom_is_no_point(points[i])) continue;
        const int n = i - start;
        if (n > min_points) {
            if (!geom_measure_add_shape(points + start, n, m, percent, deduct)) return false;
            if (shapes) (*shapes)++;
        }
        start = i + 1;
    }
    return true;
}

bool geom_measure_add_deductions(measure* m, int percent)
{
    if (!m || m->point_count < 1) return true;
    return add_rect_pairs(m->deduct_rects, m->deduct_rect_count, m, percent, true, nullptr)
        && add_runs(m->deduct_polys, m->deduct_poly_count, 2, m, percent, true, nullptr);
}

bool geom_measure_calculate(measure* m)
{
    if (!m) return false;
    geom_measure_reset(m);
    assert(m->point_count >= 0);
    switch (m->tool) {
    case MEASURE_TOOL_RECTANGLE:
        if (!add_rect_pairs(m->points, m->point_count, m, 100, false, &m->area_shapes))
            return false;
        return geom_measure_add_deductions(m, 100);
    case MEASURE_TOOL_POLYGON:
        if (!add_runs(m->points, m->point_count, 2, m, 100, false, &m->area_shapes)) return false;
        return geom_measure_add_deductions(m, 100);
    case MEASURE_TOOL_RECTANGLE_LINE:
        return add_rect_pairs(m->points, m->point_count, m, 100, false, &m->line_shapes);
    case MEASURE_TOOL_POLYGON_LINE:
        return add_runs(m->points, m->point_count, 2, m, 100, false, &m->line_shapes);
    case MEASURE_TOOL_LINE:
        return add_runs(m->points, m->point_count, 1, m, 100, false, &m->line_shapes);
    case MEASURE_TOOL_COUNT:
        if (!m->points) return true;
        for (int i = 0; i < m->point_count; i++)
            if (m->points[i].x != -1 && m->points[i].x != -2) m->count_points++;
        return true;
    default:
        return true;
    }
}
