// The first tick's action (m_default_action1) and the version check.
#include "app/version_check.h"

#include "app/kendavor_frame.h"
#include "app/peek_frame.h"
#include "core/bridge_message_box.h"
#include "core/platform_os_version.h"
#include "core/platform_pdf_entry.h"
#include "core/platform_registry.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/url_encode.h"
#include "volume/curl_http.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

// Runs the checks of the first tick and asks the web origin whether this version needs an upgrade.
// version_check_first_action drives it: check_installation comes first, then the URL is built, the
// request made and the reply parsed, and act_on_message handles a reply that carries text. Each
// path ends in one call through r->calls, either open_command_line_file to continue start-up or
// show_upgrade_dialog with the server's text. A failed request counts as no upgrade required, so
// start-up continues without a server. The configuration remembers the last daily message and the
// date it was shown.
static const char SOURCE[] = "version_check";

// `bytes` with every byte that does not start or continue a valid UTF-8
// sequence replaced by U+FFFD, so a damaged reply still shows as text.
static std::string utf8_repaired(const char* data, int length)
{
    std::string out;
    int i = 0;
    while (i < length) {
        unsigned char c = (unsigned char)data[i];
        // Number of continuation bytes the lead byte calls for; -1 marks a byte that cannot start
        // a sequence, such as a stray 0x80.
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2
                                : (c & 0xF8) == 0xF0 ? 3 : -1;
        // A sequence cut off by the end of the data is rejected before the loop below reads past
        // it. Zero bytes are rejected too, since they would end the text early wherever it is read
        // through c_str().
        bool good = extra >= 0 && i + extra < length && c != 0 && c != 0xC0 && c != 0xC1 &&
                    c <= 0xF4;
        for (int k = 1; good && k <= extra; k++)
            good = ((unsigned char)data[i + k] & 0xC0) == 0x80;
        if (good) {
            out.append(data + i, extra + 1);
            i += extra + 1;
        } else {
            // Skips just the offending byte, so the text after it survives: the bytes E2 41 42
            // become U+FFFD, "A", "B".
            out += "\xEF\xBF\xBD";
            i++;
        }
    }
    return out;
}

// The first byte is '0' when an upgrade is required and '1' when not, the second is '1' for a
// message to show at every start, and the text follows. "10Please update" gives a message with
// both flags 0 and the text "Please update". `out` is reset first, so an early return leaves no
// values from an earlier reply.
void version_reply_parse(const char* data, int length, version_reply* out)
{
    out->kind = VERSION_REPLY_UNREADABLE;
    out->upgrade_required = 0;
    out->every_time = 0;
    out->message.clear();
    if (!data || length < 1 || (data[0] != '0' && data[0] != '1'))
        return;
    // Ten bytes or fewer never count as a message, and both flags stay 0 whatever the bytes say.
    if (length <= 10) {
        out->kind = VERSION_REPLY_SHORT;
        return;
    }
    out->kind = VERSION_REPLY_MESSAGE;
    out->upgrade_required = data[0] == '0';
    out->every_time = data[1] == '1';
    out->message = utf8_repaired(data + 2, length - 2);
}

std::string version_check_url(const char* origin, const char* version, const char* os_version,
                              int user_id, int display_w, int display_h, double display_scale)
{
    // url_encode hands over allocated strings, freed below once they are in the query; a null
    // result is sent as an empty value.
    char* version_q = url_encode(version);
    char* os_q = url_encode(os_version);
    char query[1500];
    snprintf(query, sizeof query,
             "/kendavor_version/?kendavor-version=%s&kendavor-platform=linux&os_ver=%s&64bit=%d"
             "&user_id=%d&dw=%d&dh=%d&ds=%g&mingw64=0&msvc64=0",
             version_q ? version_q : "", os_q ? os_q : "", platform_is_64bit(), user_id, display_w,
             display_h, display_scale);
    free(version_q);
    free(os_q);
    return std::string(origin) + query;
}

// Decides whether a message is due and records that decision, so asking again with the same
// arguments gives false. Message A is due on its first day, not again that day, and due once more
// the next day; a changed text B is due at once, even if A was shown the same day.
bool version_daily_due(wxConfigBase* config, const std::string& message, const std::string& today)
{
    wxString text = wxString::FromUTF8(message.c_str());
    wxString date = wxString::FromUTF8(today.c_str());
    if (config->Read("/Daily_Upgrade_Message/Message", wxString()) != text) {
        config->Write("/Daily_Upgrade_Message/Message", text);
        config->Write("/Daily_Upgrade_Message/Shown", date);
        config->Flush();
        return true;
    }
    if (config->Read("/Daily_Upgrade_Message/Shown", wxString()) != date) {
        config->Write("/Daily_Upgrade_Message/Shown", date);
        config->Flush();
        return true;
    }
    return false;
}

// Drops everything up to "://", then cuts at the first colon or slash, which removes a port or
// path. Null gives an empty string.
std::string version_origin_host(const char* origin)
{
    std::string host = origin ? origin : "";
    size_t scheme = host.find("://");
    if (scheme != std::string::npos)
        host.erase(0, scheme + 3);
    size_t end = host.find_first_of(":/");
    return end == std::string::npos ? host : host.substr(0, end);
}

// A path set in the configuration wins; with none, or without a configuration, the bundle is
// expected beside the executable.
std::string version_ca_bundle_path(wxConfigBase* config)
{
    wxString setting = config ? config->Read("/Server/CABundle", wxString()) : wxString();
    if (!setting.empty())
        return std::string(setting.utf8_str());
    wxFileName program(wxStandardPaths::Get().GetExecutablePath());
    return std::string(program.GetPathWithSep().utf8_str()) + "ca-bundle.crt";
}

void version_check_os_user(session_info* s, const char* local_projects, const char* current)
{
    // The file name is appended directly, so `local_projects` must end with a separator.
    std::string path = std::string(local_projects) + "os_user.txt";
    int length = 0;
    char* stored = util_read_file(path.c_str(), &length);
    std::string last = stored ? utf8_repaired(stored, length) : std::string();
    free(stored);
    // A stored "ann\r\n" still matches the user "ann".
    while (!last.empty() && (last.back() == '\n' || last.back() == '\r'))
        last.pop_back();
    // A first run has no stored name and so gives no warning; nor does a current user that could
    // not be determined.
    if (current[0] && !last.empty() && last != current) {
        wxString text = _("Warning, the profile data directory (which is supposed to be unique to "
                          "a single user) may be currently shared by two or more users. Last "
                          "user: ") +
                        wxString::FromUTF8(last.c_str()) + _(", current user: ") +
                        wxString::FromUTF8(current) +
                        _(". If you recently changed your username this may not be a problem, "
                          "otherwise it is.");
        MessageBox_replace(text.utf8_str(), _("Kendavor Diagnostics").utf8_str(),
                           MB_OK | MB_ICON_INFORMATION, nullptr);
    }
    // Storing the new name makes the warning appear once per change of user rather than at every
    // start. An empty current name never overwrites the stored one.
    if (current[0] && last != current)
        util_write_file(path.c_str(), (int)strlen(current), current);
    if (!last.empty() && last != current) {
        report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE, "last os user:", last.c_str());
        report__issue(s, "the last user_id does not match current", 0, 0);
    }
}

// Steps 1 to 5: the checks before the request.
static void check_installation(frame_records* r)
{
    session_info* s = r->session;
    std::string bundle = version_ca_bundle_path(s->config);
    if (util_file_size(bundle.c_str()) < 0)
        MessageBox_replace(_("Warning, ca-bundle.txt file not found next to executable file.\nNo "
                             "https connections will work (not installed correctly)")
                               .utf8_str(),
                           _("Kendavor Diagnostics").utf8_str(), MB_OK | MB_ICON_INFORMATION,
                           nullptr);

    std::string user(wxGetUserId().utf8_str());
    if (user.empty())
        report__issue(s, "wxGetUserId returned emptystring", 0, 0);
    else
        report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE, "os user:", user.c_str());
    version_check_os_user(s, s->local_projects_path, user.c_str());

    if (r->window && r->window->peek_frame)
        r->window->peek_frame->vector.unit_system = r->measuring->unit_system;

    if (platform_pdf_verb_missing())
        platform_register_pdf_verb(wxStandardPaths::Get().GetExecutablePath().utf8_str());
}

// Shows the reply's message or continues start-up (steps 11 to 14).
static void act_on_message(frame_records* r, const version_reply& reply)
{
    *r->upgrade_required = reply.upgrade_required ? 1 : 0;
    // These messages bypass version_daily_due, so the stored message and date stay as they were.
    if (reply.every_time) {
        r->calls->show_upgrade_dialog(reply.message.c_str(), 1, 0);
        return;
    }
    // "%x" is the date in the locale's form without a time, so the string changes at local
    // midnight.
    std::string today(wxDateTime::Now().Format("%x").utf8_str());
    bool due = version_daily_due(r->session->config ? r->session->config : wxConfigBase::Get(),
                                 reply.message, today);
    // A required upgrade is shown whether or not it is due; an optional one already shown today
    // goes straight on to start-up. The last argument is 1 just for a due message that requires no
    // upgrade.
    if (due)
        r->calls->show_upgrade_dialog(reply.message.c_str(), 1, reply.upgrade_required ? 0 : 1);
    else if (reply.upgrade_required)
        r->calls->show_upgrade_dialog(reply.message.c_str(), 1, 0);
    else
        r->calls->open_command_line_file();
}

void version_check_first_action(frame_records* r)
{
    session_info* s = r->session;
    report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE, "top of m_default_action1", nullptr);
    check_installation(r);

    wxConfigBase* config = s->config ? s->config : wxConfigBase::Get();
    std::string origin(config->Read("/Server/WebOrigin", wxString()).utf8_str());
    char os_version[11];
    get_windows_version(os_version, sizeof os_version);
    // Without a stored user id the server is sent -1.
    int user_id = (int)config->ReadLong("/UserPreferences/Kendavor_Server_Last_User_ID", -1);
    std::string url = version_check_url(origin.c_str(), s->version, os_version, user_id,
                                        r->frame->display_real_width,
                                        r->frame->display_real_height, r->main_view->content_scale);
    char line[64];
    snprintf(line, sizeof line, "using curl, handle = %p", (void*)s->curl);
    report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE, line, nullptr);

    // This preset code is what the failure line below logs when the request is skipped.
    int length = 0, status = 0, rc = CURLE_URL_MALFORMAT;
    char* reply_text = nullptr;
    // Without a web origin there is nowhere to ask: a failed request.
    if (!origin.empty() && s->curl)
        reply_text = curl_http(s->curl, url.c_str(), nullptr, 0, 10, &length, &status, nullptr, 0,
                               nullptr, nullptr, 0, &rc, nullptr, nullptr, 0, nullptr, nullptr,
                               nullptr, nullptr, s->version);
    if (!reply_text) {
        snprintf(line, sizeof line, "failed to communicate during version check, curl_rc = %d",
                 rc);
        report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE, line, nullptr);
        *r->upgrade_required = 0;
        r->calls->open_command_line_file();
        return;
    }
    report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE, "version check returned buf:",
                nullptr);
    report__log(s->log_path, nullptr, 0, REPORT_TRACE, reply_text, nullptr);

    version_reply reply;
    version_reply_parse(reply_text, length, &reply);
    // The parsed reply holds its own copy of the text, so the buffer can go before the message is
    // shown.
    free(reply_text);
    // Reached when the first byte is neither '0' nor '1', as with an HTML page sent by a proxy.
    // The user is told which host was asked, and start-up then continues.
    if (reply.kind == VERSION_REPLY_UNREADABLE) {
        wxString text = _("Error communicating with server: ") +
                        wxString::FromUTF8(version_origin_host(origin.c_str()).c_str()) +
                        _(" (possible firewall interference)");
        MessageBox_replace(text.utf8_str(),
                           s->organizer_mode ? "Kendavor Organizer" : "Kendavor Estimator",
                           MB_OK | MB_ICON_INFORMATION, (wxWindow*)r->window);
        r->calls->open_command_line_file();
        return;
    }
    // Nothing to show; as on the unreadable path, *r->upgrade_required keeps its earlier value.
    if (reply.kind == VERSION_REPLY_SHORT) {
        r->calls->open_command_line_file();
        return;
    }
    act_on_message(r, reply);
}
