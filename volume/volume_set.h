// Switching volumes: making a volume of the open project current (its
// sheet list in the frame, its measurement stores prepared), unloading it,
// following an annotation link to another volume and sheet, storing sheet
// rotations, renaming sheets and volumes, and finding the nearest sheet
// with marks. The Peek window uses the same operations on its own records.
// GUI thread only.
#pragma once

struct frame_info;
struct session_info;
struct vector;
struct view;
class wxFrame;
class wxWindow;

// Makes entry `n` of the frame's volume table current (filling the table
// first when it is missing). A different volume unloads the current one
// first and becomes the volume a volume list selects (`list_volume_id`);
// the same one only takes its sheet list again and prepares its stores
// again. Without `keep_table` the table is freed afterwards. 1, or 0
// after "Failed to load sheet." (or a failed document fetch).
int volume__set(session_info* session, frame_info* frame, view* v, vector* vec, int n,
                int keep_table, wxFrame* main_frame, wxWindow* parent);

// Ends measuring (not for the Peek window's records, `peek`), closes and
// saves the volume's measurement stores, closes the sheet image and
// empties the frame's volume fields (volume_id -1).
void volume_aux__unload_volume(session_info* session, frame_info* frame, view* v, vector* vec,
                               int peek);

// Makes volume `volume_id` and its sheet `sheet_id` current (server, local
// and file-server projects). 0 with "The linked volume and sheet have been
// deleted." or "The linked sheet has been deleted." when one is gone, or
// when the lists cannot be had; else the result of volume__set.
int volume__goto_link(session_info* session, frame_info* frame, view* v, vector* vec,
                      int volume_id, int sheet_id, wxFrame* main_frame, wxWindow* parent);

// Stores `rotation` (quarter turns) for the shown sheet, or with
// `following` for every following sheet (`step_choice` 0) or every second
// one (1). 1 when stored (or nothing was to be stored), 0 on failure.
int volume_store_rotate_flag(session_info* session, frame_info* frame, view* v, int rotation,
                             int following, int step_choice, wxWindow* parent);

// The stored rotation of a local project's sheets: the shown sheet (step 0)
// or the sheets `step`, 2 x `step` ... after it. 1, or 0 when the list,
// the index or the archive's editing copy is missing (nothing changed).
int volume_aux__rotate_local_sheets(session_info* session, frame_info* frame, view* v,
                                    int rotation, int step);
// Renames volume `volume_index` (at most 399 characters) or sheet
// `sheet_index` of it (at most 200) in the local store. 1, or 0 for an
// index outside the list or a missing editing copy (nothing changed).
int volume_aux__rename_local_volume(session_info* session, int volume_index, const char* name);
int volume_aux__rename_local_sheet(session_info* session, int volume_index, int sheet_index,
                                   const char* name);
// Renames the volumes at `indexes` to `names` (`count` of each) in one
// edit of the local store. 1, or 0 with nothing changed when an index is
// outside the list or the editing copy is missing.
int volume_aux__rename_local_volumes(session_info* session, int count, const int* indexes,
                                     const char* const* names);

// The name of sheet `sheet_index` into `out`: of the frame's pending sheets
// for a server project, of the local store for local and file-server
// projects; "" otherwise.
void volume__sheet_name(session_info* session, frame_info* frame, int volume_index,
                        int sheet_index, char* out, int out_size);
// Renames a sheet from a dialog (the name bounded and cleaned). 1 when the
// server or the store took a changed name; 0 for an unchanged name, other
// project kinds, or a failure.
int volume__rename_sheet(session_info* session, frame_info* frame, int volume_index,
                         int sheet_index, const char* name, wxWindow* parent);
// Saves the name typed for the shown sheet `sheet_index` (cleaned in
// place in `name`). 0 when empty or not stored; 1 otherwise.
int volume_turbo__save_sheet_name(session_info* session, frame_info* frame, char* name,
                                  int name_size, const char* old_name, int sheet_index,
                                  wxWindow* parent);

// The nearest sheet before (`backward`) or after the shown one whose marks
// in the shown phase are set (any marks with `any_marks`, else
// measurements only), after saving and renewing the marks; -1 when none.
int volume__adjacent_marked_sheet(session_info* session, frame_info* frame, view* v, vector* vec,
                                  int save, int backward, int any_marks);
