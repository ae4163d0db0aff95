// The Edit Volume dialog (see volume_edit.h).
#include "ui/sheets/volume_edit.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/sheet_calls.h"
#include "core/bridge_message_box.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "core/util_text_convert.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/select_sheet.h"
#include "ui/sheets/sheet_list_rules.h"
#include "ui/sheets/sheet_lists.h"
#include "ui/sheets/volume_arrange.h"
#include "ui/sheets/volume_delete.h"
#include "ui/sheets/volume_number.h"
#include "volume/volume_aux.h"
#include "volume/volume_set.h"
#include "volume/volume_tweak.h"

#include <wx/listctrl.h>

#include <cstring>
#include <string>

namespace {

// Drives the Edit Volume dialog from the volume selected in the Select Sheet dialog, whose row
// doubles as the index into frame_info's tmp_volumes. m_edit_volume_dlg fills and shows the
// dialog; the Save, Delete, Delete Specs and Arrange buttons all store the name first and then end
// the dialog with a return code. OnEditVolume_ModalClose turns that code into the next step, so
// the selection has to stay in place until the handler has read it.
const char SOURCE[] = "volume_dialog.cpp";

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, SOURCE, line, REPORT_TRACE, text, nullptr);
}

// The chosen volume's row in the Select Sheet dialog, when it is a row of
// the volume table.
int chosen_row(KendavorFrame* frame)
{
    // Gives -1 when no table is loaded or the selection lies outside it, so callers need only test
    // for a negative row before indexing tmp_volumes.
    const int row = selected_volume_row(frame->DLG_SelectSheet);
    const frame_info* f = &frame->frame_info;
    return f->tmp_volumes && row >= 0 && row < f->tmp_volume_ct ? row : -1;
}

// Stores the name, then ends the dialog with `code`.
void save_and_end(KendavorFrame* frame, int code, const char* top, const char* bottom)
{
    trace(&frame->session_info, __LINE__, top);
    // A refused name keeps the dialog open, and that holds for Delete and Arrange too: blank the
    // field, press Delete, and the message appears while nothing is deleted.
    if (!m_edit_volume_save_name(frame))
        return;
    if (frame->DLG_EditVolume->IsModal())
        frame->DLG_EditVolume->EndModal(code);
    if (bottom)
        trace(&frame->session_info, __LINE__, bottom);
}

void delete_chosen(KendavorFrame* frame, int volume_id)
{
    // The volume is unloaded before m_delete_volume opens the measurement stores to count what
    // would be lost. If the user declines or the deletion fails, the lists are left as they are.
    volume_aux__unload_volume(&frame->session_info, &frame->frame_info, &frame->view,
                              &frame->vector, 0);
    if (!m_delete_volume(frame, &volume_id, 1, frame->DLG_SelectSheet))
        return;
    select_sheet__after_volume_delete(frame);
}

} // namespace

void m_edit_volume_dlg(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    wxWindow* d = frame->DLG_EditVolume;
    const int row = chosen_row(frame);
    if (row < 0)
        return;
    const volume_record& volume = f->tmp_volumes[row];
    item_set_max_length(d, "ID_volume_name", 100);
    char name[sizeof volume.name];
    util_strncpy(name, volume.name, sizeof name);
    // The number prefix is stripped from a copy, so the user edits the bare name while the table
    // keeps the full one; volume_number_rename deals with the number again on saving.
    volume_number_strip(s, name, sizeof name);
    item_set_text_quiet(d, "ID_volume_name", wxString::FromUTF8(name));
    item_set_label(d, "ID_EditVolumeDelete",
                   wxString::FromUTF8(item_tr(volume.spec ? "Delete Spec PDF" : "Delete Volume").c_str()));
    // Deleting several documents is offered only when the chosen volume is a specification and
    // another one exists. With specifications at rows 2 and 5 and row 2 chosen, row 5 makes this
    // true; with row 2 alone it stays false and the button is hidden.
    bool other_spec = false;
    for (int i = 0; i < f->tmp_volume_ct; i++)
        other_spec = other_spec || (i != row && f->tmp_volumes[i].spec);
    item_show(d, "ID_EditVolumeDeleteSpecs", volume.spec && other_spec);
    d->Layout();
    d->Fit();
    util_wx_fit_xrc_bitmap(1, "ID_close_edit_vol", d);
    d->Centre(wxBOTH);
    // The result is not returned here: it arrives as an event in OnEditVolume_ModalClose.
    frame->DLG_EditVolume->ShowWindowModal();
}

bool m_edit_volume_save_name(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    wxWindow* d = frame->DLG_EditVolume;
    const int row = chosen_row(frame);
    if (row < 0)
        return false;
    char name[400];
    util_strncpy(name, sheet_list__cut_utf8(item_text(d, "ID_volume_name"), 300).c_str(),
                 sizeof name);
    // Cleaned before the blank test, so a name that the cleaning empties is refused as well.
    util_wx_plain_text_c(name, sizeof name, 1);
    if (!name[0]) {
        MessageBox_replace(item_tr("Volume Name can not be blank").c_str(),
                           item_tr("Kendavor Volume Edit").c_str(), MB_OK | MB_ICON_INFORMATION,
                           d);
        return false;
    }
    item_set_text_quiet(d, "ID_volume_name", wxString::FromUTF8(name));
    // Recorded before volume_number_rename gets the writable buffer, so the recent list receives
    // the name as entered.
    volume_tweak__add_recent_volume(s->local_projects_path, name);
    volume_number_rename(s, f, row, name, sizeof name, d);
    volume_record& volume = f->tmp_volumes[row];
    char label[201];
    volume_aux__volume_label(name, &volume, label, sizeof label);
    // The visible row is updated in place, which spares a reload and keeps the selection that
    // OnEditVolume_ModalClose reads next.
    if (auto* list = ui_control<wxListCtrl>(frame->DLG_SelectSheet, "ID_volumes_list"))
        if (row < list->GetItemCount())
            list->SetItem(row, 1, wxString::FromUTF8(label));
    util_strncpy(volume.name, name, sizeof volume.name);
    return true;
}

void select_sheet__after_volume_delete(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    wxWindow* d = frame->DLG_SelectSheet;
    f->list_volume_id = -1;
    int selected = -1;
    // When the reload fails, the sheet list and the buttons are left untouched.
    if (!m_load_volume_list(s, f, &frame->view, &frame->vector, 0, &selected,
                            ui_control<wxListCtrl>(d, "ID_volumes_list"), d))
        return;
    m_fill_sheet_list(s, f, &frame->vector, -1, 0, ui_control<wxListCtrl>(d, "ID_sheets_list"),
                      d, d);
    item_enable(d, "ID_import_more_documents", false);
    item_enable(d, "ID_edit_volume", false);
}

void KendavorFrame::OnEditVolume_Save(wxCommandEvent&)
{
    // wxID_CANCEL matches no branch in OnEditVolume_ModalClose, so saving just closes the dialog.
    save_and_end(this, wxID_CANCEL, "OnEditVolume_Save", nullptr);
}

void KendavorFrame::OnEditVolume_Delete(wxCommandEvent&)
{
    save_and_end(this, ID_DELETE_VOLUME, "top: OnEditVolume_Delete", "bottom: OnEditVolume_Delete");
}

void KendavorFrame::OnEditVolume_Arrange(wxCommandEvent&)
{
    save_and_end(this, ID_ARRANGE_VOLUMES, "top: OnEditVolume_Arrange",
                 "bottom: OnEditVolume_Arrange");
}

void KendavorFrame::OnEditVolume_DelMulti(wxCommandEvent&)
{
    save_and_end(this, ID_DELETE_SPECS, "top: OnEditVolume_DelMulti",
                 "bottom: OnEditVolume_DelMulti");
}

void KendavorFrame::OnEditVolume_Close(wxCommandEvent&)
{
    // Unlike the other buttons this skips save_and_end, so a changed name is dropped and a blank
    // one does not block closing.
    trace(&session_info, __LINE__, "top: OnEditVolume_Close");
    if (DLG_EditVolume->IsModal())
        DLG_EditVolume->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnEditVolume_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    if (!s->local_projects_path[0])
        return;
    trace(s, __LINE__, "top: OnEditVolume_ModalClose");
    const int row = chosen_row(this);
    // The id is taken now and captured by value, because the deferred deletion runs later and a
    // row number is only good for the current table. Only Delete needs a chosen volume; the other
    // two codes go ahead without one.
    const int volume_id = row >= 0 ? frame_info.tmp_volumes[row].volume_id : -1;
    const int code = event.GetReturnCode();
    // What follows shows further windows: from the event loop, not from
    // inside the ending modal loop.
    if (code == ID_DELETE_VOLUME && volume_id >= 0)
        CallAfter([this, volume_id] { delete_chosen(this, volume_id); });
    else if (code == ID_DELETE_SPECS)
        CallAfter([this] { m_delete_specs_dlg(this); });
    else if (code == ID_ARRANGE_VOLUMES)
        CallAfter([this] { m_arrange_volumes_dlg(this); });
    trace(s, __LINE__, "bottom");
}
