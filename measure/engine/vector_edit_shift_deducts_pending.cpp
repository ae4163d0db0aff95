// Shifting a measure copy's deductions (held here until edit mode lands).
#include "measure/engine/vector_edit_shift_deducts_pending.h"

#include "core/records/vector_saved.h"

// Moves the deduct corners and points of a Rectangle or Polygon copy in place, so calling it twice
// shifts them twice.
void vector_edit__shift_deducts(measure* m, geom_point offset)
{
    if (!m || (m->tool != MEASURE_TOOL_RECTANGLE && m->tool != MEASURE_TOOL_POLYGON)) return;
    for (int i = 0; m->deduct_rects && i < m->deduct_rect_count; i++) {
        m->deduct_rects[i].x += offset.x;
        m->deduct_rects[i].y += offset.y;
    }
    for (int i = 0; m->deduct_polys && i < m->deduct_poly_count; i++) {
        // A shifted marker would no longer be recognised as the end of its polygon.
        if (geom_is_no_point(m->deduct_polys[i])) continue;
        m->deduct_polys[i].x += offset.x;
        m->deduct_polys[i].y += offset.y;
    }
}
