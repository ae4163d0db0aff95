// Least behaviour of the engine's modes that are not built yet: they take
// no event and switching one off clears its flag.
#include "measure/engine/modes_pending.h"

#include "core/geom_angle.h"
#include "core/geom_quarter_turn.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "measure/engine/vector_undo.h"
#include "measure/model/meas_modify_progress.h"


void vector_grid__measure_on(session_info*, frame_info*, view*, vector*) {}
void vector_grid__measure_off(session_info*, frame_info*, view*, vector*) {}
bool vector_grid__click(session_info*, frame_info*, view*, vector*, geom_point) { return false; }
bool vector_grid__motion(session_info*, frame_info*, view*, vector*, geom_point) { return false; }
void vector_grid__clear(session_info*, frame_info*, view*, vector* v)
{
    if (v) v->grid_first_corner = 0;
}
bool vector_grid__handle_hit(session_info*, frame_info*, view*, vector*, geom_point, bool)
{
    return false;
}
void vector_grid__drag(session_info*, frame_info*, view*, vector*, geom_point) {}
void vector_grid__fit_view(session_info*, frame_info*, view*, vector*) {}
void vector_ruler__toggle(session_info*, frame_info*, view*, vector*) {}
void vector_ruler__drag(session_info*, frame_info*, view*, vector*, bool) {}
