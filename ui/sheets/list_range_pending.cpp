// Stand-in of the arranging lists' block-selection helpers (see
// list_range_pending.h).
#include "ui/sheets/list_range_pending.h"

#include <algorithm>

#include <wx/listctrl.h>

// Reduces a list's selection to its lowest and highest rows plus the focused one, and puts such a
// block back once it has been checked against the rows the list has now.
void list_selection_range(wxGenericListCtrl* list, int* lowest, int* highest, int* focused)
{
    *lowest = *highest = *focused = -1;
    for (long row = 0; list && row < list->GetItemCount(); row++) {
        const long state = list->GetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        if (state & wxLIST_STATE_SELECTED) {
            if (*lowest < 0)
                *lowest = (int)row;
            *highest = (int)row;
        }
        if (state & wxLIST_STATE_FOCUSED)
            *focused = (int)row;
    }
}

void list_reselect_range(int lowest, int highest, int focused, wxGenericListCtrl* list)
{
    // With nothing selected, lowest is -1 and the call ends here. So does a block that no longer
    // fits, e.g. highest 4 in a list of 4 rows.
    if (!list || lowest < 0 || focused < 0 || highest < lowest ||
        std::max(highest, focused) >= list->GetItemCount())
        return;
    for (int row = lowest; row <= highest; row++)
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->EnsureVisible(lowest);
    list->SetItemState(focused, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    list->SetFocus();
}
