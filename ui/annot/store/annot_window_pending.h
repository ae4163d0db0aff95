// What the annotation core calls of the annotation window (ui/annot
// defines it; the core's tests count the calls in
// `annot_window_pending_calls` through their double), and the stand-in of
// the link preview's picture, whose least behaviour is here: no picture.
#pragma once

#include "core/records/geom_types.h"

class wxWindow;
class wxImage;
struct frame_info;
struct session_info;
struct vector;
struct view;
struct ref_url;

struct annot_window_pending_record {
    int after_actions_reads;   // annot_after_actions_read
    int label_nexts;           // annot_label_next
    int gos;                   // annot_go
    int edit_states;           // annot_edit_state
    int tool_setups;           // vector_annot__setup_for_tool
    int controls_enables;      // annot_controls_enable with on = 1
    int after_actions;         // annot_after_actions
    int web_menus;             // annot_web_link_menu
    int web_menu_urls;         // addresses handed to the last web menu
    int gotos;                 // volume__goto_link (the tests' recording double)
    int goto_volume;           // its last volume id
    int goto_sheet;            // its last sheet id
    int previews;              // annot_link_preview_image
    int preview_sheet;         // the sheet id it was asked for
    int symbol_updates;        // annot_symbol_controls_update
    int symbol_id;             // its last symbol id
};
annot_window_pending_record& annot_window_pending_calls();

// Copies the window's "Add Link" and "Auto-Repeat" into the session.
// Least: the session's switches stay as they are.
void annot_after_actions_read(session_info* s, vector* v, wxWindow* window);
// Puts the next auto-increment label into the window. Least: counts the
// annotation in progress's title up when auto-increment is on.
void annot_label_next(vector* v, wxWindow* window);
// The Go step: prepares the next annotation of the chosen type and enters
// drawing. Least: drawing on with a fresh annotation of the same kind on
// the shown sheet.
void annot_go(session_info* s, frame_info* f, view* w, vector* v, wxWindow* window);
// Arranges the window for a drawn or opened annotation; for a text box
// starts the typing. Least: the typing start for a text box.
void annot_edit_state(session_info* s, frame_info* f, view* w, vector* v, wxWindow* window);
// Sets the window's controls for the type of the annotation in progress.
void vector_annot__setup_for_tool(session_info* s, frame_info* f, view* w, vector* v,
                                  wxWindow* window);
// Makes symbol `symbol_id` (called `name`) the stamp of the annotation
// being prepared and shows it in the window's symbol controls. Least: the
// call and the id are recorded.
void annot_symbol_controls_update(session_info* s, frame_info* f, view* w, vector* v,
                                  int symbol_id, const char* name, int flag, wxWindow* window);
// Returns the window to choosing (on = 1) or switches it to drawing.
void annot_controls_enable(session_info* s, frame_info* f, view* w, vector* v, int on,
                           wxWindow* window);
// Runs the after actions of a new annotation just saved (Add Link,
// Auto-Repeat).
void annot_after_actions(session_info* s, frame_info* f, vector* v);
// Closes the annotation window when it is open (the shell's, for now).
void annot_close(session_info* s, frame_info* f, view* w, vector* v, wxWindow* window);
// Opens one address at once or offers a choice of several.
void annot_web_link_menu(session_info* s, frame_info* f, const ref_url* urls, int count,
                         wxWindow* window);
// The picture of sheet `sheet_index` of the frame's tmp_volumes[volume_index]
// fitted into width x height with a bevelled frame, or null; its size goes
// to *out_w, *out_h. The caller frees it with annot_link_preview_free.
// Least: none.
wxImage* annot_link_preview_image(session_info* s, frame_info* f, view* w, vector* v,
                                  int volume_index, int sheet_index, int width, int height,
                                  int* out_w, int* out_h, wxWindow* window);
// Frees a picture of annot_link_preview_image; null is ignored.
void annot_link_preview_free(wxImage* image);
// Shows (on) and ends the busy cursor over the canvas.
void annot_busy(frame_info* f, bool on);
