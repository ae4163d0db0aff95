// What the annotation core calls of the annotation window. ui/annot
// defines it; the core's tests link a counting double in its place
// (tests/support/annot_window_double.h).
#pragma once

#include "core/records/geom_types.h"

class wxWindow;
class wxImage;
struct frame_info;
struct session_info;
struct vector;
struct view;
struct ref_url;
struct sheet_record;


// Copies the window's "Add Link" and "Auto-Repeat" into the session.
void annot_after_actions_read(session_info* s, vector* v, wxWindow* window);
// Puts the next auto-increment label into the window.
void annot_label_next(vector* v, wxWindow* window);
// The Go step: prepares the next annotation of the chosen type and enters
// drawing.
void annot_go(session_info* s, frame_info* f, view* w, vector* v, wxWindow* window);
// Arranges the window for a drawn or opened annotation; for a text box
// starts the typing.
void annot_edit_state(session_info* s, frame_info* f, view* w, vector* v, wxWindow* window);
// Sets the window's controls for the type of the annotation in progress.
void vector_annot__setup_for_tool(session_info* s, frame_info* f, view* w, vector* v,
                                  wxWindow* window);
// Makes symbol `symbol_id` (called `name`) the stamp of the annotation
// being prepared and shows it in the window's symbol controls.
void annot_symbol_controls_update(session_info* s, frame_info* f, view* w, vector* v,
                                  int symbol_id, const char* name, int flag, wxWindow* window);
// Returns the window to choosing (on = 1) or switches it to drawing.
void annot_controls_enable(session_info* s, frame_info* f, view* w, vector* v, int on,
                           wxWindow* window);
// Runs the after actions of a new annotation just saved (Add Link,
// Auto-Repeat).
void annot_after_actions(session_info* s, frame_info* f, vector* v);
// Closes the annotation window when it is open.
void annot_close(session_info* s, frame_info* f, view* w, vector* v, wxWindow* window);
// Opens one address at once or offers a choice of several under the
// list's title (`title`, UTF-8, may be empty).
void annot_web_link_menu(session_info* s, frame_info* f, const ref_url* urls, int count,
                         const char* title, wxWindow* window);
// The picture of sheet `sheet_index` of `sheets` (the sheet list of the
// frame's tmp_volumes[volume_index]) fitted into width x height with a
// bevelled frame, or null when the sheet cannot be drawn; its size goes to
// *out_w, *out_h. The caller frees it with annot_link_preview_free.
wxImage* annot_link_preview_image(session_info* s, frame_info* f, view* w, vector* v,
                                  int volume_index, sheet_record* sheets, int sheet_count,
                                  int sheet_index, int width, int height, int* out_w, int* out_h,
                                  wxWindow* window);
// Frees a picture of annot_link_preview_image; null is ignored.
void annot_link_preview_free(wxImage* image);
// Shows (on) and ends the busy cursor over the canvas.
void annot_busy(frame_info* f, bool on);
