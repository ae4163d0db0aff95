// The publish password DLG_PublishPw: user name, password and list title of
// the Document Room, from the Share dialog's password button or from its
// "Password" choice. The password field is masked, and the choice switches
// to "pass" only once the server has taken the password: a choice that
// promises a protected page must never stand on a password that was lost.
#include "ui/projects/share_dlg.h"
#include "ui/projects/share_rules.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/wx/util_wx_text_limit.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/projects/projects_controls.h"
#include "ui/projects/projects_dlg.h"
#include "volume/kds_share.h"

#include <cstring>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace {

const char* const SHARING = "Kendavor Sharing";

void m_publish_pw_enable(wxWindow* dialog)
{
    proj_enable(dialog, "ID_pub_pw_save",
                !proj_text(dialog, "ID_pub_username").empty() &&
                    !proj_text(dialog, "ID_pub_password").empty() &&
                    !proj_text(dialog, "ID_pub_title").empty());
}

} // namespace

void m_publish_pw_dlg(KendavorFrame* frame, const wxString& user_name, const wxString& password,
                      const wxString& list_title, bool show_bid_date)
{
    wxWindow* dialog = frame->DLG_PublishPw;
    proj_set_limited_text(dialog, "ID_pub_username", 12, user_name, true);
    proj_set_limited_text(dialog, "ID_pub_password", 8, password, true);
    proj_set_limited_text(dialog, "ID_pub_title", 150, list_title, true);
    if (auto* box = ui_control<wxCheckBox>(dialog, "show_bid_date"))
        box->SetValue(show_bid_date);
    m_publish_pw_enable(dialog);
    if (wxWindow* user = ui_control<wxWindow>(dialog, "ID_pub_username"))
        user->SetFocus();
    util_wx_fit_xrc_bitmap(1, "ID_close_pw", dialog);
    dialog->Centre(wxBOTH);
    static_cast<wxDialog*>(dialog)->ShowWindowModal();
}

void KendavorFrame::OnShare_SetPassword(wxCommandEvent&)
{
    char user[52] = "", password[36] = "", title[604] = "";
    int show_date = 1;
    if (!kds_get_publish_password(&session_info, user, sizeof user, password, sizeof password,
                                  title, sizeof title, &show_date, DLG_Share))
        return;
    m_publish_pw_dlg(this, wxString::FromUTF8(user), wxString::FromUTF8(password),
                     wxString::FromUTF8(title), show_date != 0);
}

void KendavorFrame::OnPublishPw_Username(wxCommandEvent&) { m_publish_pw_enable(DLG_PublishPw); }
void KendavorFrame::OnPublishPw_Password(wxCommandEvent&) { m_publish_pw_enable(DLG_PublishPw); }
void KendavorFrame::OnPublishPw_Title(wxCommandEvent&) { m_publish_pw_enable(DLG_PublishPw); }

void KendavorFrame::OnPublishPw_CopyCurrent(wxCommandEvent&)
{
    // A project title longer than the list title's typing limit: whole.
    util_wx_text_write(ui_control<wxTextCtrl>(DLG_PublishPw, "ID_pub_title"),
                       wxString::FromUTF8(session_info.project.name), true);
}

void KendavorFrame::OnPublishPw_Save(wxCommandEvent&)
{
    static_cast<wxDialog*>(DLG_PublishPw)->EndModal(wxID_OK);
}

void KendavorFrame::OnPublishPw_Close(wxCommandEvent&)
{
    static_cast<wxDialog*>(DLG_PublishPw)->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnPublishPw_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    if (!projects_frame_live(s))
        return;
    projects_trace(s, __LINE__, "OnPublishPw_ModalClose");
    if (event.GetReturnCode() == wxID_CANCEL) {
        share_refresh_publish(this);
        return;
    }
    wxWindow* dialog = DLG_PublishPw;
    const std::string user = share_cut_bytes(proj_text(dialog, "ID_pub_username"), 51);
    const std::string password = share_cut_bytes(proj_text(dialog, "ID_pub_password"), 35);
    const std::string title = share_cut_bytes(proj_text(dialog, "ID_pub_title"), 603);
    auto* box = ui_control<wxCheckBox>(dialog, "show_bid_date");
    if (!kds_set_publish_password(s, user.c_str(), password.c_str(), title.c_str(),
                                  box && box->GetValue() ? 1 : 0, DLG_Share)) {
        // Not stored: the choice stays as the server holds it.
        share_refresh_publish(this);
        return;
    }
    if (strcmp(share_current_state()->publish, "pass") == 0)
        return;
    if (kds_set_publish(s, share_current_state()->priv_url, "pass", DLG_Share))
        share_tell(projects_tr("Success, publish option changed."), SHARING, DLG_Share);
    share_refresh_publish(this);
}
