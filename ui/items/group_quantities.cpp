// The summed quantities of the Item Creator and the rows of a
// quantity-items list (the Item Creator's and the Review window's).
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "measure/model/meas_modify_store.h"
#include "ui/items/group_dlg.h"
#include "ui/items/group_rules.h"
#include "ui/items/item_controls.h"

#include <wx/listctrl.h>
#include <wx/stattext.h>

// Moves computed texts into controls: group_dlg__raw_texts and group_dlg__item_rows do the
// calculating and formatting, and the code here places the results. The totals go to five labels
// paired by position with the texts, and a label the dialog lacks is skipped. The item list is
// emptied and rebuilt on each call, with its selection carried over where possible.
void set_raw_quantities(const char* log_path, bool view_only, const raw_used* totals,
                        wxWindow* dialog)
{
    report__log(log_path, __FILE__, __LINE__, REPORT_DETAIL, "set_raw_quantities", nullptr);
    static const char* const names[5] = {"txt_area", "txt_length", "txt_count", "txt_area_count",
                                         "txt_length_count"};
    group_dlg_raw_text texts[5];
    group_dlg__raw_texts(totals, view_only, texts);
    for (int k = 0; k < 5; k++) {
        auto* text = ui_control<wxStaticText>(dialog, names[k]);
        if (!text)
            continue;
        text->SetForegroundColour(wxColour(texts[k].color.r, texts[k].color.g, texts[k].color.b));
        text->SetLabel(wxString::FromUTF8(texts[k].text.c_str()));
    }
}

int group_dlg_fill_item_list(session_info* s, vector* v, wxListCtrl* list)
{
    if (!list)
        return -1;
    // Selection and row count are read first because DeleteAllItems discards both.
    const long selected = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    const int old_count = list->GetItemCount();
    list->DeleteAllItems();
    if (!meas_modify__current_store(v))
        return -1;
    std::vector<group_dlg_item_row> rows = group_dlg__item_rows(s, v);
    for (size_t r = 0; r < rows.size(); r++) {
        const group_dlg_item_row& row = rows[r];
        long at = list->InsertItem((long)r, wxString::FromUTF8(row.item_num.c_str()));
        list->SetItem(at, 1, wxString::FromUTF8(row.description.c_str()));
        list->SetItem(at, 2, wxString::FromUTF8(row.quantity.c_str()));
        list->SetItem(at, 3, wxString::FromUTF8(row.labor.c_str()));
        list->SetItem(at, 4, wxString::FromUTF8(row.completion.c_str()));
        // The row keeps its own data value, so a reader of the selection need not rely on the
        // row's position.
        list->SetItemData(at, row.data);
    }
    // An equal row count is taken as the same list: row 2 of 5 is selected again if 5 rows return,
    // but not if 4 do. The old row number is returned in both cases.
    if (selected >= 0 && list->GetItemCount() == old_count)
        list->SetItemState(selected, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    return (int)selected;
}
