// The Item Summary dialog: opening it, the controls that follow the mode
// and the selection, the display and filter options, the list's selection
// and activation, Edit Measurement, Review, help, and what follows its end.
//
// The follow-on windows (the Item Creator, the Review window) open after
// the close handler has returned (CallAfter), so that going round the
// cycle of windows never nests modal loops.
#include "ui/items/item_summary.h"

#include "app/basic_mode_tips.h"
#include "app/browser_open.h"
#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/records/summary_row.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/wx/util_wx_controls.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "imaging/view_refresh.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_temporary.h"
#include "measure/model/group_current.h"
#include "ui/items/group_dialog.h"
#include "ui/items/item_controls.h"
#include "ui/items/items_list.h"
#include "ui/items/items_rows.h"
#include "volume/volume_sheet_set.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>

namespace {

// Runs the Item Summary window from opening to what follows its end. The options live in
// session_info: a handler stores the new setting there, rebuilds the rows and list from it, and
// then adjusts the buttons. List indices double as indices into the session's summary rows, so
// rows and list must be rebuilt together. Edit and Review end the dialog with their own code, and
// OnItemSummary_ModalClose turns the selected row into the current sheet, phase and group before
// it frees the rows and queues the next window.
const char* const TEMPORARY_LABEL = "        Temporary measurement items on this sheet.";
const char* const VOLUME_LABEL = "All the Items for the current Document Volume: ";

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "items", line, REPORT_TRACE, text, nullptr);
}

KendavorGenericList* quantity_list(wxWindow* dialog)
{
    return ui_control<KendavorGenericList>(dialog, "ID_quantity_list");
}

void set_checked(wxWindow* dialog, const char* name, bool on)
{
    // A control that is not in the dialog is skipped, here and in set_tip.
    if (auto* box = ui_control<wxCheckBox>(dialog, name))
        box->SetValue(on);
}

void set_tip(wxWindow* dialog, const char* name, const char* tip)
{
    if (wxWindow* control = ui_control<wxWindow>(dialog, name))
        control->SetToolTip(wxGetTranslation(tip));
}

// The ten controls that temporary measuring disables: combine, sort, the
// six copy columns and the two zero filters.
void enable_options(wxWindow* dialog, bool on, bool zero_filters)
{
    item_enable(dialog, "ID_item_combineby", on);
    item_enable(dialog, "ID_item_sort", on);
    for (const char* name : ITEMS_COPY_BOXES)
        item_enable(dialog, name, on);
    // Callers that pass false leave the zero filters alone. Selecting a row does so, because
    // otherwise it would switch the filters back on in a combined list, where
    // OnItemSummary_CombineBy had disabled them.
    if (zero_filters) {
        item_enable(dialog, "ID_zeros", on);
        item_enable(dialog, "ID_zero_prod", on);
    }
}

// The volume the list covers, or the temporary items' notice.
void set_volume_labels(KendavorFrame* frame, bool temporary)
{
    wxWindow* dialog = frame->DLG_ItemSummary;
    const char* name = frame->frame_info.volume_name;
    // An empty volume name gets the temporary wording too, so the volume label never stands
    // without a name after it.
    if (temporary || !name[0]) {
        item_set_label(dialog, "volume_name", wxString());
        item_set_label(dialog, "volume_label", wxGetTranslation(TEMPORARY_LABEL));
    } else {
        item_set_label(dialog, "volume_name", wxString::FromUTF8(name));
        item_set_label(dialog, "volume_label", wxGetTranslation(VOLUME_LABEL));
    }
    dialog->Layout();
}

// Rebuilds the rows into the list.
bool rebuild(KendavorFrame* frame)
{
    // The result tells whether some listed items lack a number. Opening uses it for the numbering
    // button; the option handlers ignore it.
    bool has_unnumbered = false;
    items__build_list(&frame->session_info, &frame->frame_info, &frame->vector,
                      quantity_list(frame->DLG_ItemSummary), &has_unnumbered);
    return has_unnumbered;
}

bool server_project(const session_info* s)
{
    return s->project_kind == 1;
}

// Reads a check box's new state into `setting` and rebuilds.
void option_changed(KendavorFrame* frame, const char* box, uint8_t* setting)
{
    *setting = items__checked(frame->DLG_ItemSummary, box) ? 1 : 0;
    // The setting is stored first because the rebuild takes its options from the session. It is
    // not written to the configuration, unlike in display_changed.
    rebuild(frame);
    // Edit Measurement needs a selected row, and the rows have just been replaced;
    // OnItemSummary_ListSelected enables it again.
    item_enable(frame->DLG_ItemSummary, "ID_edit_group", false);
}

void display_changed(KendavorFrame* frame, const char* box, uint8_t* setting, const char* key)
{
    session_info* s = &frame->session_info;
    *setting = items__checked(frame->DLG_ItemSummary, box) ? 1 : 0;
    if (s->config) {
        s->config->Write(key, *setting != 0);
        s->config->Flush();
    }
    // These settings decide which columns exist, so the columns are laid out again before the rows
    // are filled in.
    items__setup_columns(s, quantity_list(frame->DLG_ItemSummary));
    rebuild(frame);
    item_enable(frame->DLG_ItemSummary, "ID_edit_group", false);
}

// Goes to the row's sheet and phase (the rows come from every phase) and
// makes its group current. False when the row's sheet could not be shown.
bool go_to_row_group(KendavorFrame* frame, const summary_row& row)
{
    session_info* s = &frame->session_info;
    vector* v = &frame->vector;
    // Either difference calls for a switch: a row in another phase of the sheet already shown
    // still needs one. Any result but 1 counts as failure, and the current group is then left
    // unchanged.
    if (row.sheet_index != frame->view.sheet_index || row.phase_index != v->current_phase) {
        if (volume_sheet__set(s, 0, &frame->frame_info, &frame->view, v, row.sheet_index,
                              row.phase_index, nullptr) != 1)
            return false;
    }
    // Done only once the row's phase is the shown one, as the group index comes from that phase.
    group__set_current(v, row.group_index);
    return true;
}

} // namespace

bool items__checked(wxWindow* dialog, const char* name)
{
    auto* box = ui_control<wxCheckBox>(dialog, name);
    return box && box->GetValue();
}

std::vector<long> items__selected_rows(const session_info* s, wxWindow* dialog)
{
    std::vector<long> rows;
    KendavorGenericList* list = quantity_list(dialog);
    if (!list)
        return rows;
    for (long k = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); k >= 0;
         k = list->GetNextItem(k, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (k < s->summary_row_count)
            rows.push_back(k);
    return rows;
}

void items__update_controls(session_info* s, bool temporary, wxWindow* dialog)
{
    trace(s, __LINE__, "items__update_controls");
    if (temporary) {
        item_set_label(dialog, "ID_review", wxGetTranslation("Clear Temporary"));
        // In temporary mode the button acts on all the temporary measurements and needs no row. In
        // normal mode it starts disabled until items__update_copy_options finds a single selected
        // row.
        item_enable(dialog, "ID_review", true);
        set_tip(dialog, "ID_review", "Clear Temporary Measurements and Items");
        enable_options(dialog, false, true);
    } else {
        item_set_label(dialog, "ID_review", wxGetTranslation("Review Item"));
        item_enable(dialog, "ID_review", false);
        set_tip(dialog, "ID_review", "Review Measurements Behind Item");
        enable_options(dialog, true, true);
    }
    item_enable(dialog, "ID_copy_list", s->summary_row_count > 0);
}

void items__update_copy_options(session_info* s, vector* v, wxWindow* dialog)
{
    const bool temporary = v->tmp_measure_mode != 0;
    std::vector<long> rows = items__selected_rows(s, dialog);
    bool copy_one = false, edit = false, review = false;
    // These three actions work on one row, so none or several selected turn them off. A row whose
    // item_index is -1 has no quantity to copy, and OnItemSummary_CopyOne makes the same test.
    if (rows.size() == 1) {
        const summary_row& row = s->summary_rows[rows[0]];
        copy_one = row.item_index != -1;
        // A combined row may stand for several groups, so only the full list leads to a group to
        // edit or review.
        edit = review = s->summary_combine_by == ITEMS_FULL_LIST && !temporary;
    }
    item_enable(dialog, "ID_copy_one", copy_one);
    item_enable(dialog, "ID_edit_group", edit);
    // In temporary mode this is the Clear Temporary button, which must stay enabled whatever is
    // selected.
    if (!temporary)
        item_enable(dialog, "ID_review", review);
    enable_options(dialog, !temporary, false);
}

void items__open_dlg(KendavorFrame* frame)
{
    if (!frame)
        return;
    session_info* s = &frame->session_info;
    wxWindow* dialog = frame->DLG_ItemSummary;
    trace(s, __LINE__, "items__open_dlg");
    // Both flags must be set to keep the window from opening; one alone does not.
    if (!dialog || (s->kdv_limited && s->kdv_no_measure))
        return;
    vector* v = &frame->vector;
    if (!v->basic_mode)
        vector__measure_off(s, &frame->frame_info, &frame->view, v, false, false);

    // Combining and the zero filters start afresh at each opening, while sort order and shown
    // columns come from the configuration.
    s->summary_combine_by = ITEMS_FULL_LIST;
    s->summary_zeros_first = s->summary_zero_prod_first = 0;
    if (auto* combine = ui_control<wxRadioBox>(dialog, "ID_item_combineby"))
        combine->SetSelection(0);
    set_checked(dialog, "ID_zeros", false);
    set_checked(dialog, "ID_zero_prod", false);

    wxConfigBase* config = s->config;
    long sort = config ? config->Read("/UserPreferences/Item_Sort", 0L) : 0;
    // A stored value outside the known sort orders becomes 0, since it is used as a radio box
    // position just below.
    s->summary_sort_by = sort >= ITEMS_SORT_VISIT && sort <= ITEMS_SORT_DESCRIPTION ? (int)sort : 0;
    if (auto* sort_box = ui_control<wxRadioBox>(dialog, "ID_item_sort"))
        sort_box->SetSelection(s->summary_sort_by);
    // Without a stored value or a configuration, phase and location are shown and work type is
    // hidden.
    s->summary_show_phase = config ? config->ReadBool("/UserPreferences/Item_Disp_Phase", true) : 1;
    s->summary_show_location =
        config ? config->ReadBool("/UserPreferences/Item_Disp_Location", true) : 1;
    s->summary_show_work_type =
        config ? config->ReadBool("/UserPreferences/Item_Disp_Work_Type", false) : 0;
    set_checked(dialog, "display_phase", s->summary_show_phase);
    set_checked(dialog, "display_location", s->summary_show_location);
    set_checked(dialog, "display_work_type", s->summary_show_work_type);
    set_checked(dialog, "ID_generic", s->summary_use_generic);

    KendavorGenericList* list = quantity_list(dialog);
    // The check box is not reset on opening, so the list is made to follow the state the box still
    // has.
    if (list)
        list->set_click_toggles(items__checked(dialog, "summary_multi"));
    items__setup_columns(s, list);
    // The rows must exist before the enable states below are worked out, because those read
    // summary_row_count.
    bool has_unnumbered = rebuild(frame);

    item_enable(dialog, "ID_edit_group", false);
    item_enable(dialog, "ID_copy_one", false);
    const bool temporary = v->tmp_measure_mode != 0;
    set_volume_labels(frame, temporary);
    items__update_controls(s, temporary, dialog);
    item_enable(dialog, "ID_generic", !temporary);

    wxString title;
    if (!s->basic_mode) {
        title = wxGetTranslation("Item Summary");
        item_enable(dialog, "ID_item_combineby", true);
        item_enable(dialog, "ID_item_sort", true);
        // Numbering changes the stores: not while the shown phase is only
        // for viewing.
        item_enable(dialog, "gen_item_nums", has_unnumbered && !v->basic_mode);
        item_show(dialog, "db_out", true);
        // With a project_kind of 1 this is offered only while summary_combine_by is 0;
        // OnItemSummary_CombineBy keeps that rule afterwards.
        item_enable(dialog, "db_out", s->summary_row_count > 0 &&
                                          !(server_project(s) && s->summary_combine_by != 0));
        item_set_label(dialog, "ID_edit_group", wxGetTranslation("Edit Measurement"));
    } else {
        title = wxGetTranslation("Item Summary - Basic Mode");
        item_enable(dialog, "gen_item_nums", false);
        item_set_label(dialog, "ID_edit_group", wxGetTranslation("View Measurement"));
        item_show(dialog, "db_out", false);
    }
    basic_mode_explain_greyed(dialog, s->basic_mode != 0, {"gen_item_nums", "ID_generic"});
    item_set_label(dialog, "item_summary_title", title);
    frame->DLG_ItemSummary->SetTitle(title);

    // These keys are written by items__list_text when the list is copied or saved, so the boxes
    // return as they were at that time; a missing key gives an unticked box.
    for (int i = 0; i < 6; i++)
        set_checked(dialog, ITEMS_COPY_BOXES[i], config ? config->ReadBool(ITEMS_COPY_KEYS[i], false) : false);
    if (s->summary_row_count > 0)
        items__update_copy_options(s, v, dialog);
    if (list)
        list->SetFocus();

    util_wx_fit_xrc_bitmap(0, "ID_item_summary_save", dialog);
    util_wx_fit_xrc_bitmap(1, "ID_item_summary_help", dialog);
    util_wx_fit_xrc_bitmap(1, "ID_close_summary", dialog);
    dialog->Layout();
    dialog->Centre(wxBOTH);
    // What happens after the dialog ends is decided in OnItemSummary_ModalClose, from the end
    // code.
    frame->DLG_ItemSummary->ShowWindowModal();
}

void KendavorFrame::OnItemSummary_Multi(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemSummary_Multi");
    KendavorGenericList* list = quantity_list(DLG_ItemSummary);
    if (!list)
        return;
    const bool on = items__checked(DLG_ItemSummary, "summary_multi");
    list->set_click_toggles(on);
    // Leaving multiple selection also drops the rows picked in it, so that no group of rows stays
    // selected in single mode.
    if (!on)
        util_wx_list_deselect_all(list);
}

void KendavorFrame::OnItemSummary_ListSelected(wxListEvent&)
{
    trace(&session_info, __LINE__, "OnItemSummary_ListSelected");
    if (session_info.summary_row_count > 0)
        items__update_copy_options(&session_info, &vector, DLG_ItemSummary);
}

void KendavorFrame::OnItemSummary_ListActivated(wxListEvent&)
{
    trace(&session_info, __LINE__, "OnItemSummary_ListActivated");
    // Activating a row bypasses the Edit button, so the conditions behind that button's state are
    // tested here again.
    if (session_info.summary_combine_by == ITEMS_FULL_LIST && !vector.tmp_measure_mode &&
        !items__selected_rows(&session_info, DLG_ItemSummary).empty())
        DLG_ItemSummary->EndModal(ITEM_SUMMARY_EDIT_GROUP);
}

void KendavorFrame::OnItemSummary_EditGroup(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemSummary_EditGroup");
    // No test is needed here: the button is enabled for a single row of the full list, and the
    // close handler copes with an empty selection.
    DLG_ItemSummary->EndModal(ITEM_SUMMARY_EDIT_GROUP);
}

void KendavorFrame::OnItemSummary_CombineBy(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemSummary_CombineBy");
    wxWindow* dialog = DLG_ItemSummary;
    auto* box = ui_control<wxRadioBox>(dialog, "ID_item_combineby");
    session_info.summary_combine_by = box ? box->GetSelection() : 0;
    const bool full = session_info.summary_combine_by == ITEMS_FULL_LIST;
    // Review may become enabled here with no row selected, which is why OnItemSummary_Review
    // checks the selection itself.
    item_enable(dialog, "ID_review", full);
    item_enable(dialog, "ID_zeros", full);
    item_enable(dialog, "ID_zero_prod", full);
    // For other project kinds the button does not depend on combining and keeps its state.
    if (server_project(&session_info) && session_info.summary_row_count > 0)
        item_enable(dialog, "db_out", full);
    rebuild(this);
    item_enable(dialog, "ID_edit_group", false);
}

void KendavorFrame::OnItemSummary_DisplayPhase(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemSummary_DisplayPhase");
    display_changed(this, "display_phase", &session_info.summary_show_phase,
                    "/UserPreferences/Item_Disp_Phase");
}

void KendavorFrame::OnItemSummary_DisplayLocation(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemSummary_DisplayLocation");
    display_changed(this, "display_location", &session_info.summary_show_location,
                    "/UserPreferences/Item_Disp_Location");
}

void KendavorFrame::OnItemSummary_DisplayWorkType(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemSummary_DisplayWorkType");
    display_changed(this, "display_work_type", &session_info.summary_show_work_type,
                    "/UserPreferences/Item_Disp_Work_Type");
}

void KendavorFrame::OnItemSummary_Sort(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemSummary_Sort");
    auto* box = ui_control<wxRadioBox>(DLG_ItemSummary, "ID_item_sort");
    session_info.summary_sort_by = box ? box->GetSelection() : 0;
    if (session_info.config) {
        // Written as a long because opening reads the key back as one.
        session_info.config->Write("/UserPreferences/Item_Sort", (long)session_info.summary_sort_by);
        session_info.config->Flush();
    }
    rebuild(this);
    item_enable(DLG_ItemSummary, "ID_edit_group", false);
}

// The zero filters last only while the window is open; items__open_dlg clears them.
void KendavorFrame::OnItemSummary_Zeros(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemSummary_Zeros");
    option_changed(this, "ID_zeros", &session_info.summary_zeros_first);
}

void KendavorFrame::OnItemSummary_ZeroProd(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemSummary_ZeroProd");
    option_changed(this, "ID_zero_prod", &session_info.summary_zero_prod_first);
}

void KendavorFrame::OnItemSummary_Generic(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemSummary_Generic");
    // The choice stays in the session, so the next opening shows it again, but it is not written
    // to the configuration.
    option_changed(this, "ID_generic", &session_info.summary_use_generic);
}

void KendavorFrame::OnItemSummary_Review(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemSummary_Review");
    // One button does two jobs. In temporary mode it ends that mode and leaves the dialog open on
    // the rebuilt list; otherwise it closes the dialog to review the selected row.
    if (vector.tmp_measure_mode) {
        vector__end_temporary(&session_info, &frame_info, &view, &vector);
        view.regen_needed = 1;
        trace(&session_info, __LINE__, "setting regen_needed");
        image__refresh(&session_info, &frame_info, &view, nullptr, false);
        set_volume_labels(this, false);
        items__update_controls(&session_info, vector.tmp_measure_mode != 0, DLG_ItemSummary);
        rebuild(this);
        // The mode has ended, so the button means Review Item again, and that needs a row selected
        // in the new list.
        item_enable(DLG_ItemSummary, "ID_review", false);
        item_enable(DLG_ItemSummary, "ID_generic", !vector.tmp_measure_mode);
        return;
    }
    if (session_info.summary_combine_by == ITEMS_FULL_LIST &&
        !items__selected_rows(&session_info, DLG_ItemSummary).empty())
        DLG_ItemSummary->EndModal(ITEM_SUMMARY_REVIEW);
}

void KendavorFrame::OnItemSummary_Help(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemSummary_Help");
    // Falls back to the application's global configuration when the session has none. With no web
    // origin stored, no page is opened.
    wxConfigBase* config = session_info.config ? session_info.config : wxConfigBase::Get();
    wxString origin = config ? config->Read("/Server/WebOrigin", wxString()) : wxString();
    if (origin.empty())
        return;
    wxString url = origin + "/help_topics/itemsummary.php";
    if (vector.basic_mode)
        url += "?mode=basic";
    browser_open_url(url.utf8_str());
}

void KendavorFrame::OnItemSummary_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemSummary_Close");
    DLG_ItemSummary->EndModal(wxID_CANCEL);
}

// A plain close only frees the rows. Edit and Review first go to the row's group, then free the
// rows, and open their window only if the group was reached.
void KendavorFrame::OnItemSummary_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnItemSummary_ModalClose");
    if (!s->running_marker[0])
        return;
    const int code = event.GetReturnCode();
    if (code != ITEM_SUMMARY_EDIT_GROUP && code != ITEM_SUMMARY_REVIEW) {
        items__free_rows(s);
        trace(s, __LINE__, "OnItemSummary_ModalClose: closed");
        return;
    }
    // Must come before items__free_rows, because the indices are checked against the session's row
    // count and then used to read the rows.
    std::vector<long> rows = items__selected_rows(s, DLG_ItemSummary);
    bool reached = false;
    if (!rows.empty()) {
        // The row is copied so that it does not depend on the session's array while the sheet
        // changes. With several rows selected the first in list order is taken: of rows 3 and 7,
        // row 3.
        const summary_row row = s->summary_rows[rows[0]];
        reached = go_to_row_group(this, row);
    }
    // Runs whether or not the group was reached, so the rows do not outlive the dialog on either
    // path.
    items__free_rows(s);
    if (!reached) {
        trace(s, __LINE__, "OnItemSummary_ModalClose: the row's group could not be reached");
        return;
    }
    if (code == ITEM_SUMMARY_REVIEW) {
        // The queued call captures only the frame; the choice reaches the next window as the
        // current group, since the rows are already gone.
        CallAfter([this] { group_review__open(this, 2); });
        return;
    }
    trace(s, __LINE__, "calling vector__measure_off");
    // Measuring is switched off before the Item Creator is queued; the Review path has returned by
    // now and skips this.
    vector__measure_off(s, &frame_info, &view, &vector, false, false);
    CallAfter([this] { m_run_item_creator_dlg(this); });
}
