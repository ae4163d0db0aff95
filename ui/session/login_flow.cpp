// The login flow (login_flow.h).
#include "ui/session/login_flow.h"

#include "app/document_calls.h"
#include "app/kendavor_frame.h"
#include "core/bridge_app_title.h"
#include "core/bridge_session_state.h"
#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_clock.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/wx/message_box_wx.h"
#include "ui/session/login_dialogs.h"
#include "ui/session/project_store_calls.h"
#include "ui/session/session_day.h"
#include "ui/session/tip_of_the_day.h"
#include "ui/session/user_list.h"
#include "ui/session/worker_thread.h"
#include "volume/curl_http.h"
#include "volume/kds_account.h"

#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/intl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char SOURCE[] = "session";

// Callers pass their own __LINE__, so the log points at the call and not at this helper.
void trace(const session_info* s, int line, const char* text, int level = REPORT_TRACE)
{
    report__log(s->log_path, SOURCE, line, level, text, nullptr);
}

// Index 0 is the session itself seen as a request_context, so connections(s, 0)->user_name and
// s->user_name are the same field. login_continue relies on this when it saves s->user_name after
// login_store_credentials.
request_context* connections(session_info* s, int i)
{
    return i == 0 ? (request_context*)s : &s->timer_context;
}

// A missing setting and an empty one both come back as an empty string, which login treats as no
// saved login.
std::string read_text(session_info* s, const char* key)
{
    char value[1024] = "";
    util_wx_config_read_text(s->config, key, value, sizeof value, "");
    return value;
}

// The message covers any answer that is not the account's list, not just an unreadable one. The
// parent is the window the box belongs to: the main frame from login, the open dialog from
// login_continue.
void tell_parse_error(KendavorFrame* frame, wxWindow* parent)
{
    trace(&frame->session_info, __LINE__, "Error parsing list of users.");
    MessageBox_replace(wxGetTranslation("Error parsing list of users."),
                       wxGetTranslation("Kendavor Log In"), wxOK | wxICON_INFORMATION, parent);
}

} // namespace

// Runs at the top of login and again in login_after, so the text is back in field 0 once the
// requests in between are done.
void login_show_welcome(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    wxString text = wxGetTranslation("Welcome to ") +
                    wxString::FromUTF8(app_title(s->organizer_mode, nullptr)) +
                    wxGetTranslation(", Version ") + wxString::FromUTF8(s->version);
    bridge_status_text(frame, 0, text.utf8_str());
}

bool login_read_origin(session_info* s)
{
    char origin[256] = "";
    util_wx_config_read_text(s->config, "/Server/Origin", origin, sizeof origin, "");
    size_t length = strlen(origin);
    // Trailing slashes are cut one by one, so "host//" becomes "host". The length test stops the
    // loop when the setting holds nothing but slashes.
    while (length > 0 && origin[length - 1] == '/')
        origin[--length] = 0;
    // The copy comes before the check, so both connections hold the same origin even when the
    // result is false.
    for (int i = 0; i < 2; i++)
        util_strncpy(connections(s, i)->server_origin, origin,
                     sizeof connections(s, i)->server_origin);
    return curl_http_origin_usable(origin);
}

void login_store_credentials(session_info* s, const char* user_name, const char* password)
{
    // This frees the strings the session holds, so the arguments must not be the session's own
    // user_name or password. It also drops the user list, so user_list_take has to come after this
    // function.
    session_clear(s);
    for (int i = 0; i < 2; i++) {
        request_context* c = connections(s, i);
        // Each connection gets its own copy because session_clear frees them separately; one
        // shared string would be freed twice. A null argument is stored as an empty string.
        c->user_name = strdup(user_name ? user_name : "");
        c->password = strdup(password ? password : "");
    }
}

// Status and replied are separate answers. A 503 without a body gives replied false, a 500 with a
// page gives replied true, and a 401 without a body gives replied false while *status stays 401.
// All three return 0.
int login_request_user_list(session_info* s, const char* user_name, const char* password,
                            user_list_reply* out, int* status, bool* replied)
{
    *out = user_list_reply();
    char url[2048];
    user_list_url(s->server_origin, s->version, util_clock_now(), url, sizeof url);
    int length = 0;
    int body_bytes = 0;
    *status = 0;
    char* reply = user_list_request(s, url, user_name, password, &length, status, &body_bytes);
    // A 404, or an answer without a byte of body whatever its status (a
    // bare 403 or 503 from a proxy or a server starting up), is no reply at
    // all, like a lost connection; any other answer is the server's,
    // refused below.
    *replied = *status != 0 && *status != 404 && body_bytes > 0;
    // Only a whole list taken with status 200 counts: an error page of a
    // proxy or a refusal must not pass for the account's users.
    int ok = *replied && *status == 200 && user_list_read(reply, length, out);
    // The reply buffer belongs to this function, while callers go on using *out after it is freed,
    // so *out must not point into the buffer.
    free(reply);
    if (!ok)
        *out = user_list_reply();
    // On failure *out was reset just above, so a list read halfway does not reach the caller.
    return ok;
}

// Forgets the account but keeps server_origin, so a new request can follow at once. The pointers
// are nulled after being freed, which makes a second call harmless.
void session_clear(session_info* s)
{
    for (int i = 0; i < 2; i++) {
        request_context* c = connections(s, i);
        free(c->user_name);
        c->user_name = nullptr;
        free(c->password);
        c->password = nullptr;
        c->user_id = -1;
        c->current_user_name[0] = 0;
    }
    free(s->users);
    s->users = nullptr;
    s->user_count = 0;
}

// With write_setting, turning the mode on stores today's date text, which login later compares
// with the current day, so the choice holds for that day. Without it only the running session
// changes.
void set_basic_mode(session_info* s, frame_info* f, view* v, int on, int write_setting)
{
    s->basic_mode = (uint8_t)(on != 0);
    s->project_read_only = s->basic_mode;
    s->phase_read_only = s->basic_mode;
    char line[40];
    snprintf(line, sizeof line, "set basic_mode = %d", on != 0);
    trace(s, __LINE__, line);
    if (on) {
        // Entering basic mode drops the account. Leaving it must not, because login_continue
        // stores the new credentials just before it switches the mode off.
        session_clear(s);
        if (write_setting) {
            char today[64];
            session_today_text(today, sizeof today);
            util_wx_config_write_text(s->config, "/UserPreferences/Use_Basic_Mode", today);
        }
    } else if (write_setting) {
        util_wx_config_write_text(s->config, "/UserPreferences/Use_Basic_Mode", "");
    }
    update_window_title(s, f, v, 0);
}

// The checks go from strongest to weakest: no usable origin, basic mode chosen for today, a saved
// login valid today, and last the dialog. The first two end in login_after without a user list.
void login(KendavorFrame* frame, session_info* s, int try_auto)
{
    char line[60];
    snprintf(line, sizeof line, "top of ::login, try_auto = %d", try_auto);
    trace(s, __LINE__, line);
    login_show_welcome(frame);
    if (!login_read_origin(s)) {
        // No server to log in to: the program works on local projects.
        trace(s, __LINE__, "no server origin: basic mode");
        // The last argument is 0 so that this fallback is not saved as the user's choice for the
        // day; the next login reads the origin again.
        set_basic_mode(s, &frame->frame_info, &frame->view, 1, 0);
        login_after(frame);
        return;
    }
    if (session_setting_is_today(s->config, "/UserPreferences/Use_Basic_Mode")) {
        trace(s, __LINE__, "just using basic mode");
        set_basic_mode(s, &frame->frame_info, &frame->view, 1, 0);
        login_after(frame);
        return;
    }
    trace(s, __LINE__, "", REPORT_DETAIL);
    unsigned char remember = 0;
    util_wx_config_read_bool(s->config, "/UserPreferences/Remember_Login_and_User", &remember, 0);
    // All three conditions are needed. With try_auto 0 the saved login is passed over and the
    // dialog is shown.
    if (try_auto && remember &&
        session_setting_is_today(s->config, "/UserPreferences/Remember_Login_and_User_Date")) {
        std::string user = read_text(s, "/UserPreferences/Kendavor_Server_Username");
        std::string password = read_text(s, "/UserPreferences/Kendavor_Server_Password");
        if (user.empty() || password.empty()) {
            util_wx_config_write_text(s->config, "/UserPreferences/Remember_Login_and_User_Date",
                                      "");
        } else {
            user_list_reply reply;
            int status = 0;
            bool replied = false;
            if (login_request_user_list(s, user.c_str(), password.c_str(), &reply, &status,
                                        &replied)) {
                // The order matters: storing the credentials clears the user list, so the reply
                // must be taken afterwards, and select_user needs the list in place.
                login_store_credentials(s, user.c_str(), password.c_str());
                user_list_take(s, &s->time_diff, &reply);
                select_user(frame);
                return;
            }
            // A refusal of the saved login ends here without the dialog, and the saved settings
            // stay as they are.
            if (replied) {
                tell_parse_error(frame, frame);
                login_cancelled(frame);
                return;
            }
            // No reply: the Login dialog, without a word.
        }
    }
    trace(s, __LINE__, "", REPORT_TRACE);
    tip_of_the_day_step(s);
    login_do_dlg(frame);
}

void select_user(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    trace(s, __LINE__, "top of ::select_user");
    // The default is 1 here but 0 in login, so with the setting absent there is no automatic
    // login, yet a last user dated today can still be taken at once.
    unsigned char remember = 1;
    util_wx_config_read_bool(s->config, "/UserPreferences/Remember_Login_and_User", &remember, 1);
    // The dialog is prepared even when it may not be shown, because this step finds out whether
    // the last user can still be chosen.
    int last = select_user_prepare(frame);
    if (remember && last != -1 &&
        session_setting_is_today(s->config, "/UserPreferences/Remember_Login_and_User_Date")) {
        use_selected_user(frame, last);
        return;
    }
    select_user_show(frame, last);
}

void use_selected_user(KendavorFrame* frame, int user_id)
{
    session_info* s = &frame->session_info;
    int index = user_list_find(s, user_id);
    if (index < 0) {
        trace(s, __LINE__, "Error: could not find user_id in list");
        // login_after normally lifts the pause, but this path does not reach it.
        s->pause_keepalives = 0;
        return;
    }
    for (int i = 0; i < 2; i++) {
        request_context* c = connections(s, i);
        c->user_id = user_id;
        util_strncpy(c->current_user_name, s->users[index].name, sizeof c->current_user_name);
    }
    // user_list_take was given the session's own time_diff, so the timer connection gets its copy
    // here.
    s->timer_context.time_diff = s->time_diff;
    char line[40];
    snprintf(line, sizeof line, "user selected: %d", user_id);
    trace(s, __LINE__, line);
    // The worker is told after both connections carry the new user, and it may not exist yet.
    if (s->worker_thread)
        s->worker_thread->m_set_user(s);
    update_window_title(s, &frame->frame_info, &frame->view, 0);
    // Saved so that a later select_user_prepare can offer this user as the last one chosen.
    util_wx_config_write_int(s->config, "/UserPreferences/Kendavor_Server_Last_User_ID", user_id);
    login_after(frame);
}

void login_after(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    trace(s, __LINE__, "top of ::login_after");
    s->pause_keepalives = 0;
    login_show_welcome(frame);
    // The Login tool and Select Project follow the new state.
    update_toolbar(s, &frame->frame_info, &frame->view, 0);
    kds_get_specialty_options(s, frame);
    kds_get_units(s, frame);
    volume_zad__daily_clean(s);
    // One of three follow-ups runs. With a download and a document both waiting, the download wins
    // and open_file_path stays set; in basic mode the download is passed over and the document
    // opens.
    if (!s->basic_mode && s->pending_download_title[0]) {
        m_new_project_dlg(frame, 1);
    } else if (s->open_file_path[0]) {
        std::string line = std::string("in login_after, loading filename: ") + s->open_file_path;
        if (line.size() > 299)
            line.resize(299);
        trace(s, __LINE__, line.c_str());
        wxString path = wxString::FromUTF8(s->open_file_path);
        // The path is copied first and cleared before opening, so a later login_after does not
        // open the same document again.
        s->open_file_path[0] = 0;
        frame->m_open_file_or_link(path);
    } else {
        select_project(frame);
    }
}

void login_cancelled(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    trace(s, __LINE__, "login cancelled");
    s->pause_keepalives = 0;
    // The hold is released before the update so that update_toolbar sees it cleared.
    frame->frame_info.toolbar_hold = 0;
    update_toolbar(s, &frame->frame_info, &frame->view, 0);
}

void login_continue(KendavorFrame* frame, wxWindow* dialog, const char* user_name,
                    const char* password, bool save_password)
{
    session_info* s = &frame->session_info;
    // The loop goes round again only after no reply and a Yes; every other outcome returns. The
    // reply and flags are declared inside, so each try starts fresh.
    for (;;) {
        user_list_reply reply;
        int status = 0;
        bool replied = false;
        if (login_request_user_list(s, user_name, password, &reply, &status, &replied)) {
            login_store_credentials(s, user_name, password);
            // Also empties the saved basic mode date; otherwise login would choose basic mode
            // again for the rest of that day.
            set_basic_mode(s, &frame->frame_info, &frame->view, 0, 1);
            // Without Save Password, empty texts overwrite a login saved earlier.
            util_wx_config_write_text(s->config, "/UserPreferences/Kendavor_Server_Username",
                                      save_password ? s->user_name : "");
            util_wx_config_write_text(s->config, "/UserPreferences/Kendavor_Server_Password",
                                      save_password ? s->password : "");
            if (s->config)
                s->config->Flush();
            // The list must be in the session before the dialog ends, since its OK code carries
            // the flow on to the choice of user.
            user_list_take(s, &s->time_diff, &reply);
            login_dialog_end(frame, wxID_OK);
            return;
        }
        // Tested before replied, because a 401 without a body counts as no reply and would
        // otherwise lead to the retry question.
        if (status == 401) {
            trace(s, __LINE__, "password incorrect");
            MessageBox_replace(
                wxGetTranslation("Username/Password Login Incorrect.\n\nBe sure that your username "
                                 "and password are correct.\nThe default username is your company "
                                 "name, lower\ncase with no spaces.\n\n   e.g. lakeviewpaving"),
                wxGetTranslation("Kendavor Log In"), wxOK | wxICON_INFORMATION, dialog);
            return;
        }
        if (replied) {
            // Anything but the account's list (a refusal, a server error, a
            // proxy's page): nothing is stored and the dialog stays open.
            char line[60];
            snprintf(line, sizeof line, "user list refused, status %d", status);
            trace(s, __LINE__, line);
            tell_parse_error(frame, dialog);
            return;
        }
        // Emptying the date ends the remembered login for today, even if the user then answers Yes
        // and the retry succeeds.
        util_wx_config_write_text(s->config, "/UserPreferences/Remember_Login_and_User_Date", "");
        trace(s, __LINE__, "Unable to connect to Kendavor Server");
        int answer = MessageBox_replace(wxGetTranslation("Unable to connect to Kendavor Server, retry?"),
                                        wxString::FromUTF8(app_title(s->organizer_mode, nullptr)),
                                        wxYES_NO | wxICON_QUESTION, dialog);
        if (answer != wxYES)
            return;
        trace(s, __LINE__, "attempting retry");
    }
}
