// The debug dialog DLG_DebugOffer: a problem report with the trace log,
// the trace log's level and the sheet-image thread's switch. The level and
// the switch take effect, and are stored, the moment they change.
#include "app/frame_open.h"

#include "app/ui_find.h"
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/records/session_info.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_day_start.h"
#include "core/wx/message_box_wx.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/session/debug_levels.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <string>

namespace {

// How long the switch waits for the sheet-image thread to end.
const int SPEED_STOP_SECONDS = 5;

void end_debug_dialog(KendavorFrame* frame, int code)
{
    wxDialog* dialog = frame->m_find_dialog("DLG_DebugOffer");
    // Only a dialog inside its modal loop can be ended: one that ended a
    // moment ago may still read as shown.
    if (dialog && dialog->IsModal())
        dialog->EndModal(code);
}

} // namespace

void debug_offer_do_dlg(KendavorFrame* frame)
{
    wxDialog* dialog = frame ? frame->m_find_dialog("DLG_DebugOffer") : nullptr;
    if (!dialog || dialog->IsModal())
        return;
    session_info* s = &frame->session_info;
    if (wxTextCtrl* text = ui_control<wxTextCtrl>(dialog, "issue_desc")) {
        text->Clear();
        text->SetFocus();
    }
    unsigned char disabled = 0;
    util_wx_config_read_bool(s->config, "/DebugSettings/DisableSpeed", &disabled, 0);
    if (wxCheckBox* box = ui_control<wxCheckBox>(dialog, "disable_speed"))
        box->SetValue(disabled != 0);
    if (wxRadioBox* choice = ui_control<wxRadioBox>(dialog, "report_setting"))
        choice->SetSelection(debug_choice_of_level(report__get_level()));
    util_wx_fit_xrc_bitmap(1, "ID_close_debug", dialog);
    dialog->Layout();
    dialog->Centre(wxBOTH);
    dialog->ShowWindowModal();
}

void KendavorFrame::OnDebugOffer_ReportSetting(wxCommandEvent&)
{
    wxRadioBox* radio = ui_control<wxRadioBox>(m_find_dialog("DLG_DebugOffer"), "report_setting");
    if (!radio)
        return;
    int choice = radio->GetSelection();
    util_wx_config_write_int(session_info.config, "/DebugSettings/ReportSetting", choice);
    if (choice == 2)
        util_wx_config_write_int64(session_info.config, "/DebugSettings/ReportHighUntil",
                                   util_tomorrow_start());
    report__set_level(debug_level_of_choice(choice), session_info.log_path);
}

void KendavorFrame::OnDebugOffer_DisableSpeed(wxCommandEvent&)
{
    wxCheckBox* box = ui_control<wxCheckBox>(m_find_dialog("DLG_DebugOffer"), "disable_speed");
    if (!box)
        return;
    bool off = box->GetValue();
    if (off)
        stop_speed_thread(&session_info, speed_thread_end, SPEED_STOP_SECONDS);
    else
        start_speed_thread(&session_info, this, session_info.log_path);
    if (session_info.config)
        session_info.config->Write("/DebugSettings/DisableSpeed", off);
}

void KendavorFrame::OnDebugOffer_Submit(wxCommandEvent&)
{
    end_debug_dialog(this, wxID_OK);
}

void KendavorFrame::OnDebugOffer_Close(wxCommandEvent&)
{
    end_debug_dialog(this, wxID_CANCEL);
}

void KendavorFrame::OnDebugOffer_ModalClose(wxWindowModalDialogEvent& event)
{
    if (event.GetReturnCode() != wxID_OK || !session_info.local_projects_path[0])
        return;
    wxTextCtrl* text = ui_control<wxTextCtrl>(m_find_dialog("DLG_DebugOffer"), "issue_desc");
    std::string message = "Manual Report: ";
    if (text)
        message += text->GetValue().utf8_str();
    // The whole trace log goes with the report.
    int sent = report__issue_sent(&session_info, message.c_str(), 1, 1);
    // The answer is a message box of its own, after this dialog's loop.
    CallAfter([this, sent] {
        MessageBox_replace(sent ? wxGetTranslation("Done uploading error report. Thank you.")
                                : wxGetTranslation("The error report was not sent: the Kendavor "
                                                   "server could not be reached or refused it."),
                           wxGetTranslation("Kendavor Debug"), wxOK | wxICON_INFORMATION, this);
    });
}
