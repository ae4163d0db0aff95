// The volume and sheet lists of the link and compare dialogs: the project's
// volumes, the sheets of the chosen volume with their marks, the filter,
// and the preview of the chosen sheet. Both dialogs share the sheet table
// and the filter, which each opening clears.
#pragma once

#include "core/records/geom_types.h"

#include <string>

class KendavorFrame;
class wxListCtrl;
class wxStaticBitmap;
class wxWindow;
struct frame_info;
struct session_info;
struct sheet_record;
struct vector;
struct view;

// The sheet choosers' volume list (defined with the sheet windows; the same
// declaration as ui/sheets/sheet_lists.h).
bool m_load_volume_list(session_info* s, frame_info* f, view* v, vector* vec, int skip_documents,
                        int* selected, wxListCtrl* list, wxWindow* parent);

// The sheet table of the volume listed last and the filter of the lists.
struct sheet_choice {
    sheet_record* sheets = nullptr; // owned
    int count = 0;
    int volume_index = -1;          // index in tmp_volumes of the listed volume, -1 none
    std::string filter;             // UTF-8, at most 40 bytes
    bool with_marks = false;
    bool filling = false;           // rows are being selected by code: ignore their events
};
sheet_choice& sheet_choice_state();

// Frees the sheet table and forgets the volume.
void sheet_choice_forget();

// Fills `list` with the project's volumes (plan volumes only with
// `plans_only`), selecting the loaded one. The table index of the selected
// row, -1 when none; -2 when the list could not be built.
int sheet_choice_load_volumes(KendavorFrame* frame, wxListCtrl* list, bool plans_only,
                              wxWindow* parent);

// Fills `list` with the sheets of volume `volume_index` (empties it for -1),
// the current sheet of the loaded volume followed by `current_suffix`.
void sheet_choice_fill(KendavorFrame* frame, int volume_index, wxListCtrl* list,
                       const std::string& current_suffix, wxWindow* parent);

// The item data of the selected row of `list`, -1 without one.
long sheet_choice_selected_data(wxListCtrl* list);
// Selects (and shows) the row of `list` carrying `data`; false when none.
bool sheet_choice_select_data(wxListCtrl* list, long data);
// Selects no row of `list`.
void sheet_choice_select_none(wxListCtrl* list);

// Whether sheet `sheet_index` of volume `volume_index` is the sheet on view.
bool sheet_choice_is_current(KendavorFrame* frame, int volume_index, int sheet_index);

// Puts a plain grey (94, 94, 94) picture of `size` into `preview`.
void sheet_choice_grey(wxStaticBitmap* preview, geom_point size);

// Puts the preview of sheet `sheet_index` of the listed table (volume
// `volume_index`) at `size` into `preview`; false when it could not be made.
bool sheet_choice_preview(KendavorFrame* frame, int volume_index, int sheet_index,
                          geom_point size, wxStaticBitmap* preview, wxWindow* parent);
