// The Select Sheet dialog: opening it, refreshing it for a chosen volume,
// acting on its end code, and its external documents. The handlers are
// KendavorFrame methods (declared by the generated table).
#pragma once

struct session_info;
struct frame_info;
struct vector;
class KendavorFrame;
class wxFrame;
class wxWindow;

// End codes of the Select Sheet dialog besides OK (5100) and Cancel (5101).
enum select_sheet_end_code {
    ID_TURBO_EDIT = -31959,
    ID_NEW_VOLUME = -31893,
    ID_DELETE_VOLUME = -31890,
    ID_MERGE_VOLUMES = -31889,
    ID_VOLUMES_TO_NEW_PROJECT = -31888,
    ID_PEEK = -31887,
    ID_DOWNLOAD = -31885,
    ID_ARRANGE_VOLUMES = -31880,
    ID_IMPORT_SHEETS = -31877,
    ID_SHEET_OPTIONS = -31868,
    ID_EDIT_SHEET_ARRANGE = -31867,
    ID_DELETE_SHEETS = -31866,
    ID_EDIT_SHEET_SAVE = -31865,
    ID_DELETE_SPECS = -31855,
    ID_SELECT_CHECKIN = -31839,
    ID_SEPARATE_SHEETS = -31835
};

// Refreshes `dialog` (the Select Sheet dialog) after volume row `index` of
// frame_info's table was chosen (-1: none): its sheets, the buttons and the
// remembered volume.
void select_sheet__volume_selected(session_info* s, frame_info* f, vector* vec, int index,
                                   wxWindow* dialog);

// The external-document rule of an internet project's document volume: true
// when the selected volume went to another program (the dialog stays open),
// false when the caller shows it on the canvas.
bool volume_dialog__open_document_external(session_info* s, frame_info* f, wxFrame* main_frame,
                                           wxWindow* dialog);

// The end of the Select Sheet dialog with `code` (the dialog has closed).
void select_sheet__closed(KendavorFrame* frame, int code);
