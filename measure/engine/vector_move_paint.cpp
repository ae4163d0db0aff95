// The moving outline of move mode, drawn by the live overlay painter.
#include "measure/engine/vector_move.h"

#include "core/geom_quarter_turn.h"
#include "core/records/vector.h"
#include "imaging/view_geometry.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/vector_draw.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

// Draws from the stored geometry, which stays unchanged during the move, and adds the pointer's
// travel in window pixels. The written move uses a sheet offset truncated to whole units, so a
// shape can land slightly off its outline.
void vector_move__paint(int, const sheet_xform* xform, geom_point offset, vector* v, double pen,
                        void* dc, double scale)
{
    const vector_saved* store = v ? meas_modify__current_store(v) : nullptr;
    if (!store || !xform || v->select_count <= 0) return;
    const rgb_color color{0, 0, 255};
    const geom_point shift{v->move_pointer_window.x - v->move_press_window.x,
                           v->move_pointer_window.y - v->move_press_window.y};
    // Turns a stored point to the view's rotation, converts it to window pixels, then adds the
    // shift. The shift has to come last because it is already in window pixels.
    auto at = [&](geom_point sheet) {
        geom_point turned, out;
        geom_rotate_point(xform, sheet, &turned);
        image_sheet_to_screen(xform, offset, turned, &out);
        return geom_point{out.x + shift.x, out.y + shift.y};
    };
    for (int i = 0; i < v->select_count; i++) {
        measure m{};
        if (!vector_saved__get_measure_copy(store, v->select_pairs[i].measure_index, &m)) continue;
        const int k = v->select_pairs[i].shape_start;
        if (k >= 0 && k < m.point_count) {
            const geom_point* p = m.points;
            if (vector__is_rect_tool(m.tool) && k + 1 < m.point_count) {
                vector_draw__rect_outline(at(p[k]), at(p[k + 1]), 0, &color, pen, false, dc, scale);
            } else if (m.tool == MEASURE_TOOL_COUNT) {
                // Half the symbol's side on the canvas: a symbol size of 40 at zoom 0.5 gives 10,
                // so the square is 20 pixels wide around the point.
                const int h = (int)(m.symbol_size * xform->zoom * 0.5);
                const geom_point c = at(p[k]);
                vector_draw__rect_outline({c.x - h, c.y - h}, {c.x + h, c.y + h}, 0, &color, pen,
                                          false, dc, scale);
            } else {
                // `end` stops one past the shape's last point, at the separator or the end of the
                // array.
                int end = k;
                while (end < m.point_count && !geom_is_no_point(p[end])) end++;
                for (int j = k; j + 1 < end; j++)
                    dc_draw_thick_segment(at(p[j]), at(p[j + 1]), &color, pen, dc, scale);
                // Shapes other than lines are closed back to their first point. With only two
                // points the closing segment would repeat the one already drawn.
                if (m.tool != MEASURE_TOOL_LINE && end - k > 2)
                    dc_draw_thick_segment(at(p[end - 1]), at(p[k]), &color, pen, dc, scale);
            }
        }
        vector_saved__free_measure_copy(&m);
    }
    // Drawn once, after the shapes, at the pointer itself; the radius was set when the move was
    // last checked.
    if (!v->move_valid) vector_draw__not_allowed_mark(v->warn_radius, v->move_pointer_window, dc, scale);
}
