// The annotation window as the annotation core's tests see it: each call
// the core makes of the window is counted (annot_window_pending_calls), with
// the least behaviour the core's steps need to go on.
#include "ui/annot/store/annot_window_pending.h"

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "ui/annot/store/annot_draw.h"
#include "ui/annot/store/annot_text.h"
#include "ui/annot/store/annot_textbox.h"

void annot_after_actions_read(session_info*, vector*, wxWindow*)
{
    annot_window_pending_calls().after_actions_reads++;
}

void annot_label_next(vector* v, wxWindow*)
{
    annot_window_pending_calls().label_nexts++;
    if (v && v->label_increment) vector_annot_aux__next_label(v->annot.title, (int)sizeof v->annot.title);
}

void annot_go(session_info*, frame_info*, view* w, vector* v, wxWindow*)
{
    annot_window_pending_calls().gos++;
    if (!v) return;
    vector_annot__clear_current(nullptr, w, v);
    v->annot.annot_id = -1;
    v->annot.sheet_id = w ? w->sheet_id : 0;
    v->anchor = v->rubber_end = geom_point{-1, -1};
    v->annot_mode = 1;
}

void annot_edit_state(session_info* s, frame_info* f, view* w, vector* v, wxWindow*)
{
    annot_window_pending_calls().edit_states++;
    if (v && v->annot.type == ANNOT_TEXTBOX) vector_annot__start_typing(s, f, w, v);
}

void vector_annot__setup_for_tool(session_info*, frame_info*, view*, vector*, wxWindow*)
{
    annot_window_pending_calls().tool_setups++;
}

void annot_symbol_controls_update(session_info*, frame_info*, view*, vector*, int symbol_id,
                                  const char*, int, wxWindow*)
{
    annot_window_pending_calls().symbol_updates++;
    annot_window_pending_calls().symbol_id = symbol_id;
}

void annot_controls_enable(session_info*, frame_info*, view*, vector*, int on, wxWindow*)
{
    if (on) annot_window_pending_calls().controls_enables++;
}

void annot_after_actions(session_info*, frame_info*, vector*)
{
    annot_window_pending_calls().after_actions++;
}

void annot_web_link_menu(session_info*, frame_info*, const ref_url*, int count, wxWindow*)
{
    annot_window_pending_calls().web_menus++;
    annot_window_pending_calls().web_menu_urls = count;
}

void annot_busy(frame_info*, bool) {}
