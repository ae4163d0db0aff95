// The counting annotation window of the core's tests (see the header).
#include "tests/support/annot_window_double.h"

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "ui/annot/store/annot_draw.h"
#include "ui/annot/store/annot_text.h"
#include "ui/annot/store/annot_textbox.h"

// Stands in for the annotation window by adding to counters in one shared record, which is made
// zeroed on first use and lasts for the whole program. Most calls do nothing more. Starting an
// annotation, advancing a label and entering the edit state also change the vector, through the
// store's own functions, so the core finds the state it goes on from.
annot_window_double_record& annot_window_double_calls()
{
    static annot_window_double_record calls{};
    return calls;
}

void annot_after_actions_read(session_info*, vector*, wxWindow*)
{
    annot_window_double_calls().after_actions_reads++;
}

void annot_label_next(vector* v, wxWindow*)
{
    annot_window_double_calls().label_nexts++;
    // The call is counted even when the vector is null or label_increment is off; the title then
    // stays as it was.
    if (v && v->label_increment) vector_annot_aux__next_label(v->annot.title, (int)sizeof v->annot.title);
}

void annot_go(session_info*, frame_info*, view* w, vector* v, wxWindow*)
{
    annot_window_double_calls().gos++;
    if (!v) return;
    // Clearing comes first, so the id, sheet, points and mode set below stand whatever it resets.
    // Without a view the sheet id becomes 0.
    vector_annot__clear_current(nullptr, w, v);
    v->annot.annot_id = -1;
    v->annot.sheet_id = w ? w->sheet_id : 0;
    v->anchor = v->rubber_end = geom_point{-1, -1};
    v->annot_mode = 1;
}

void annot_edit_state(session_info* s, frame_info* f, view* w, vector* v, wxWindow*)
{
    annot_window_double_calls().edit_states++;
    // Only a text box starts typing here; other annotation types are just counted.
    if (v && v->annot.type == ANNOT_TEXTBOX) vector_annot__start_typing(s, f, w, v);
}

void vector_annot__setup_for_tool(session_info*, frame_info*, view*, vector*, wxWindow*)
{
    annot_window_double_calls().tool_setups++;
}

void annot_symbol_controls_update(session_info*, frame_info*, view*, vector*, int symbol_id,
                                  const char*, int, wxWindow*)
{
    annot_window_double_calls().symbol_updates++;
    annot_window_double_calls().symbol_id = symbol_id;
}

void annot_controls_enable(session_info*, frame_info*, view*, vector*, int on, wxWindow*)
{
    // Switching the controls off leaves no trace in the record.
    if (on) annot_window_double_calls().controls_enables++;
}

void annot_after_actions(session_info*, frame_info*, vector*)
{
    annot_window_double_calls().after_actions++;
}

void annot_web_link_menu(session_info*, frame_info*, const ref_url*, int count, const char*,
                         wxWindow*)
{
    annot_window_double_calls().web_menus++;
    annot_window_double_calls().web_menu_urls = count;
}

void annot_busy(frame_info*, bool) {}

// No picture: the sheet asked for is recorded.
wxImage* annot_link_preview_image(session_info*, frame_info*, view*, vector*, int,
                                  sheet_record* sheets, int sheet_count, int sheet_index, int,
                                  int, int* out_w, int* out_h, wxWindow*)
{
    annot_window_double_record& r = annot_window_double_calls();
    r.previews++;
    // An index outside the list, or a null list, records -1: with two sheets, index 1 gives that
    // sheet's id and index 2 gives -1.
    r.preview_sheet = sheets && sheet_index >= 0 && sheet_index < sheet_count
                          ? sheets[sheet_index].sheet_id
                          : -1;
    *out_w = *out_h = 0;
    return nullptr;
}

void annot_link_preview_free(wxImage*) {}
