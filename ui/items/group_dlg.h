// The Item Creator dialog (DLG_ItemCreator): the groups of the current
// sheet, the current group's attributes, summed quantities and items, and
// the buttons that lead to every other window of the item cycle.
//
// Opening (m_run_item_creator_dlg, declared with the shell's entry points
// in app/feature_windows.h) and closing live in group_open.cpp; the refresh
// in group_setup.cpp; the summed quantities and item list in
// group_quantities.cpp; the handlers of the controls in group_commands.cpp
// and group_attributes.cpp. The rules without a window are group_rules.h.
#pragma once

#include <string>
#include <vector>

class KendavorFrame;
class wxListCtrl;
class wxWindow;
struct frame_info;
struct raw_used;
struct session_info;
struct vector;
struct view;

// End codes of the Item Creator (5100 All Items and 5101 close are the
// toolkit's OK and cancel codes).
enum {
    ITEM_CREATOR_MEASURE = -31817,
    ITEM_CREATOR_MINI_CREATOR = -31956,
    ITEM_CREATOR_REVIEW = -31976,
    ITEM_CREATOR_EDIT_ITEM = -31876,
    ITEM_CREATOR_VARS = -31860,
    ITEM_CREATOR_CREATE_ITEM = -31859,
    ITEM_CREATOR_SYMBOL = -31848,
    ITEM_CREATOR_LIBRARY = -31847
};

// The field kinds of group_dlg_apply_field.
enum { GROUP_FIELD_LOCATION = 1, GROUP_FIELD_WORK_TYPE = 2, GROUP_FIELD_STYLE = 3 };

// Refreshes the dialog from the records; with `refill_list` also the group
// list and the sheet-issues button. Nothing without a current phase or
// store.
void setup_group_dlg(session_info* s, frame_info* f, view* w, vector* v, bool refill_list,
                     wxWindow* dialog);

// Shows the Areas Measured and Lines Measured rows with the account's count
// option, hides them without it.
void group_dlg_show_count_rows(session_info* s, wxWindow* dialog);

// Fits the bitmaps of the dialog's six bitmap buttons to their controls.
void group_dlg_fit_bitmaps(wxWindow* dialog);

// In basic mode the inputs the dialog greys say why in their tips; outside
// it they carry their own. Called after every change of enable states.
void group_dlg_basic_mode_tips(const session_info* s, wxWindow* dialog);

// Fills the session's raw totals record from the current group: its sums
// (left as they were when the group index is out of range) and the raw
// kinds its items use.
void group_dlg_fill_raw_totals(session_info* s, vector* v);

// Writes the five summed quantities of `totals` with their colours.
void set_raw_quantities(const char* log_path, bool view_only, const raw_used* totals,
                        wxWindow* dialog);

// Rebuilds the rows of a quantity-items list (the Item Creator's or the
// Review window's); the row selected before is selected again when the
// number of rows did not change. The position selected before the call;
// -1 when none or without a current phase or store.
int group_dlg_fill_item_list(session_info* s, vector* v, wxListCtrl* list);

// Reads the attribute fields of the dialog into the current group and
// writes it back (kind 1 location, 2 work type, 3 colour and line width).
// Nothing while view-only, without a current group or phase.
void group_dlg_apply_field(session_info* s, frame_info* f, view* w, vector* v, int kind,
                           wxWindow* dialog);

// The entries of the location (or work type) menu: "<blank>" first, then
// each different non-empty location (work type) of the groups of the shown
// phase on every sheet, in store order. Only "<blank>" when none is used.
std::vector<std::string> group_dlg_menu_entries(const vector* v, bool locations);

// Pops up the location menu at the mouse pointer over `parent`; true with
// the chosen text (empty for "<blank>") in `*text`, false when nothing was
// chosen, no location is used yet or no phase is loaded.
bool group_dlg_location_menu(vector* v, wxWindow* parent, std::string* text);

// The same for the work types.
bool group_dlg_work_type_menu(vector* v, wxWindow* parent, std::string* text);

// The Item Creator dialog of the frame; null before the windows are loaded.
wxWindow* group_dlg_window(KendavorFrame* frame);
