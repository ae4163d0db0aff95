// The Item Creator's commands: choosing, starting and deleting groups, the
// default location and Apply, the Copy and Create Item buttons of the
// summed quantities, the quantity items list, the buttons that end the
// dialog with an end code (and the two context-menu commands that reach the
// same handlers), Default Prod. Rates, help and the sheet issues.
#include "app/browser_open.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/wx/util_wx_clipboard.h"
#include "imaging/view_refresh.h"
#include "measure/engine/vector_context_record.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_temporary.h"
#include "measure/model/annot_legend_refresh.h"
#include "measure/model/group_create.h"
#include "measure/model/group_current.h"
#include "measure/model/group_facts.h"
#include "measure/model/group_items.h"
#include "measure/model/group_library.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"
#include "ui/items/group_dialog.h"
#include "ui/items/group_dlg.h"
#include "ui/items/group_rules.h"
#include "ui/items/item_controls.h"

#include <cstring>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>

namespace {

// Handles the Item Creator's events, and two of its commands can also be reached while the dialog
// is not up. Handlers that change the current group or its data call into the measuring model
// first and then redraw the dialog through refresh. Those that lead to another window only end the
// modal dialog with a code, leaving the next step to whoever ran it. The handlers share the
// frame's session, view and vector records, above all vector.current_group_index. Measuring is
// switched off before a group is created, deleted or reviewed.
void trace(::session_info* s, int line, const char* text)
{
    report__log(s->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

// Ends the Item Creator with `code` while it is shown.
void end_dialog(KendavorFrame* frame, int code)
{
    // EndModal is only valid on a dialog running its own modal loop, so a missing or modeless
    // dialog makes this a no-op rather than an assertion.
    wxDialog* dialog = frame->DLG_ItemCreator;
    if (dialog && dialog->IsModal())
        dialog->EndModal(code);
}

// Pass `with_list` as true when groups were added, removed or edited, or when the current group
// moved without a click in the list. A click on a row, or new default rates, leaves the list as it
// stands and passes false.
void refresh(KendavorFrame* frame, bool with_list)
{
    setup_group_dlg(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector,
                    with_list, frame->DLG_ItemCreator);
}

// The Create Item buttons: the item limit, the raw kind of the new item,
// then end code -31859. Without a current group (temporary measuring) there
// is no group whose items could reach the limit.
void create_item(KendavorFrame* frame, int raw_kind)
{
    ::session_info* s = &frame->session_info;
    ::vector* v = &frame->vector;
    if (v->current_group_index >= 0 && !group__check_item_limit(s, v, frame->DLG_ItemCreator))
        return;
    // The kind is stored before the dialog ends, so it is already in the session when the end code
    // comes back from the modal loop.
    s->create_item_raw_kind = raw_kind;
    end_dialog(frame, ITEM_CREATOR_CREATE_ITEM);
}

// Two decimals, rounded by the format: a total of 1234.567 is copied as "1234.57".
void copy_double(double value)
{
    util_wx_clipboard_put(wxString::Format("%.2f", value));
}

void copy_int(int value)
{
    util_wx_clipboard_put(wxString::Format("%d", value));
}

// Tells a button press inside the running dialog from a context-menu command reaching the same
// handler. OnItemCreator_MiniCreator and OnItemCreator_ReviewGroup branch on it, because a modal
// dialog must end before another window takes over.
bool item_creator_showing(KendavorFrame* frame)
{
    wxDialog* dialog = frame->DLG_ItemCreator;
    return dialog && dialog->IsShown() && dialog->IsModal();
}

} // namespace

void KendavorFrame::OnItemCreator_GroupListSelected(wxListEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_GroupListSelected");
    auto* list = ui_control<wxListCtrl>(DLG_ItemCreator, "measurement_groups");
    // A search from -1 with the selected state finds the first selected row; -1 covers both a
    // missing list and no selection.
    long row = list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
    if (row < 0)
        return;
    // The row's item data holds the group index, so the row number itself is never used as one.
    int group = (int)(long)list->GetItemData(row);
    // Selecting the group that is already current changes nothing, so the redraw is skipped. This
    // also stops a selection event raised by the list being updated from starting another refresh.
    if (group == vector.current_group_index)
        return;
    group__set_current(&vector, group);
    refresh(this, false);
}

void KendavorFrame::OnItemCreator_SheetIssues(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_SheetIssues");
    // A negative result names no group to go to, so the current one stays and nothing is redrawn.
    int group = group__check_loose_ends(&vector, view.sheet_id, DLG_ItemCreator);
    if (group < 0)
        return;
    group__set_current(&vector, group);
    refresh(this, true);
}

void KendavorFrame::OnItemCreator_NewGroup(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnItemCreator_NewGroup");
    // Measuring ends before either branch changes the group that new shapes would go to.
    vector__measure_off(s, &frame_info, &view, &vector, false, false);
    if (vector.basic_mode) {
        // Viewing only: new measurements are temporary ones, and the shapes
        // measured so far stay on the sheet as reference shapes.
        vector__keep_temporary_shapes(s, &frame_info, &view, &vector);
        group__start_temporary(s, &frame_info, &view, &vector, DLG_ItemCreator);
        vector.tmp_cleared = 0;
    } else if (group__new(s, view.sheet_id, &vector)) {
        wxConfigBase* config = s->config ? s->config : wxConfigBase::Get();
        unsigned char explicit_new = 0;
        // The preference records that a group was once created by hand. It is read first so that
        // the write and flush happen once, not with each new group. When group__new fails the
        // preference is left alone, but the dialog is still refreshed.
        util_wx_config_read_bool(config, "/UserPreferences/First/ExplicitNewGroup", &explicit_new,
                                 0);
        if (!explicit_new) {
            util_wx_config_write_int(config, "/UserPreferences/First/ExplicitNewGroup", 1);
            util_wx_config_flush(config);
        }
    }
    refresh(this, true);
}

void KendavorFrame::OnItemCreator_DeleteGroup(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnItemCreator_DeleteGroup");
    // Kept because the current index can change while the group is deleted, and the later steps
    // still need the position it had.
    const int old = vector.current_group_index;
    char summary[61];
    group__summary_text(&vector, old, summary, sizeof summary);
    // These three summaries mark a group with nothing to lose, so it is deleted without asking.
    // Any other summary leads to the question with its shape and item counts.
    if (strcmp(summary, "None") != 0 && strcmp(summary, "New") != 0 &&
        strcmp(summary, "Empty") != 0) {
        int items = 0, shapes = 0;
        group__counts(&vector, old, &items, &shapes);
        std::string question = group_dlg__delete_question(shapes, items);
        if (MessageBox_replace(question.c_str(), item_tr("Kendavor Measurement").c_str(),
                               MB_YES_NO | MB_ICON_QUESTION, DLG_ItemCreator) != MB_YES)
            return;
    }
    // Comes after the question, so answering no leaves measuring as it was.
    vector__measure_off(s, &frame_info, &view, &vector, false, false);
    meas_modify__delete_group(&vector, old);
    vector_annot_aux__legend_refresh(&vector, view.sheet_id);
    char line[80];
    snprintf(line, sizeof line, "OnItemCreator_DeleteGroup, b, vector.current_group_index = %d",
             old);
    trace(s, __LINE__, line);
    // The old index no longer stands for the deleted group here; it only tells which position the
    // new selection starts from.
    group__select_after_delete(view.sheet_id, &vector, old);
    // Set before image__refresh, so that the redraw just below already sees the request to
    // regenerate the picture without the deleted group.
    view.regen_needed = 1;
    trace(s, __LINE__, "setting regen_needed");
    image__refresh(s, &frame_info, &view, nullptr, false);
    group__check(s, view.sheet_id, &vector);
    refresh(this, true);
}

void KendavorFrame::OnItemCreator_CurrentLocationChanged(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_CurrentLocationChanged");
    std::string text = item_text(DLG_ItemCreator, "ID_current_location");
    // The copy is limited to the size of the field, so a longer text is cut.
    util_strncpy(vector.current_location, text.c_str(), sizeof vector.current_location);
    auto* groups = ui_control<wxListCtrl>(DLG_ItemCreator, "measurement_groups");
    // Apply needs at least one listed group and a non-empty location. The test reads the stored
    // copy, not the control, because that copy is what Apply writes.
    item_enable(DLG_ItemCreator, "ID_location_apply",
                groups && groups->GetItemCount() > 0 && vector.current_location[0] != 0);
}

void KendavorFrame::OnItemCreator_CurrentLocationPullDown(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_CurrentLocationPullDown");
    std::string text;
    // A false result means no text was chosen, and the field keeps what it had.
    if (group_dlg_location_menu(&vector, DLG_ItemCreator, &text))
        item_set_text(DLG_ItemCreator, "ID_current_location", wxString::FromUTF8(text.c_str()));
}

void KendavorFrame::OnItemCreator_LocationApply(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnItemCreator_LocationApply");
    vector_saved* store = meas_modify__current_store(&vector);
    // Applies only to stored groups: basic mode, no current group, an empty location or no store
    // ends the command before the question is asked.
    if (vector.basic_mode || vector.current_group_index < 0 || !vector.current_location[0] ||
        !store)
        return;
    if (MessageBox_replace("Are you sure you want to set all\nMeasurement Groups on sheet\nto the "
                           "Current Location?",
                           item_tr("Kendavor").c_str(), MB_YES_NO | MB_ICON_QUESTION,
                           DLG_ItemCreator) != MB_YES)
        return;
    int changed = 0;
    const int count = vector_saved__group_count(store);
    for (int n = 0; n < count; n++) {
        // The group is read into a local record, edited there and written back by index, so the
        // store changes only through meas_modify__set_group.
        measure_group group;
        if (!vector_saved__get_group(store, n, &group))
            return;
        // Groups on other sheets and groups already at this location are passed over, so the count
        // reports real changes. With five groups on the sheet, two of them already there, the
        // message says 3.
        if (group.sheet_id != view.sheet_id || strcmp(group.location, vector.current_location) == 0)
            continue;
        util_strncpy(group.location, vector.current_location, sizeof group.location);
        if (!meas_modify__set_group(&vector, n, &group))
            return;
        changed++;
    }
    // The list is redrawn before the message opens, so the new locations are visible behind it.
    // With no change the redraw is skipped, but the message still appears with 0.
    if (changed > 0)
        refresh(this, true);
    // The translated text serves as the format string, so each translation must keep exactly one
    // %d.
    std::string message = item_tr("Updated %d Measurement Groups");
    MessageBox_replace(wxString::Format(wxString::FromUTF8(message.c_str()), changed).utf8_str(),
                       item_tr("Kendavor").c_str(), MB_OK | MB_ICON_INFORMATION, DLG_ItemCreator);
}

void KendavorFrame::OnItemCreator_CopyArea(wxCommandEvent&)
{
    // The copy buttons take the unformatted totals in the session rather than the text shown in
    // the dialog.
    copy_double(session_info.raw_totals.area);
}

void KendavorFrame::OnItemCreator_CopyLength(wxCommandEvent&)
{
    copy_double(session_info.raw_totals.length);
}

void KendavorFrame::OnItemCreator_CopyCount(wxCommandEvent&)
{
    copy_int(session_info.raw_totals.count_points);
}

void KendavorFrame::OnItemCreator_CopyAreaCount(wxCommandEvent&)
{
    copy_int(session_info.raw_totals.area_shapes);
}

void KendavorFrame::OnItemCreator_CopyLengthCount(wxCommandEvent&)
{
    copy_int(session_info.raw_totals.line_shapes);
}

void KendavorFrame::OnItemCreator_CookArea(wxCommandEvent&)
{
    // The raw kinds run from 1 to 5 in the order area, length, count, area count, length count;
    // each button differs only in this number.
    create_item(this, 1);
}

void KendavorFrame::OnItemCreator_CookLength(wxCommandEvent&)
{
    create_item(this, 2);
}

void KendavorFrame::OnItemCreator_CookCount(wxCommandEvent&)
{
    create_item(this, 3);
}

void KendavorFrame::OnItemCreator_CookAreaCount(wxCommandEvent&)
{
    create_item(this, 4);
}

void KendavorFrame::OnItemCreator_CookLengthCount(wxCommandEvent&)
{
    create_item(this, 5);
}

void KendavorFrame::OnItemCreator_ItemListSelected(wxListEvent&)
{
    auto* list = ui_control<wxListCtrl>(DLG_ItemCreator, "ID_group_quantity_items");
    // Asks the list for its selection count instead of trusting the event, so the button is right
    // whatever caused the event.
    item_enable(DLG_ItemCreator, "ID_item_edit", list && list->GetSelectedItemCount() > 0);
}

void KendavorFrame::OnItemCreator_ItemListActivated(wxListEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_ItemListActivated");
    item_enable(DLG_ItemCreator, "ID_item_edit", true);
    // Ends with the same code as the Edit button, so double-clicking a row and pressing Edit take
    // the same path.
    end_dialog(this, ITEM_CREATOR_EDIT_ITEM);
}

void KendavorFrame::OnItemCreator_EditItem(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_EditItem");
    end_dialog(this, ITEM_CREATOR_EDIT_ITEM);
}

void KendavorFrame::OnItemCreator_Vars(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_Vars");
    end_dialog(this, ITEM_CREATOR_VARS);
}

void KendavorFrame::OnItemCreator_Library(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_Library");
    end_dialog(this, ITEM_CREATOR_LIBRARY);
}

void KendavorFrame::OnItemCreator_Measure(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_Measure");
    end_dialog(this, ITEM_CREATOR_MEASURE);
}

void KendavorFrame::OnItemCreator_Symbol(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_Symbol");
    end_dialog(this, ITEM_CREATOR_SYMBOL);
}

void KendavorFrame::OnItemCreator_AllItems(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_AllItems");
    // The standard OK and Cancel ids serve as end codes here and in OnItemCreator_Close, next to
    // the dialog's own codes.
    end_dialog(this, wxID_OK);
}

void KendavorFrame::OnItemCreator_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_Close");
    end_dialog(this, wxID_CANCEL);
}

void KendavorFrame::OnItemCreator_MiniCreator(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_MiniCreator");
    // Inside the running dialog only the end code is given. From the context menu there is no
    // modal loop to end, so the open modeless windows are closed and the mini dialog is opened
    // directly.
    if (item_creator_showing(this)) {
        end_dialog(this, ITEM_CREATOR_MINI_CREATOR);
        return;
    }
    m_modeless_close_all(false, false);
    measure_mini_dialog_open(this);
}

void KendavorFrame::OnItemCreator_ReviewGroup(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnItemCreator_ReviewGroup");
    vector_saved* store = meas_modify__current_store(&vector);
    if (item_creator_showing(this)) {
        // Without a store there is nothing to review, so the dialog stays open.
        if (store)
            end_dialog(this, ITEM_CREATOR_REVIEW);
        return;
    }
    if (!store)
        return;
    m_modeless_close_all(false, false);
    vector__measure_off(s, &frame_info, &view, &vector, false, false);
    // The group of the shape the context menu was opened on, or of the
    // legend row it was opened on; otherwise the current group stays.
    if (vector.context_measure != -1 && vector.context_shape != -1) {
        // A measurement refers to its group by id, while the current group is a store index, so
        // the id is looked up first. If no group has that id, the current group stays.
        int group_id = vector_saved__measure_group_id(store, vector.context_measure);
        int group = vector_saved__find_group(store, group_id);
        if (group >= 0)
            group__set_current(&vector, group);
    } else if (vector.context_group != -1 && vector_context__group_ok(&vector)) {
        group__set_current(&vector, vector.context_group);
    }
    // The context is used up here; left in place, it would steer a later review to a shape or
    // legend row that was not clicked for it.
    vector.context_measure = -1;
    vector.context_shape = -1;
    vector.context_group = -1;
    // The Item Creator was not up on this path, so closing the review reopens nothing.
    group_review__open(this, 0);
}

void KendavorFrame::OnItemCreator_DefaultProdRates(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_DefaultProdRates");
    group__set_default_prod_rates(&session_info, &vector, true, DLG_ItemCreator);
    refresh(this, false);
}

void KendavorFrame::OnItemCreator_Help(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemCreator_Help");
    // Falls back to the application's global configuration when the session has none. With
    // neither, or with no origin stored, the help command does nothing.
    wxConfigBase* config = session_info.config ? session_info.config : wxConfigBase::Get();
    wxString origin = config ? config->Read("/Server/WebOrigin", wxString()) : wxString();
    if (origin.empty())
        return;
    wxString url = origin + "/help_topic_videos/itemcreator_overview.php";
    if (vector.basic_mode)
        url += "?mode=basic";
    browser_open_url(url.utf8_str());
}
