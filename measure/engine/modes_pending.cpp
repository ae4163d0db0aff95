// Least behaviour of the engine's modes that are not built yet: they take
// no event and switching one off clears its flag.
#include "measure/engine/modes_pending.h"

#include "core/geom_angle.h"
#include "core/geom_quarter_turn.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "measure/engine/vector_undo.h"
#include "measure/model/meas_modify_progress.h"

void vector_move__stop(session_info*, frame_info*, view*, vector* v)
{
    if (v) v->move_mode = 0;
}
void vector_move__release(session_info*, frame_info*, view*, vector*, geom_point) {}
void vector_move__motion(session_info*, frame_info*, view*, vector*, geom_point) {}

void vector_select__left_down(session_info*, frame_info*, view*, vector*, geom_point) {}
void vector_select__left_up(session_info*, frame_info*, view*, vector*, geom_point) {}
void vector_select__motion(session_info*, frame_info*, view*, vector*, geom_point) {}
bool vector_select__undo(session_info*, frame_info*, view*, vector*) { return true; }
void vector_select__clear(session_info*, frame_info*, view*, vector* v)
{
    if (!v) return;
    v->select_count = 0;
    v->select_group_index = -1;
}
bool vector_select__region_hit(const view*, const vector*, geom_point) { return false; }

void vector_arc__off(session_info*, frame_info*, view*, vector* v)
{
    if (v) v->arc_mode = 0;
}
void vector_arc__commit(session_info*, frame_info*, view*, vector*, geom_point) {}
void vector_arc__update_angle(view*, vector*) {}
void vector_arc__refresh(session_info*, frame_info*, view*, vector*) {}
void vector_arc__toggle(session_info*, frame_info*, view*, vector*) {}

void vector_row__end_if_loaded(session_info*, frame_info*, view*, vector* v)
{
    if (v) v->row_mode = 0;
}
void vector_row__click(session_info*, frame_info*, view*, vector*, geom_point) {}
void vector_row__preview(session_info*, frame_info*, view*, vector*, geom_point, geom_rect*) {}
bool vector_row__undo(session_info*, frame_info*, view*, vector*) { return true; }
void vector_row__start(session_info*, frame_info*, view*, vector*) {}
void vector_row__start_fixed(session_info*, frame_info*, view*, vector*) {}
void vector_row__adjust(session_info*, frame_info*, view*, vector*, bool) {}
void vector_row__follow_pointer(session_info*, frame_info*, view*, vector*) {}
void vector_row__cancel(session_info*, frame_info*, view*, vector* v)
{
    if (v) v->row_mode = 0;
}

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
