// DLG_AnnotMultiLink: the described list of web addresses of an annotation.
// The list is edited in a working copy that moves into the annotation at
// Save List; the rules are in annot_link_rules.
#include "app/app_names.h"
#include "app/kendavor_frame.h"
#include "core/records/vector.h"
#include "core/wx/message_box_wx.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/measure/annot_link_dialog.h"
#include "ui/measure/annot_link_rules.h"
#include "ui/measure/measure_frame.h"
#include "ui/measure/measure_windows.h"

#include <cstdlib>
#include <cstring>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

namespace {

// Edits an annotation's web addresses in one shared working list, which reaches the annotation
// only when the dialog closes with OK. open_with copies the rows in and shows the dialog
// window-modally, so it returns at once and OnAnnotMultiLink_ModalClose handles the outcome. The
// button handlers change the working list first, then rebuild the list control with fill_list and
// bring fields and buttons in line. The selection is held both in the control and in the working
// list, and row_selected brings the two together.
const char* const multi_dialog = "DLG_AnnotMultiLink";

multilink_list& working()
{
    // The one list lives until the program ends and is shared by all frames; open_with empties it
    // before each use.
    static multilink_list list;
    return list;
}

bool filling = false; // rows are being selected by code

wxWindow* dialog_of(KendavorFrame* frame)
{
    return measure_window(frame, multi_dialog);
}

void enable(wxWindow* dialog, const char* name, bool on)
{
    if (wxWindow* w = ui_control<wxWindow>(dialog, name))
        w->Enable(on);
}

std::string field_text(wxWindow* dialog, const char* name)
{
    auto* field = ui_control<wxTextCtrl>(dialog, name);
    return field ? std::string(field->GetValue().utf8_str()) : std::string();
}

void set_field(wxWindow* dialog, const char* name, const char* utf8)
{
    // ChangeValue sends no text event, unlike SetValue, so filling a field from code does not run
    // OnAnnotMultiLink_EntryText.
    if (auto* field = ui_control<wxTextCtrl>(dialog, name))
        field->ChangeValue(wxString::FromUTF8(utf8));
}

void fill_list(wxWindow* dialog)
{
    auto* list = ui_control<wxListCtrl>(dialog, "link_list");
    if (!list)
        return;
    const multilink_list& rows = working();
    // Selecting a row below raises the same event as a click. The flag makes
    // OnAnnotMultiLink_ListSelected ignore it, which keeps row_selected from being entered again
    // when it refills the list itself.
    filling = true;
    list->DeleteAllItems();
    const std::string pending(wxGetTranslation("<New URL>").utf8_str());
    for (int i = 0; i < rows.count; i++)
        list->InsertItem(i, wxString::FromUTF8(multilink_row_text(&rows, i, pending).c_str()));
    // Deleting the items lost the control's selection. It is set again from the working list
    // because row_selected reads it back from the control.
    if (rows.selected >= 0 && rows.selected < rows.count) {
        list->SetItemState(rows.selected, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list->EnsureVisible(rows.selected);
    }
    filling = false;
}

void clear_entry(wxWindow* dialog)
{
    // The New, Up and Down buttons are not touched here; callers set them where needed.
    for (const char* name : {"link_delete", "link_desc_label", "link_description_multi",
                             "link_url_label", "link_url_multi", "link_multi_apply"})
        enable(dialog, name, false);
    set_field(dialog, "link_description_multi", "");
    set_field(dialog, "link_url_multi", "");
}

void update_save(wxWindow* dialog)
{
    enable(dialog, "link_save_multi", multilink_can_save(&working()));
}

void refuse_url(KendavorFrame* frame, wxWindow* dialog)
{
    MessageBox_replace(wxGetTranslation(link_url_refused_text),
                       wxString::FromUTF8(app_title(frame->session_info.organizer_mode, nullptr)),
                       wxOK | wxICON_INFORMATION, dialog);
}

// The row selected in the list (or by code): the fields and the buttons.
void row_selected(wxWindow* dialog)
{
    multilink_list& rows = working();
    auto* list = ui_control<wxListCtrl>(dialog, "link_list");
    if (!list || rows.count == 0) {
        clear_entry(dialog);
        return;
    }
    // The earlier selection tells a real change from a refill. Up, Down and Apply arrive with the
    // index already in place, so the texts in the fields are kept.
    const int previous = rows.selected;
    int row = (int)list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (rows.new_row >= 0 && row != rows.new_row) {
        // A new row never applied goes when another row is chosen.
        rows.selected = row;
        // The clicked row was stored as the selection just above so that dropping the pending row
        // can correct its index. With row 3 pending and row 1 clicked, row 3 goes and the
        // selection stays 1.
        multilink_drop_pending(&rows);
        row = rows.selected;
        // The control still shows the dropped row, so it is rebuilt before its indices are used
        // further.
        fill_list(dialog);
    }
    rows.selected = row;
    if (row < 0 || row >= rows.count) {
        rows.selected = -1;
        clear_entry(dialog);
        return;
    }
    if (row != previous) {
        for (const char* name : {"link_delete", "link_desc_label", "link_description_multi",
                                 "link_url_label", "link_url_multi"})
            enable(dialog, name, true);
        // The fields are about to show what the row already holds, so there is nothing to apply
        // yet.
        enable(dialog, "link_multi_apply", false);
        set_field(dialog, "link_description_multi", rows.rows[row].desc);
        set_field(dialog, "link_url_multi", rows.rows[row].url);
    }
    const bool pending = row == rows.new_row;
    // For a pending row Up and Down stay as OnAnnotMultiLink_New left them, disabled.
    if (!pending) {
        // Of three rows, row 0 can only go down, row 1 both ways and row 2 only up.
        enable(dialog, "link_up", rows.count >= 2 && row > 0);
        enable(dialog, "link_down", rows.count > 1 && row < rows.count - 1);
    }
    enable(dialog, "link_new", !pending);
}

bool open_with(KendavorFrame* frame, bool from_annotation)
{
    wxDialog* dialog = dynamic_cast<wxDialog*>(dialog_of(frame));
    if (!dialog)
        return false;
    multilink_list& rows = working();
    // Rows can remain from an earlier run that ended without storing them, so they are freed
    // before the list is filled.
    multilink_free(&rows);
    // As the default button, Apply answers the Enter key.
    if (auto* apply = ui_control<wxButton>(dialog, "link_multi_apply"))
        apply->SetDefault();
    const annot& a = frame->vector.annot;
    // The rows are copied, so cancelling leaves the annotation's own array as it was.
    if (from_annotation && a.ref_url_count > 0)
        multilink_copy(&rows, a.ref_urls, a.ref_url_count);
    fill_list(dialog);
    clear_entry(dialog);
    enable(dialog, "link_up", false);
    enable(dialog, "link_down", false);
    enable(dialog, "link_new", true);
    // SetSelection sends no event, so this does not end the dialog through
    // OnAnnotMultiLink_Option.
    if (auto* box = ui_control<wxRadioBox>(dialog, "link_option_multi"))
        box->SetSelection(3);
    set_field(dialog, "link_list_description", a.ref_url_desc);
    update_save(dialog);
    for (const char* name : {"link_up", "link_down", "ID_close_annot_link_multi"})
        util_wx_fit_xrc_bitmap(1, name, dialog);
    dialog->Layout();
    dialog->Centre(wxBOTH);
    dialog->ShowWindowModal();
    // The result says that the dialog was opened, not that anything was saved.
    return true;
}

} // namespace

bool m_run_annot_multilink_dlg(KendavorFrame* frame)
{
    measure_trace(frame, "vector_dialog", __LINE__, "top of m_run_annot_multilink_dlg");
    // With no annotation under edit the list starts empty, though the list description is still
    // filled from the annotation record.
    return open_with(frame, frame->vector.annot_edit_index >= 0);
}

void annot_multilink_reopen(KendavorFrame* frame)
{
    open_with(frame, true);
}

bool annot_edit_link_open(KendavorFrame* frame)
{
    const annot& a = frame->vector.annot;
    // A single address needs this dialog only when the list or the address itself has a
    // description; a plain one goes to the simple link dialog.
    const bool described = a.ref_url_count == 1 && a.ref_urls &&
                           (a.ref_url_desc[0] || a.ref_urls[0].desc[0]);
    if (a.ref_url_count > 1 || described)
        return m_run_annot_multilink_dlg(frame);
    // With -1 the link dialog works out its option from the annotation.
    return m_run_annot_link_dlg(frame, -1);
}

void KendavorFrame::OnAnnotMultiLink_ListSelected(wxListEvent&)
{
    if (!filling)
        row_selected(dialog_of(this));
}

void KendavorFrame::OnAnnotMultiLink_Option(wxCommandEvent&)
{
    // OnAnnotMultiLink_ModalClose recognises this code as a change of link option, so the two
    // values have to stay equal.
    measure_end_dialog(this, multi_dialog, -31829);
}

void KendavorFrame::OnAnnotMultiLink_DescriptionText(wxCommandEvent&)
{
    update_save(dialog_of(this));
}

void KendavorFrame::OnAnnotMultiLink_Up(wxCommandEvent&)
{
    wxWindow* dialog = dialog_of(this);
    multilink_list& rows = working();
    if (rows.selected < 1)
        return;
    // With row 2 selected, rows 1 and 2 change places and the selection becomes 1, so it stays on
    // the same address.
    multilink_swap(&rows, rows.selected - 1);
    rows.selected--;
    fill_list(dialog);
    row_selected(dialog); // the row moved: its fields stay, the buttons follow
}

void KendavorFrame::OnAnnotMultiLink_Down(wxCommandEvent&)
{
    wxWindow* dialog = dialog_of(this);
    multilink_list& rows = working();
    // The last row has none below it to change places with, and -1 means no row is selected.
    if (rows.selected < 0 || rows.selected + 1 >= rows.count)
        return;
    multilink_swap(&rows, rows.selected);
    rows.selected++;
    fill_list(dialog);
    row_selected(dialog);
}

void KendavorFrame::OnAnnotMultiLink_New(wxCommandEvent&)
{
    wxWindow* dialog = dialog_of(this);
    // When memory runs out the list and the controls stay as they were.
    if (!multilink_add_new(&working()))
        return;
    fill_list(dialog);
    // The refill selects the new row without running row_selected, so the fields and buttons are
    // set by hand here.
    for (const char* name :
         {"link_delete", "link_desc_label", "link_description_multi", "link_url_label", "link_url_multi"})
        enable(dialog, name, true);
    for (const char* name : {"link_new", "link_up", "link_down", "link_multi_apply"})
        enable(dialog, name, false);
    set_field(dialog, "link_description_multi", "");
    set_field(dialog, "link_url_multi", "");
    if (wxWindow* field = ui_control<wxWindow>(dialog, "link_description_multi"))
        field->SetFocus();
}

void KendavorFrame::OnAnnotMultiLink_Delete(wxCommandEvent&)
{
    wxWindow* dialog = dialog_of(this);
    multilink_list& rows = working();
    // Removing a row also clears the selection, so the refill selects nothing and the entry fields
    // are emptied below.
    multilink_remove(&rows, rows.selected);
    fill_list(dialog);
    // Deleting the pending row itself clears its mark, and New becomes available again.
    enable(dialog, "link_new", rows.new_row < 0);
    clear_entry(dialog);
    enable(dialog, "link_up", false);
    enable(dialog, "link_down", false);
    // Once the last row is gone, Save goes off.
    update_save(dialog);
}

void KendavorFrame::OnAnnotMultiLink_EntryText(wxCommandEvent&)
{
    wxWindow* dialog = dialog_of(this);
    enable(dialog, "link_multi_apply",
           multilink_entry_changed(&working(), field_text(dialog, "link_description_multi"),
                                   field_text(dialog, "link_url_multi")));
}

void KendavorFrame::OnAnnotMultiLink_Apply(wxCommandEvent&)
{
    wxWindow* dialog = dialog_of(this);
    const std::string url = link_trim(field_text(dialog, "link_url_multi"));
    // The address is checked after cutting, in the form in which multilink_apply stores it.
    if (!link_url_acceptable(link_text_cut(url, VS_URL_SIZE - 1).c_str())) {
        refuse_url(this, dialog);
        return;
    }
    multilink_apply(&working(), field_text(dialog, "link_description_multi"), url);
    fill_list(dialog);
    row_selected(dialog); // the refill's selection: the row's buttons
    // This follows row_selected because the typed texts and the stored row now agree; typing
    // enables the button again.
    enable(dialog, "link_multi_apply", false);
    enable(dialog, "link_new", true);
    update_save(dialog);
}

void KendavorFrame::OnAnnotMultiLink_Save(wxCommandEvent&)
{
    wxWindow* dialog = dialog_of(this);
    multilink_list& rows = working();
    const std::string desc = field_text(dialog, "link_description_multi");
    const std::string url = field_text(dialog, "link_url_multi");
    // Texts typed but not applied are asked about first. After No they are left out, and a row
    // still pending is dropped when the dialog closes.
    if (multilink_entry_changed(&rows, desc, url)) {
        const int answer = MessageBox_replace(
            wxGetTranslation("Would you like to apply changes to the link?"), "Kendavor",
            wxYES_NO | wxCANCEL | wxICON_QUESTION, dialog);
        if (answer == wxCANCEL)
            return;
        if (answer == wxYES) {
            // The check comes before applying, so a refused address leaves the row unchanged and
            // the dialog open.
            if (!link_url_acceptable(link_text_cut(link_trim(url), VS_URL_SIZE - 1).c_str())) {
                refuse_url(this, dialog);
                return;
            }
            multilink_apply(&rows, desc, url);
        }
    }
    // Addresses read from a shared file are checked too before they are kept.
    const int bad = multilink_first_bad_url(&rows);
    if (bad >= 0) {
        rows.selected = bad;
        fill_list(dialog);
        row_selected(dialog);
        refuse_url(this, dialog);
        return;
    }
    // The rows are still in the working list here; OnAnnotMultiLink_ModalClose moves them into the
    // annotation.
    measure_end_dialog(this, multi_dialog, wxID_OK);
}

void KendavorFrame::OnAnnotMultiLink_Close(wxCommandEvent&)
{
    measure_end_dialog(this, multi_dialog, wxID_CANCEL);
}

void KendavorFrame::OnAnnotMultiLink_ModalClose(wxWindowModalDialogEvent& event)
{
    wxDialog* dialog = event.GetDialog();
    if (!dialog)
        return;
    multilink_list& rows = working();
    const int code = dialog->GetReturnCode();
    if (code == wxID_CANCEL) {
        multilink_free(&rows);
        back_to_annotation(this);
        return;
    }
    if (code == -31829) {
        multilink_free(&rows);
        auto* box = ui_control<wxRadioBox>(dialog, "link_option_multi");
        const int option = box ? box->GetSelection() : 1;
        // The call is put off until this close event has been handled, and the option is captured
        // by value because this function has returned by then.
        CallAfter([this, option] { m_run_annot_link_dlg(this, option); });
        return;
    }
    // With the annotation window gone nothing is stored, and the rows wait in the working list
    // until open_with frees them.
    if (!session_info.annotation_window_open)
        return;
    annot& a = vector.annot;
    free(a.ref_urls);
    a.ref_urls = nullptr;
    a.ref_url_count = 0;
    // The pending row has to go before the count is read, or its empty address would be saved with
    // the others.
    multilink_drop_pending(&rows);
    if (rows.count > 0) {
        // The array changes owner instead of being copied. Clearing rows.rows keeps multilink_free
        // from freeing what the annotation now holds, and the annotation's array is later released
        // with free, so it must come from malloc.
        a.ref_urls = rows.rows;
        a.ref_url_count = rows.count;
        rows.rows = nullptr;
    }
    multilink_free(&rows);
    const std::string desc =
        link_text_cut(field_text(dialog, "link_list_description"), VS_URL_DESC_SIZE - 1);
    memcpy(a.ref_url_desc, desc.c_str(), desc.size() + 1);
    // With both ids at 0, only the address count makes link_annotation_has_link true.
    a.ref_volume_id = a.ref_sheet_id = 0;
    a.ref_preview = 0;
    annot_link_store(this, 3);
}
