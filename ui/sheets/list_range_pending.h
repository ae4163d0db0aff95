// Stand-in of the block-selection helpers of the arranging lists, which
// the Arrange Volumes dialog's module owns; the Arrange Sheets dialog needs
// them working, so this stand-in holds their whole (small) behaviour until
// that module lands and this file is deleted.
#pragma once

class wxGenericListCtrl;

// The lowest and highest selected rows and the last focused row of `list`
// (-1 each when none; highest -1 too when nothing is selected).
void list_selection_range(wxGenericListCtrl* list, int* lowest, int* highest, int* focused);
// Selects rows lowest..highest, scrolls lowest into view, focuses row
// `focused` and the list; nothing when the range is not rows of the list.
void list_reselect_range(int lowest, int highest, int focused, wxGenericListCtrl* list);
