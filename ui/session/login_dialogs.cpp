// The Login and Select User dialogs (login_dialogs.h).
#include "ui/session/login_dialogs.h"

#include "app/ui_find.h"

#include "app/dialog_escape.h"
#include "app/kendavor_frame.h"
#include "core/records/session_info.h"
#include "core/records/user_list_entry.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/wx/message_box_wx.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/session/account_page.h"
#include "ui/session/login_flow.h"
#include "ui/session/session_day.h"
#include "ui/session/tip_of_the_day.h"
#include "ui/session/user_list.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>

namespace {

// Runs the Login and Select User dialogs: fills them from the settings and the session, keeps
// their buttons in step with the input, and acts on how they end. A closing button passes a return
// code, and the dialog's ModalClose handler decides from it what follows, usually through
// CallAfter so that the next step starts after the close event. Both dialogs share the session's
// user array, where list row i stands for users[i]; rows are checked against it because a refresh
// can replace or free it. select_user_prepare fills the second dialog before select_user_show
// displays it.
const char SOURCE[] = "session";

// The caller passes its own __LINE__; taken here, it would be the same for every entry.
void trace(const session_info* s, int line, const char* text)
{
    report__log(s->log_path, SOURCE, line, REPORT_TRACE, text, nullptr);
}

// A control the window does not have is skipped silently.
void enable(wxWindow* window, const char* name, bool on)
{
    if (wxWindow* c = ui_control<wxWindow>(window, name))
        c->Enable(on);
}

// A missing field reads as empty text, which login_text_changed treats as not filled in.
std::string text_of(wxWindow* window, const char* name)
{
    wxTextCtrl* field = ui_control<wxTextCtrl>(window, name);
    return field ? std::string(field->GetValue().utf8_str()) : std::string();
}

// The value is read into 1024 bytes with an empty default, so an unset key and an empty one look
// alike to callers.
std::string setting(session_info* s, const char* key)
{
    char value[1024] = "";
    util_wx_config_read_text(s->config, key, value, sizeof value, "");
    return value;
}

// The session's user of list row `row`, or null: after a Refresh that did
// not read, the rows shown are no longer in the session's list.
const user_list_entry* user_of_row(const session_info* s, long row)
{
    // The range test also takes the -1 that selected_row gives for no selection. The result points
    // into the session's array, so it must not be kept past a refresh.
    if (!s->users || row < 0 || row >= s->user_count)
        return nullptr;
    return &s->users[row];
}

long selected_row(wxWindow* dialog)
{
    wxListCtrl* list = ui_control<wxListCtrl>(dialog, "ID_userlist");
    return list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
}

// If the dialog is not modal the code is simply dropped, so a second click or a late call does
// nothing.
void end_dialog(KendavorFrame* frame, const char* name, int code)
{
    wxDialog* dialog = frame->m_find_dialog(name);
    // Only a dialog inside its modal loop can be ended: one that ended a
    // moment ago may still read as shown.
    if (dialog && dialog->IsModal())
        dialog->EndModal(code);
}

// Each field needs at least one character. Nothing is trimmed, so a single space counts as filled
// in.
void login_text_changed(KendavorFrame* frame)
{
    wxWindow* dialog = frame->m_find_dialog("DLG_Login");
    enable(dialog, "ID_continue",
           !text_of(dialog, "ID_username").empty() && !text_of(dialog, "ID_password").empty());
}

} // namespace

void login_dialog_end(KendavorFrame* frame, int code)
{
    end_dialog(frame, "DLG_Login", code);
}

// Returns without showing anything, and without telling the caller, when the dialog or either text
// field is missing. The user's choice arrives in OnLogin_ModalClose, not as a result here.
void login_do_dlg(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    trace(s, __LINE__, "top of ::login_do_dlg");
    wxDialog* dialog = frame->m_find_dialog("DLG_Login");
    if (!dialog)
        return;
    wxTextCtrl* user_field = ui_control<wxTextCtrl>(dialog, "ID_username");
    wxTextCtrl* password_field = ui_control<wxTextCtrl>(dialog, "ID_password");
    if (!user_field || !password_field)
        return;
    // The caption names the dialog in the desktop's window list.
    dialog->SetTitle(wxGetTranslation("Kendavor Log In"));
    user_field->SetMaxLength(60);
    password_field->SetMaxLength(25);
    std::string user = setting(s, "/UserPreferences/Kendavor_Server_Username");
    std::string password = setting(s, "/UserPreferences/Kendavor_Server_Password");
    // Stored settings come before the session's values, and each field falls back on its own: a
    // stored user name can be paired with the session's password.
    if (user.empty() && s->user_name)
        user = s->user_name;
    if (password.empty() && s->password)
        password = s->password;
    // SetValue sends the text events, so Log In follows the two fields.
    user_field->SetValue(wxString::FromUTF8(user));
    password_field->SetValue(wxString::FromUTF8(password));
    // The save box is ticked whenever both values were found, including when they came from the
    // session. Otherwise the box keeps its state and Log In is disabled.
    if (!user.empty() && !password.empty()) {
        if (wxCheckBox* save = ui_control<wxCheckBox>(dialog, "save_password"))
            save->SetValue(true);
    } else {
        enable(dialog, "ID_continue", false);
    }
    user_field->SetFocus();
    dialog_escape_closes(dialog);
    tip_show_on_login(s, dialog);
    util_wx_fit_xrc_bitmap(1, "ID_close_login", dialog);
    // The size is settled before centring; the other way round, the dialog would be placed by its
    // old size.
    dialog->Layout();
    dialog->Fit();
    dialog->Centre(wxBOTH);
    dialog->ShowWindowModal();
}

// Rebuilds the rows from the session and returns the last used user's id, but only if that user is
// listed and selectable; otherwise -1. If user 7 is last and listed but not selectable, the row is
// still highlighted, the continue button stays disabled and the result is -1.
int fill_user_list(session_info* s, wxWindow* dialog)
{
    if (wxStaticText* status = ui_control<wxStaticText>(dialog, "status"))
        status->SetLabel(s->user_count != 0 ? wxString()
                                            : wxGetTranslation("There are no available users!"));
    wxListCtrl* list = ui_control<wxListCtrl>(dialog, "ID_userlist");
    if (!list)
        return -1;
    list->DeleteAllItems();
    // Deleting the rows removed any selection, so the button starts disabled until a selectable
    // row is chosen.
    enable(dialog, "ID_UserContinue", false);
    int last = -1;
    util_wx_config_read_int(s->config, "/UserPreferences/Kendavor_Server_Last_User_ID", &last, -1);
    if (s->user_count < 1 || !s->users)
        return -1;
    long shown = 0;
    bool found = false;
    for (int i = 0; i < s->user_count; i++) {
        const user_list_entry& user = s->users[i];
        // Rows go in at the array's own index. Sorting or skipping entries here would make
        // user_of_row return the wrong user.
        list->InsertItem(i, wxString::FromUTF8(user.status));
        list->SetItem(i, 1, wxString::FromUTF8(user.expires));
        list->SetItem(i, 2, wxString::FromUTF8(user.name));
        if (user.user_id != last)
            continue;
        shown = i;
        list->SetItemState(i, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        found = user_list_selectable(user.status);
        enable(dialog, "ID_UserContinue", found);
    }
    // Without a match `shown` is still 0, so the list shows its top.
    list->EnsureVisible(shown);
    return found ? last : -1;
}

// Fills the dialog without showing it. The -1 stands both for a missing dialog and for no last
// user who can be continued with.
int select_user_prepare(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    wxDialog* dialog = frame->m_find_dialog("DLG_SelectUser");
    if (!dialog)
        return -1;
    dialog->SetTitle(wxGetTranslation("Kendavor Select User"));
    if (wxStaticText* user = ui_control<wxStaticText>(dialog, "username"))
        user->SetLabel(wxString::FromUTF8(s->user_name ? s->user_name : ""));
    if (wxStaticText* company = ui_control<wxStaticText>(dialog, "company"))
        company->SetLabel(wxString::FromUTF8(s->company));
    // The box starts ticked when the setting was never stored.
    unsigned char remember = 1;
    util_wx_config_read_bool(s->config, "/UserPreferences/Remember_Login_and_User", &remember, 1);
    if (wxCheckBox* box = ui_control<wxCheckBox>(dialog, "remember_login"))
        box->SetValue(remember != 0);
    return fill_user_list(s, dialog);
}

void select_user_show(KendavorFrame* frame, int last)
{
    wxDialog* dialog = frame->m_find_dialog("DLG_SelectUser");
    if (!dialog)
        return;
    // With no usable last user the focus goes to the list, where a choice is needed; otherwise it
    // goes to the continue button, ready to be pressed.
    if (wxWindow* focus = dialog->FindWindow(last == -1 ? "ID_userlist" : "ID_UserContinue"))
        focus->SetFocus();
    dialog_escape_closes(dialog);
    util_wx_fit_xrc_bitmap(0, "ID_refresh_users", dialog);
    util_wx_fit_xrc_bitmap(1, "ID_close_users", dialog);
    dialog->Layout();
    dialog->Centre(wxBOTH);
    dialog->ShowWindowModal();
}

// The Login dialog's handlers.

void KendavorFrame::OnLogin_Text(wxCommandEvent&)
{
    login_text_changed(this);
}

void KendavorFrame::OnLogin_PasswordText(wxCommandEvent&)
{
    login_text_changed(this);
}

void KendavorFrame::OnLogin_Continue(wxCommandEvent&)
{
    wxWindow* dialog = m_find_dialog("DLG_Login");
    wxCheckBox* save = ui_control<wxCheckBox>(dialog, "save_password");
    std::string user = text_of(dialog, "ID_username");
    std::string password = text_of(dialog, "ID_password");
    // The dialog is not ended here but handed to login_continue with the input. The two text
    // pointers are valid only during this call, and a missing save box counts as unticked.
    login_continue(this, dialog, user.c_str(), password.c_str(), save && save->GetValue());
}

void KendavorFrame::OnLogin_AccountOptions(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnLogin_AccountOptions: opening the account page");
    account_page_open(&session_info, nullptr);
    // Runs whether or not the page could be opened. The same button in Select User opens the page
    // and leaves its dialog up.
    system_stop(&session_info);
}

void KendavorFrame::OnLogin_TipLearn(wxCommandEvent&)
{
    tip_open_learn_page(&session_info);
}

void KendavorFrame::OnLogin_UseBasicMode(wxCommandEvent&)
{
    // Only the code is set here; the switch to basic mode happens in OnLogin_ModalClose.
    login_dialog_end(this, LOGIN_END_BASIC_MODE);
}

void KendavorFrame::OnLogin_Close(wxCommandEvent&)
{
    login_dialog_end(this, wxID_CANCEL);
}

void KendavorFrame::OnLogin_ModalClose(wxWindowModalDialogEvent& event)
{
    // Cleared before the path test, so it happens for every way the dialog can end.
    session_info.tips_active = 0;
    if (!session_info.local_projects_path[0])
        return;
    switch (event.GetReturnCode()) {
    case wxID_CANCEL:
        trace(&session_info, __LINE__, "Login cancel button");
        login_cancelled(this);
        break;
    case wxID_OK:
        // Queued rather than called, so that the next dialog does not open from inside this one's
        // close event.
        CallAfter([this] { select_user(this); });
        break;
    case LOGIN_END_BASIC_MODE:
        // The mode is set at once and login_after is queued, so the latter already finds basic
        // mode on.
        set_basic_mode(&session_info, &frame_info, &view, 1, 1);
        CallAfter([this] { login_after(this); });
        break;
    // Any other code neither continues nor cancels the login; it only lifts the pause on
    // keepalives.
    default:
        session_info.pause_keepalives = 0;
        break;
    }
}

// The Select User dialog's handlers.

void KendavorFrame::OnSelectUser_List(wxListEvent& event)
{
    // With no user array the button keeps its state, whereas a row outside an existing array
    // disables it.
    if (!session_info.users)
        return;
    const user_list_entry* user = user_of_row(&session_info, event.GetIndex());
    enable(m_find_dialog("DLG_SelectUser"), "ID_UserContinue",
           user && user_list_selectable(user->status));
}

void KendavorFrame::OnSelectUser_Activated(wxListEvent& event)
{
    // Activating a row would otherwise bypass the disabled continue button, so the same selectable
    // test is made here.
    const user_list_entry* user = user_of_row(&session_info, event.GetIndex());
    if (!user || !user_list_selectable(user->status))
        return;
    // The row activated is the one chosen, even when the keys only moved
    // the list's focus to it without selecting it: the close handler reads
    // the selection.
    if (wxListCtrl* list = ui_control<wxListCtrl>(m_find_dialog("DLG_SelectUser"), "ID_userlist"))
        list->SetItemState(event.GetIndex(), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    end_dialog(this, "DLG_SelectUser", wxID_OK);
}

// There are three outcomes: a list that reads replaces the old one, a reply that does not read
// discards it, and no reply leaves it in use.
void KendavorFrame::OnSelectUser_Refresh(wxCommandEvent&)
{
    wxBusyCursor busy;
    wxWindow* dialog = m_find_dialog("DLG_SelectUser");
    user_list_reply reply;
    int status = 0;
    bool replied = false;
    if (login_request_user_list(&session_info, session_info.user_name, session_info.password,
                                &reply, &status, &replied)) {
        // The session must take the new list before the rows are rebuilt, since fill_user_list
        // reads only the session.
        user_list_take(&session_info, &session_info.time_diff, &reply);
        fill_user_list(&session_info, dialog);
        return;
    }
    if (replied) {
        // As a reply that does not read: the old list is gone.
        free(session_info.users);
        // Pointer and count are reset together, as user_of_row relies on both. The old rows stay
        // visible but no longer lead to a user, so continuing with one does nothing.
        session_info.users = nullptr;
        session_info.user_count = 0;
        MessageBox_replace(wxGetTranslation("Error parsing list of users."),
                           wxGetTranslation("Kendavor Log In"), wxOK | wxICON_INFORMATION, dialog);
        return;
    }
    // No reply came, so the session's list is untouched and its rows can still be chosen.
    MessageBox_replace(wxGetTranslation("Error retreiving list of users."),
                       wxGetTranslation("Kendavor Log In"), wxOK | wxICON_INFORMATION, dialog);
}

void KendavorFrame::OnSelectUser_AccountOptions(wxCommandEvent&)
{
    account_page_open(&session_info, nullptr);
}

void KendavorFrame::OnSelectUser_Logout(wxCommandEvent&)
{
    // Logging out is only signalled here; OnSelectUser_ModalClose clears the session and starts a
    // new login.
    end_dialog(this, "DLG_SelectUser", SELECT_USER_END_LOG_OUT);
}

void KendavorFrame::OnSelectUser_Continue(wxCommandEvent&)
{
    // Without a row of the session's list there is no one to continue as.
    if (user_of_row(&session_info, selected_row(m_find_dialog("DLG_SelectUser"))))
        end_dialog(this, "DLG_SelectUser", wxID_OK);
}

void KendavorFrame::OnSelectUser_Close(wxCommandEvent&)
{
    end_dialog(this, "DLG_SelectUser", wxID_CANCEL);
}

void KendavorFrame::OnSelectUser_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    if (!s->local_projects_path[0])
        return;
    wxWindow* dialog = m_find_dialog("DLG_SelectUser");
    switch (event.GetReturnCode()) {
    case wxID_OK: {
        wxCheckBox* box = ui_control<wxCheckBox>(dialog, "remember_login");
        // A missing box counts as unticked, and that is stored as well.
        bool remember = box && box->GetValue();
        if (s->config)
            s->config->Write("/UserPreferences/Remember_Login_and_User", remember);
        // The day is stored only with the box ticked. Unticking leaves an earlier date in the
        // settings, with the flag beside it now false.
        if (remember) {
            char today[64];
            session_today_text(today, sizeof today);
            util_wx_config_write_text(s->config, "/UserPreferences/Remember_Login_and_User_Date",
                                      today);
        }
        const user_list_entry* user = user_of_row(s, selected_row(dialog));
        if (!user)
            break;
        // The id is copied because the queued call runs later, when the array that `user` points
        // into may have been replaced or freed.
        int user_id = user->user_id;
        CallAfter([this, user_id] { use_selected_user(this, user_id); });
        break;
    }
    case SELECT_USER_END_LOG_OUT:
        // The remembered date is emptied but the remember flag is kept, so the box shows the same
        // choice next time. The session is cleared before the new login is queued, so that login
        // does not start with the old user's session.
        util_wx_config_write_text(s->config, "/UserPreferences/Remember_Login_and_User_Date", "");
        session_clear(s);
        CallAfter([this] { login(this, &session_info, 0); });
        break;
    case wxID_CANCEL:
        trace(s, __LINE__, "user cancel button");
        login_cancelled(this);
        break;
    // Unknown codes count as a cancelled login here, unlike in the Login dialog, where they only
    // lift the keepalive pause.
    default:
        trace(s, __LINE__, "user close default");
        login_cancelled(this);
        break;
    }
}
