// Least behaviour of the annotation calls: nothing is drawn, hit or
// followed; clearing or closing the annotation in progress ends annotation
// drawing.
#include "measure/engine/annot_pending.h"

#include "core/records/vector.h"

// Of the shared state, only annot_mode is touched here: clearing and closing set it to 0, and the
// empty pointer, key and link calls leave the vector as it was. A null vector is accepted.
void vector_annot__clear_current(const char*, view*, vector* v)
{
    if (v) v->annot_mode = 0;
}
// True only if a mode was on, so a second call straight after a successful one returns false.
bool vector_annot__close_polygon(session_info*, frame_info*, view*, vector* v)
{
    if (!v || !v->annot_mode) return false;
    v->annot_mode = 0;
    return true;
}
void vector_annot__left_up(session_info*, frame_info*, view*, vector*, geom_point) {}
void vector_annot__mouse_move(session_info*, frame_info*, view*, vector*, geom_point, bool) {}
void vector_annot__undo_point(session_info*, frame_info*, view*, vector*) {}
void vector_annot__resize_by_key(session_info*, frame_info*, view*, vector*, bool) {}
void vector_annot__toggle_arrow(session_info*, frame_info*, view*, vector*, bool) {}
bool vector_annot__textbox_hit(view*, vector*, geom_point) { return false; }
void vector_annot_aux__follow_link(session_info*, frame_info*, view*, vector*, geom_point) {}
// -1 means no link; 0 would be read as a store index.
int vector_annot_aux__hit_link(const view*, const vector*, geom_point) { return -1; }
void vector_annot_aux__hover_link(session_info*, frame_info*, view*, vector*, geom_point, int) {}
void vector_annot_aux__preview_close(session_info*, frame_info*, view*) {}
