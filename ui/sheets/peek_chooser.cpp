// The Peek window's sheet chooser, DLG_PeekSelectSheet: the volume and
// sheet lists of the Select Sheet dialog filled from the Peek window's own
// records, and its close, which shows the chosen sheet in the Peek window.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/peek_frame.h"
#include "core/bridge_session_state.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/sheet_list_rules.h"
#include "ui/sheets/sheet_lists.h"
#include "volume/volume_aux.h"
#include "volume/volume_list_free.h"

#include <cstring>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

namespace {

// Lets the user choose a volume and sheet for the Peek window, working on that window's own
// frame_info, view and vector and on the owner's session. m_select_sheet resets the filter, fills
// both lists and shows the dialog window-modal; the list, filter and switch handlers refill the
// sheets or switch ID_peek, and the buttons only end the modal state with a code.
// OnPeekSelectSheet_ModalClose then reads the selection and either drops the lists or sets the
// volume and queues m_build. Volume rows are indexes into tmp_volumes, so that table has to live
// until m_set_volume has run.
void trace(session_info* s, const char* text)
{
    report__log(s->log_path, "peek_chooser", __LINE__, REPORT_TRACE, text, nullptr);
}

wxListCtrl* list_of(wxWindow* dialog, const char* name)
{
    return ui_control<wxListCtrl>(dialog, name);
}

// Refills the sheets list for the first selected volume row.
void refill_sheets(PeekFrame* peek)
{
    wxWindow* d = peek->dialog;
    m_fill_sheet_list(&peek->owner->session_info, &peek->frame_info, &peek->vector, selected_volume_row(d), 1,
                      list_of(d, "ID_sheets_list"), d, peek);
}

// wxWidgets allows EndModal only on a dialog that is modal; the test makes a second request, such
// as a double click after a button has ended the dialog, do nothing.
void end_with(PeekFrame* peek, int code)
{
    if (peek->dialog->IsModal())
        peek->dialog->EndModal(code);
}

// What a cancelled chooser leaves: no volume table, no listed sheets.
void drop_lists(PeekFrame* peek)
{
    volume_aux__free_volume_list(&peek->frame_info.tmp_volume_ct, &peek->frame_info.tmp_volumes);
    volume_aux__free_sheet_list(&peek->frame_info.pending_sheet_ct, &peek->frame_info.pending_sheets);
    update_toolbar(&peek->owner->session_info, &peek->frame_info, &peek->view, 1);
}

} // namespace

void PeekFrame::m_select_sheet()
{
    // The session comes from the owner, so nothing can be listed without one. A request while the
    // chooser is already on screen is dropped.
    if (!owner || !dialog->GetHandle() || dialog->IsShown())
        return;
    session_info* s = &owner->session_info;
    if (s->project_kind == 0)
        return;
    wxWindow* d = dialog;
    item_set_label(d, "ID_project_info",
                   wxString::FromUTF8(select_sheet__project_info(s->project.name, s->project.note).c_str()));
    // The record fields and their controls are reset together before the lists are filled, so the
    // filter and switch of an earlier opening do not carry over.
    frame_info.with_meas_only = 0;
    frame_info.sheet_filter[0] = 0;
    item_set_text_quiet(d, "peek_filter", "");
    if (auto* with_meas = ui_control<wxCheckBox>(d, "peek_with_meas")) {
        with_meas->SetValue(false);
        with_meas->Enable(s->project_kind >= 1 && s->project_kind <= 4);
    }
    // The volume loading gets the address of row and can set the volume to start with; if it stays
    // -1, no sheet is looked up and ID_peek starts disabled.
    int row = -1;
    bool found = false;
    wxListCtrl* sheets = list_of(d, "ID_sheets_list");
    if (m_load_volume_list(s, &frame_info, &view, &vector, 0, &row, list_of(d, "ID_volumes_list"), this)) {
        m_fill_sheet_list(s, &frame_info, &vector, row, 1, sheets, d, this);
        if (row >= 0 && view.sheet_id != 0 && sheets) {
            long shown = sheet_list__shown_row(s, &frame_info, &view, vector.current_phase, row, sheets);
            if (shown >= 0) {
                list_select_row((int)shown, sheets, true);
                list_ensure_visible(sheets, (int)shown);
                found = true;
            }
        }
    }
    item_enable(d, "ID_peek", found);
    util_wx_fit_xrc_bitmap(1, "ID_close_peek_sheets", d);
    d->Layout();
    dialog->Centre(wxBOTH);
    dialog->ShowWindowModal();
}

void PeekFrame::OnPeekSelectSheet_VolumesListSelected(wxListEvent&)
{
    int row = selected_volume_row(dialog);
    refill_sheets(this);
    // The sheet chosen before belonged to the former volume, so ID_peek stays off until a row of
    // the refilled list is selected.
    item_enable(dialog, "ID_peek", false);
    // The volume is remembered by id, not by row. With three volumes, row 2 stores the id of
    // tmp_volumes[2], while row 3, no row or no table stores -1.
    frame_info.last_volume_id =
        row >= 0 && frame_info.tmp_volumes && row < frame_info.tmp_volume_ct ? frame_info.tmp_volumes[row].volume_id
                                                                             : -1;
}

void PeekFrame::OnPeekSelectSheet_SheetsListSelected(wxListEvent&)
{
    wxListCtrl* sheets = list_of(dialog, "ID_sheets_list");
    item_enable(dialog, "ID_peek", sheets && sheets->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) >= 0);
}

void PeekFrame::OnPeekSelectSheet_SheetsListActivated(wxListEvent&)
{
    end_with(this, wxID_OK);
}

void PeekFrame::OnPeekSelectSheet_FilterText(wxCommandEvent&)
{
    auto* field = ui_control<wxTextCtrl>(dialog, "peek_filter");
    // The limit is one byte less than the buffer because the memcpy below also copies the
    // terminating zero.
    std::string text = sheet_list__cut_utf8(field ? std::string(field->GetValue().utf8_str()) : std::string(),
                                            sizeof frame_info.sheet_filter - 1);
    memcpy(frame_info.sheet_filter, text.c_str(), text.size() + 1);
    trace(&owner->session_info, ("sheets filter change: '" + text + "'").c_str());
    refill_sheets(this);
}

void PeekFrame::OnPeekSelectSheet_WithMeas(wxCommandEvent&)
{
    auto* with_meas = ui_control<wxCheckBox>(dialog, "peek_with_meas");
    frame_info.with_meas_only = with_meas && with_meas->GetValue() ? 1 : 0;
    refill_sheets(this);
}

void PeekFrame::OnPeekSelectSheet_Peek(wxCommandEvent&)
{
    end_with(this, wxID_OK);
}

void PeekFrame::OnPeekSelectSheet_Close(wxCommandEvent&)
{
    end_with(this, wxID_CANCEL);
}

void PeekFrame::OnPeekSelectSheet_ModalClose(wxWindowModalDialogEvent& event)
{
    if (!owner || !owner->session_info.local_projects_path[0])
        return;
    int volume = selected_volume_row(dialog);
    int sheet = selected_sheet_index(&frame_info, dialog);
    // OK without a chosen volume and sheet has nothing to show: it is a
    // cancel (reading "the first selected row" of an empty selection
    // would index the volume table at -1).
    if (event.GetReturnCode() == wxID_CANCEL || volume < 0 || sheet < 0 || volume >= frame_info.tmp_volume_ct) {
        drop_lists(this);
        return;
    }
    // Sheet and phase are taken as plain numbers before the volume is set and its table freed, so
    // the queued m_build, which captures them by value, does not depend on the lists.
    int phase = selected_sheet_phase(&frame_info, dialog);
    m_set_volume(&frame_info, volume, this);
    volume_aux__free_volume_list(&frame_info.tmp_volume_ct, &frame_info.tmp_volumes);
    // Showing may open this chooser again (a document's pages): not from
    // inside the loop that is ending it.
    CallAfter([this, sheet, phase] { m_build(sheet, phase); });
}
