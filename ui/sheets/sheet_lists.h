// The volume and sheet lists of every chooser of a volume or a sheet: the
// Select Sheet dialog, the Peek window's chooser and the volume dialogs.
// The fillers take the records they work on, so the Peek window passes its
// own frame_info and vector. GUI thread only.
#pragma once

struct session_info;
struct frame_info;
struct view;
struct vector;
class wxListCtrl;
class wxGenericListCtrl;
class wxWindow;

// Fills `list` (two or three columns: mark, name, sheet count) with the
// open project's volumes, copied into frame_info's tmp_volumes; skips PDF
// documents with `skip_documents`. *selected (-1 at entry) receives the
// table index of the row selected for `list_volume_id`, or 0 when the
// table holds one volume. False, with the list empty, when no project is
// open, the columns are wrong, or the volumes cannot be had (the failing
// call has told the user).
bool m_load_volume_list(session_info* s, frame_info* f, view* v, vector* vec, int skip_documents,
                        int* selected, wxListCtrl* list, wxWindow* parent);

// Fills `list` with the sheets of tmp_volumes[volume_index] (-1: empties
// it): marks, one row per phase while the project has several, the filter
// and the with-measurements switch of `f`. `peek_layout` 1 for the Peek
// chooser. Sets the label `sheets_name` of `dialog` and the name column's
// heading; `parent` receives the loaders' messages.
void m_fill_sheet_list(session_info* s, frame_info* f, vector* vec, int volume_index,
                       int peek_layout, wxListCtrl* list, wxWindow* dialog, wxWindow* parent);

// The first selected row of `dialog`'s ID_volumes_list, -1 when none.
int selected_volume_row(wxWindow* dialog);
// The sheet index of the first selected row of `dialog`'s ID_sheets_list
// (through the row table while there is one); -1 when none is selected.
int selected_sheet_index(const frame_info* f, wxWindow* dialog);
// The phase of that row; 0 without a selected row or a row table.
int selected_sheet_phase(const frame_info* f, wxWindow* dialog);

// The row of `sheets` (listing tmp_volumes[volume_index]) that holds the
// sheet `v` shows, in `phase` or in a row for no phase; -1 when none.
long sheet_list__shown_row(const session_info* s, const frame_info* f, const view* v, int phase,
                           int volume_index, wxListCtrl* sheets);

// Selects `row` of `list` (with the focus when `focus`) when it exists.
void list_select_row(int row, wxListCtrl* list, bool focus);
// Scrolls `list` so that `row` is visible when it exists.
void list_ensure_visible_row(wxListCtrl* list, int row);
// Scrolls so that the row ten below `row`, or the last row, is visible.
void list_ensure_visible(wxGenericListCtrl* list, int row);
