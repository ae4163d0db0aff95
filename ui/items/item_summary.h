// The Item Summary dialog DLG_ItemSummary and its item-number sub-dialog
// DLG_GenerateItemNums: the enable states and labels that follow the mode
// and the list's selection, the item list text as the dialog's check boxes
// shape it, and opening the sub-dialog. The dialog itself opens through
// items__open_dlg (app/feature_windows.h, where its callers find it); its
// handlers are methods of KendavorFrame.
#pragma once

#include <string>
#include <vector>

class KendavorFrame;
class wxWindow;
struct frame_info;
struct session_info;
struct vector;

// End codes of DLG_ItemSummary besides OK and Cancel.
enum {
    ITEM_SUMMARY_EDIT_GROUP = -31977,  // the row's group in the Item Creator
    ITEM_SUMMARY_REVIEW = -31976       // the row's group in the Review window
};

// The six "Copy Columns" check boxes and the configuration keys that keep
// them, in the order of items_copy_options.
extern const char* const ITEMS_COPY_BOXES[6];
extern const char* const ITEMS_COPY_KEYS[6];

// Labels and enable states that depend on temporary measuring: the Review
// button (it clears the temporary measurements in that mode), the combine,
// sort, copy-column and zero-filter controls, and Copy Quantity List
// (enabled while there are rows).
void items__update_controls(session_info* s, bool temporary, wxWindow* dialog);

// Enable states that depend on the list's selection: Copy Single, Edit
// Measurement and Review, then the combine, sort and copy-column controls.
void items__update_copy_options(session_info* s, vector* v, wxWindow* dialog);

// The item list text for the clipboard or the file (items_text.h) from the
// rows and the dialog's copy check boxes and selection. With rows, first
// stores the six copy options in the configuration; empty, storing
// nothing, without rows or configuration.
std::string items__list_text(session_info* s, frame_info* f, vector* v, wxWindow* dialog);

// The list indices of the rows selected in the dialog's list, in list
// order (only those that index the session's rows).
std::vector<long> items__selected_rows(const session_info* s, wxWindow* dialog);

// The state of the check box `name` of the dialog; false when missing.
bool items__checked(wxWindow* dialog, const char* name);

// Lists the descriptions without item numbers and shows DLG_GenerateItemNums
// over the Item Summary with the account's generator.
void gen_item_nums__open_dlg(KendavorFrame* frame);

// The sub-dialog's "Next Item #: " sample and the enable state of Proceed.
void gen_item_nums__sample(KendavorFrame* frame);
