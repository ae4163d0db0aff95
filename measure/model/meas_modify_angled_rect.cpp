// Turning a rectangle drawn at an angle into a four-corner polygon. The
// rectangle tools draw a turned rectangle as the two ends of its diagonal;
// the store holds only axis-parallel corner pairs, so the finished shape
// moves into a Polygon (or PolygonLine) measurement.
#include "measure/model/meas_modify_progress.h"

#include "core/geom_angle.h"
#include "measure/engine/vector_undo.h"
#include "measure/model/meas_modify_store.h"

// Starts a new measurement like `source` (sheet, group, scale) with `tool`
// and source's style; its index, or -1.
static int start_like(vector* v, vector_saved* store, int source, int tool)
{
    const saved_measure from = store->measurements[source];
    if (!meas_modify__new_measure(v, from.sheet_id, from.group_id, from.scale, tool)) return -1;
    const int n = store->measure_count - 1;
    meas_modify__copy_style(&store->measurements[n], &from);
    return n;
}

int meas_modify__angled_rect_to_polygon(vector* v, int w, int h)
{
    vector_saved* store = nullptr;
    if (!v || (v->tool != MEASURE_TOOL_RECTANGLE && v->tool != MEASURE_TOOL_RECTANGLE_LINE))
        return 0;
    if (v->rect_angle == 0) return 0;
    saved_measure* r = meas_modify__progress_record(v, &store);
    if (!r || r->tool != v->tool || r->point_count <= 1 || !r->points) return 0;
    const int rect_tool = v->tool;
    const int polygon_tool =
        rect_tool == MEASURE_TOOL_RECTANGLE ? MEASURE_TOOL_POLYGON : MEASURE_TOOL_POLYGON_LINE;
    const int source = store->in_progress;
    int target = -1;

    if (r->point_count == 2) {
        if (source >= 1) {
            const saved_measure& before = store->measurements[source - 1];
            if (before.tool == polygon_tool && before.sheet_id == r->sheet_id
                && before.group_id == r->group_id && before.scale == r->scale
                && before.line_thickness == r->line_thickness)
                target = source - 1;
        }
        if (target < 0) {
            r->tool = polygon_tool;
            target = source;
        }
    } else {
        vector_undo__push(v, source);
        target = start_like(v, store, source, polygon_tool);
        if (target < 0) return 0;
    }
    if (target != source - 1) {
        vector_undo__push(v, target);
        if (start_like(v, store, source, rect_tool) < 0) return 0;
    }

    // Records may have moved when the array grew.
    saved_measure* drawn = &store->measurements[source];
    const geom_point p1 = drawn->points[drawn->point_count - 2];
    const geom_point p2 = drawn->points[drawn->point_count - 1];
    geom_point q1 = {0, 0}, q2 = {0, 0};
    geom_turned_rect_corners(p1, p2, v->rect_angle, &q1, &q2);
    drawn->point_count -= 2;
    drawn->points_saved -= 2;
    if (drawn->points_saved < 0) drawn->points_saved = 0;
    drawn->open_shape_points = 0;

    const geom_point corners[5] = {p1, q1, p2, q2, {-1, -1}};
    for (const geom_point& corner : corners)
        if (!meas_modify__add_point(v, target, corner, w, h)) return 0;
    store->measurements[target].points_saved = store->measurements[target].point_count;
    return 1;
}
