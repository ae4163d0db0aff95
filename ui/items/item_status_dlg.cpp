// The Item Status dialog (DLG_ItemStatus): how far the work of the shape
// under the context menu, or of the shapes of the multiple selection, has
// progressed for each item of its group. The picked percent is written into
// the chosen shapes' shares of the picked items; the group's items are then
// recalculated and their completion shows in every "Comp." column.
//
// With several shapes only 0 and 100 percent may be set: a fraction of
// each of several shapes would be a guess about which parts were done.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/wx/util_wx_controls.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "imaging/view_refresh.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_select.h"
#include "measure/model/meas_export_shape_items.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_share.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"
#include "ui/items/group_dialog.h"
#include "ui/items/group_dialog_rules.h"
#include "ui/items/item_controls.h"

#include <cstdlib>
#include <vector>

#include <wx/dialog.h>
#include <wx/listctrl.h>

namespace {

// Shows the items of one group in a list and writes a typed or preset percent into the chosen
// shapes' shares of the selected items. The shapes come from the multiple selection when it holds
// any, else from the context menu's target in the vector. Opening fills the controls and list, the
// selection and text handlers keep the Save buttons in step, and saving goes through
// item_status__apply to the current store. The dialog object is reused between openings, so its
// controls are set again before it is shown. Closing it clears the multiple selection.
void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

wxGenericListCtrl* status_list(wxWindow* dialog)
{
    return ui_control<wxGenericListCtrl>(dialog, "status_item_list");
}

// The multiple selection is what the dialog acts on when it holds shapes.
bool selection_in_use(const vector* v)
{
    // Both tests are needed: a group index may be set while no shape is chosen, and then the shape
    // under the context menu counts.
    return v->select_group_index != -1 && v->select_count != 0;
}

// The rows of the list: the group's items with their quantities for the
// chosen shapes and each item's completion over the whole group.
std::vector<measure_item> chosen_items(const vector* v)
{
    std::vector<measure_item> rows;
    const vector_saved* store = meas_modify__current_store(v);
    if (!store)
        return rows;
    int count = 0;
    if (selection_in_use(v)) {
        // Both sources return an array that is released with free here, and the rows are copied
        // out first. A null array gives no rows, and free accepts null.
        measure_item* items = vector_select__selected_items(v, &count);
        for (int i = 0; items && i < count; i++)
            rows.push_back(items[i]);
        free(items);
    } else {
        shape_item* items = meas_export__shape_items(store, v->context_measure, v->context_shape,
                                                     v->context_hit_value_1, &count);
        for (int i = 0; items && i < count; i++)
            rows.push_back(items[i].item);
        free(items);
    }
    return rows;
}

void end_dialog(KendavorFrame* frame, int code)
{
    wxDialog* dialog = frame->DLG_ItemStatus;
    // EndModal is valid only while the dialog runs modally, so a missing dialog or one that has
    // already ended is left alone.
    if (dialog && dialog->IsModal())
        dialog->EndModal(code);
}

void set_percent(KendavorFrame* frame, const char* text)
{
    trace(&frame->session_info, __LINE__, "OnItemStatus_Comp");
    // As typed: the text-changed handler updates the Save buttons.
    item_set_text(frame->DLG_ItemStatus, "status_percent", text);
}

} // namespace

int item_status__read_percent(wxWindow* dialog)
{
    return item_status__parse_percent(item_text(dialog, "status_percent").c_str());
}

void item_status__update_buttons(wxWindow* dialog)
{
    wxGenericListCtrl* list = status_list(dialog);
    // Saving needs at least one selected row and a percent that parses; -1 is the parser's answer
    // for text it rejects, while 0 is a valid percent.
    const bool ready = list && list->GetSelectedItemCount() > 0 &&
                       item_status__read_percent(dialog) != -1;
    item_enable(dialog, "status_save", ready);
    item_enable(dialog, "status_save_close", ready);
}

void item_status__fill_list(vector* v, wxWindow* dialog)
{
    wxGenericListCtrl* list = status_list(dialog);
    if (!list || !meas_modify__current_store(v))
        return;
    const std::vector<measure_item> rows = chosen_items(v);
    // Clearing the list drops the selection, so Save must not stay enabled. With two or more rows
    // the buttons remain off until a row is selected again.
    item_enable(dialog, "status_save", false);
    item_enable(dialog, "status_save_close", false);
    list->DeleteAllItems();
    for (const measure_item& item : rows) {
        const long at = list->InsertItem(list->GetItemCount(), wxString::FromUTF8(item.item_num));
        list->SetItem(at, 1, wxString::FromUTF8(item.expanded_description));
        list->SetItem(at, 2, wxString::FromUTF8(item.quantity) + " " +
                                 wxString::FromUTF8(item.units));
        // An item with no stored completion shows "0%" instead of a lone percent sign.
        list->SetItem(at, 3, item.percent_done[0] ? wxString::FromUTF8(item.percent_done) + "%"
                                                  : wxString("0%"));
        // The row carries the item's id, which item_status__apply reads back; the shown texts play
        // no part in saving.
        list->SetItemData(at, item.item_id);
    }
    // A sole item leaves nothing to choose, so it is selected at once.
    if (list->GetItemCount() == 1)
        list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

// Sets the percent for each pairing of a selected row and a chosen shape: 2 rows and 3 shapes make
// 6 calls. It stops with false at the first call that fails, and the shares set before that are
// not rolled back. With no row selected it changes nothing and returns true.
bool item_status__apply(vector* v, wxWindow* dialog)
{
    const vector_saved* store = meas_modify__current_store(v);
    wxGenericListCtrl* list = status_list(dialog);
    const int percent = item_status__read_percent(dialog);
    if (!store || !list || percent == -1 || vector_saved__group_id(store, v->context_group) == -1)
        return false;
    for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        const int item_id = (int)list->GetItemData(row);
        if (!selection_in_use(v)) {
            if (!meas_modify__set_shape_share(v, item_id, percent, v->context_measure,
                                              v->context_shape))
                return false;
            continue;
        }
        for (int k = 0; k < v->select_count; k++)
            if (!meas_modify__set_shape_share(v, item_id, percent,
                                              v->select_pairs[k].measure_index,
                                              v->select_pairs[k].shape_start))
                return false;
    }
    return true;
}

void item_status__open_dlg(KendavorFrame* frame)
{
    if (!frame || !frame->DLG_ItemStatus.get())
        return;
    session_info* s = &frame->session_info;
    vector* v = &frame->vector;
    wxDialog* dialog = frame->DLG_ItemStatus;
    trace(s, __LINE__, "item_status__open_dlg");
    frame->m_modeless_close_all(false, true);
    trace(s, __LINE__, "calling vector__measure_off");
    vector__measure_off(s, &frame->frame_info, &frame->view, v, false, true);
    trace(s, __LINE__, "setting regen_needed");
    frame->view.regen_needed = 1;
    image__refresh(s, &frame->frame_info, &frame->view, nullptr, false);

    const vector_saved* store = meas_modify__current_store(v);
    measure_group group;
    // A valid context measure and group are required even when a multiple selection is in use.
    // Without them the dialog is not shown, though measuring is already off by then.
    if (v->context_measure == -1 || v->context_group == -1 || !store ||
        !vector_saved__get_group(store, v->context_group, &group))
        return;
    const bool work_type = group.work_type[0] != 0;
    item_show(dialog, "status_work_type_label", work_type);
    item_show(dialog, "status_work_type_text", work_type);
    if (work_type)
        item_set_label(dialog, "status_work_type_text", wxString::FromUTF8(group.work_type));
    // Three characters are enough for the longest percent, "100".
    item_set_max_length(dialog, "status_percent", 3);

    // Counts shapes, not measurements records: with 2 shapes chosen in a group whose measures hold
    // 3 and 5 shapes, the label reads 2 of 8.
    const int selected = selection_in_use(v) ? v->select_count : 1;
    int total = 0;
    for (int n = 0; n < vector_saved__measure_count(store); n++) {
        if (vector_saved__measure_group_id(store, n) != group.group_id)
            continue;
        // Starts zeroed because the free call below also runs when the copy failed.
        measure m{};
        if (vector_saved__get_measure_copy(store, n, &m))
            total += measure__shape_total(&m);
        vector_saved__free_measure_copy(&m);
    }
    item_set_label(dialog, "meas_portion",
                   wxString::Format(wxGetTranslation("%d of %d measurements in group selected."),
                                    selected, total));
    // The test is on the number of shapes, so a multiple selection of a single shape still allows
    // fractions. The 0 and 100 buttons are not named here and keep working for several shapes, as
    // they set the text directly.
    for (const char* name :
         {"comp_25", "comp_50", "comp_75", "comp_33", "comp_66", "status_percent"})
        item_enable(dialog, name, selected == 1);
    // The percent is in place before the fill selects a single row, so the
    // Save buttons follow this opening's "100", not the text a previous
    // opening left behind.
    item_set_text_quiet(dialog, "status_percent", "100");
    item_status__fill_list(v, dialog);
    // The fill switched both Save buttons off; this settles them from the final selection and
    // percent.
    item_status__update_buttons(dialog);
    util_wx_fit_xrc_bitmap(1, "ID_close_itemstatus", dialog);
    dialog->Layout();
    dialog->Fit();
    dialog->CentreOnParent(wxBOTH);
    dialog->ShowWindowModal();
}

void KendavorFrame::OnItemStatus_ListSelected(wxListEvent&)
{
    item_status__update_buttons(DLG_ItemStatus);
}

void KendavorFrame::OnItemStatus_PercentChanged(wxCommandEvent&)
{
    item_status__update_buttons(DLG_ItemStatus);
}

// The preset buttons only put a number in the percent field; no share changes until one of the
// Save buttons is used.
void KendavorFrame::OnItemStatus_Comp0(wxCommandEvent&) { set_percent(this, "0"); }
void KendavorFrame::OnItemStatus_Comp100(wxCommandEvent&) { set_percent(this, "100"); }
void KendavorFrame::OnItemStatus_Comp25(wxCommandEvent&) { set_percent(this, "25"); }
void KendavorFrame::OnItemStatus_Comp50(wxCommandEvent&) { set_percent(this, "50"); }
void KendavorFrame::OnItemStatus_Comp75(wxCommandEvent&) { set_percent(this, "75"); }
void KendavorFrame::OnItemStatus_Comp33(wxCommandEvent&) { set_percent(this, "33"); }
void KendavorFrame::OnItemStatus_Comp66(wxCommandEvent&) { set_percent(this, "66"); }

void KendavorFrame::OnItemStatus_SelectAll(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemStatus_SelectAll");
    if (wxGenericListCtrl* list = status_list(DLG_ItemStatus))
        for (long row = 0; row < list->GetItemCount(); row++)
            list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void KendavorFrame::OnItemStatus_DeselectAll(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemStatus_DeselectAll");
    util_wx_list_deselect_all(status_list(DLG_ItemStatus));
}

// The list is filled again even when applying failed, so it shows what the store now holds,
// including shares written before a failure.
void KendavorFrame::OnItemStatus_Save(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemStatus_Save");
    if (meas_modify__current_store(&vector))
        item_status__apply(&vector, DLG_ItemStatus);
    item_status__fill_list(&vector, DLG_ItemStatus);
}

void KendavorFrame::OnItemStatus_SaveClose(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemStatus_SaveClose");
    // The dialog closes only after a full success; on failure it stays open with the selection and
    // percent as they were. The end code is the same as for Close, since OnItemStatus_ModalClose
    // does not look at it.
    if (meas_modify__current_store(&vector) && item_status__apply(&vector, DLG_ItemStatus))
        end_dialog(this, wxID_CANCEL);
}

void KendavorFrame::OnItemStatus_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemStatus_Close");
    end_dialog(this, wxID_CANCEL);
}

void KendavorFrame::OnItemStatus_ModalClose(wxWindowModalDialogEvent&)
{
    trace(&session_info, __LINE__, "OnItemStatus_ModalClose");
    if (!session_info.running_marker[0])
        return;
    // Tests the group index alone, unlike selection_in_use, so a selection that has a group but no
    // shapes is cleared too.
    if (vector.select_group_index != -1)
        vector_select__clear(&session_info, &frame_info, &view, &vector);
}
