// The Select Phase dialog: the project's phases, the editing phase
// highlighted; closing it applies the highlighted phase to the Select Sheet
// dialog's label and sheet list.
#include "ui/sheets/select_phase.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/report_log.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/select_sheet.h"
#include "ui/sheets/sheet_list_rules.h"
#include "ui/sheets/sheet_lists.h"

#include <wx/listbox.h>

namespace {

// Lets the user pick the session's working_phase from a list box of the project's phases.
// m_select_phase_dlg adds the phases in table order, so a list row is also a phase index, and the
// handlers end the dialog with OK or Cancel. OnSelectPhase_ModalClose hands the row and the end
// code to select_phase__chosen, stores the result and then refreshes the Select Sheet dialog.
void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_wx", line, REPORT_TRACE, text, nullptr);
}

} // namespace

int select_phase__chosen(const session_info* s, int row, bool applied)
{
    // With 3 phases and working phase 1, applying row 2 gives 2; applying row 3 or -1, or
    // cancelling on any row, gives 1.
    if (!applied)
        return s->working_phase;
    // Only a row that names a phase applies; closing with none keeps the
    // phase, so the session never edits a phase outside the table.
    if (row >= 0 && row < s->phase_count && row < 12)
        return row;
    return s->working_phase;
}

void m_select_phase_dlg(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    wxWindow* d = frame->DLG_SelectPhase;
    auto* list = ui_control<wxListBox>(d, "select_phase_list");
    if (!list)
        return;
    list->Clear();
    // The limit of 12 is the same one select_phase__chosen tests, so a row that is listed can also
    // be applied.
    for (int i = 0; i < s->phase_count && i < 12; i++)
        list->Append(wxString::FromUTF8(s->phases[i].name));
    // A working phase outside the list leaves no row highlighted, as SetSelection needs a row that
    // exists.
    if (s->working_phase >= 0 && s->working_phase < (int)list->GetCount())
        list->SetSelection(s->working_phase);
    util_wx_fit_xrc_bitmap(1, "ID_close_selectphase", d);
    frame->DLG_SelectPhase->Centre(wxBOTH);
    frame->DLG_SelectPhase->ShowWindowModal();
}

void KendavorFrame::OnSelectPhase_DClick(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnSelectPhase_DClick");
    if (DLG_SelectPhase->IsModal())
        DLG_SelectPhase->EndModal(wxID_OK);
}

void KendavorFrame::OnSelectPhase_Select(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnSelectPhase_Select");
    if (DLG_SelectPhase->IsModal())
        DLG_SelectPhase->EndModal(wxID_OK);
}

void KendavorFrame::OnSelectPhase_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnSelectPhase_Close");
    if (DLG_SelectPhase->IsModal())
        DLG_SelectPhase->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnSelectPhase_ModalClose(wxWindowModalDialogEvent& event)
{
    if (!session_info.local_projects_path[0])
        return;
    auto* list = ui_control<wxListBox>(DLG_SelectPhase, "select_phase_list");
    const int row = list ? list->GetSelection() : -1;
    session_info.working_phase = select_phase__chosen(&session_info, row, event.GetReturnCode() == wxID_OK);
    wxWindow* d = DLG_SelectSheet;
    item_set_label(d, "ed_phase", wxString::FromUTF8(select_sheet__editing_label(&session_info).c_str()));
    // Sheets are listed for one volume, so with none selected only the label changes. The refresh
    // also clears the sheet choice, and its buttons go off.
    const int volume = selected_volume_row(d);
    if (volume >= 0)
        select_sheet__volume_selected(&session_info, &frame_info, &vector, volume, d);
}
