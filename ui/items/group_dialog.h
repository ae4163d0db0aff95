// The windows of the Item Creator that set a group's variables, review its
// measurements on the sheet, record the completion of its items and hold
// the account's item options: DLG_Vars (group_vars_dlg.cpp), WIN_Review
// (group_review.cpp), DLG_ItemStatus (item_status_dlg.cpp) and
// DLG_ItemCreatorOptions (group_options_dlg.cpp). Their rules without a
// window are in group_dialog_rules.h.
//
// The entry points the shell and the other windows call are declared where
// those callers include them: group_vars__open_dlg and item_status__open_dlg
// in app/feature_windows.h, group_review__close_if_open in
// app/tool_windows.h, group_review__save_position in
// app/window_position_savers.h, group_review__open here.
#pragma once

class KendavorFrame;
class wxWindow;
struct group_variable;
struct vector;

// Opens the Review window on the current group; closing it reopens the
// Item Creator (`return_to` 1), the Item Summary (2) or nothing (0).
void group_review__open(KendavorFrame* frame, int return_to);

// Fills the Review window for the current group: its place among the
// sheet's groups, summary, work type and items. Nothing changes without a
// current group, phase or store.
void group_review__show(KendavorFrame* frame);

// Hides the Review window, leaves review mode, redraws and reopens the
// window `review_return_to` names.
void group_review__close(KendavorFrame* frame);

// Pops up over `parent` the value texts already given to `variable`'s name
// in the current phase and copies the chosen one (at most 19 characters)
// into `out` of `size` bytes. False when nothing is offered or chosen.
bool group_vars__recent_menu(vector* v, const group_variable* variable, char* out, int size,
                             wxWindow* parent);

// Item Status: fills the dialog's list with the items of the chosen shapes
// (the multiple selection when it holds shapes, else the context shape)
// and disables the two Save buttons; a single row is selected.
void item_status__fill_list(vector* v, wxWindow* dialog);

// The percent typed in `status_percent`, 0 to 100; -1 when not valid.
int item_status__read_percent(wxWindow* dialog);

// Enables both Save buttons while a row is selected and the percent is valid.
void item_status__update_buttons(wxWindow* dialog);

// Writes the percent into the chosen shapes' shares of the selected rows'
// items. False (writes before the failing one stay) when a share cannot be
// written, the percent is not valid or the context group is gone.
bool item_status__apply(vector* v, wxWindow* dialog);
