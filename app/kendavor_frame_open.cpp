// Starting work: the program paths, the command-line document, opening a
// document or project link, what is shown after a load, the Login tool, the
// sheet-image thread, and saving the window geometry.
#include "app/frame_open.h"

#include "app/bridge_threads.h"
#include "app/document_calls.h"
#include "volume/projects_aux.h"
#include "app/kendavor_app.h"
#include "app/kendavor_frame.h"
#include "app/program_path.h"
#include "app/session_calls.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/wx/message_box_wx.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "measure/engine/vector_measure.h"
#include "volume/curl_http.h"
#include "app/bridge_session.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/utils.h>

namespace {

// Carries a session from its start to a sheet on screen: it sets up the helper paths and network
// handles, takes a document from the command line, and loads documents or links.
// m_open_file_or_link does the load and hands over to m_after_load_show_sheet, which jumps to a
// link's target or lets the user choose a sheet. A load that needs an account goes to OnLogin
// instead, which drops the held account before asking again. The speed thread's start and stop
// share the pointer in session_info and an end flag, so a stop can wait without touching the
// thread object.
void trace(const char* log_path, int line, const char* message)
{
    report__log(log_path, __FILE__, line, REPORT_TRACE, message, nullptr);
}

// True when internet volume `index` is a specification document whose
// address is `url`, compared without regard to case.
bool kdv_volume_matches(const ::session_info* session, int index, const char* url)
{
    // The index is not checked here; the loop in m_after_load_show_sheet keeps it below
    // kdv_volume_count.
    const volume_record& volume = session->kdv_volumes[index];
    return volume.spec && strcasecmp(volume.source_url, url) == 0;
}

} // namespace

void KendavorFrame::m_set_program_paths(const wxString& exe_path, const char* log_path)
{
    program_path = exe_path;
    // The file name is appended without a separator, so the folder has to end with one.
    std::string folder = program_path__folder(exe_path.utf8_string());
    // The converter and the OCR engine: ours beside the program, Debian's
    // tesseract on the PATH.
    util_strncpy(session_info.pdf2image_path, (folder + "pdf2image").c_str(),
                 sizeof session_info.pdf2image_path);
    util_strncpy(session_info.tesseract_path, "/usr/bin/tesseract",
                 sizeof session_info.tesseract_path);
    const char* bundle = app_ca_bundle_path(folder.c_str());
    // The worker thread and the speed thread get a handle each, because libcurl does not allow one
    // handle to be used by two threads at the same time. Both handles use the same CA bundle.
    worker_thread__set_connection(session_info.worker_thread, curl_http_new_handle(bundle),
                                  log_path, session_info.version);
    session_info.speed_curl = curl_http_new_handle(bundle);
}

void KendavorFrame::m_open_command_line_file()
{
    // The pending download request is owned by the download module; it is
    // not held in the records yet.
    char line[50];
    // The longest int takes 11 characters, so with the 9 of the label and the terminator the text
    // needs at most 21 of the 50 bytes.
    snprintf(line, sizeof line, "m_argc = %d", m_argc);
    trace(session_info.log_path, __LINE__, line);
    // Exactly 2 means the program name and one argument. With 1, or with 3 and more,
    // command_line_file keeps what it already held.
    if (m_argc == 2) {
        if (m_argv && m_argv[1])
            command_line_file = wxString(m_argv[1]);
        else
            command_line_file.clear();
    }
    // The path has to be in open_file_path before login is called. Emptying the member afterwards
    // keeps a later call from handing over the same path again.
    if (!command_line_file.empty()) {
        util_strncpy(session_info.open_file_path, command_line_file.utf8_str(),
                     sizeof session_info.open_file_path);
        command_line_file.clear();
    }
    // Runs with or without a document; the last argument is 1 on this start path and 0 from
    // OnLogin.
    login(this, &session_info, 1);
}

// Returns 1 once the load has gone through to the display step, and 0 when the password dialog or
// the login has taken over.
int KendavorFrame::m_open_file_or_link(const wxString& path)
{
    int password_needed = 0, login_needed = 0;
    file_load_random_file(&session_info, &frame_info, &view, &vector, path.utf8_str(),
                          &password_needed, &login_needed, program_path.utf8_str(), this);
    // The password is tested first, so when both flags are set only the password dialog opens.
    if (password_needed) {
        m_pdf_password_dlg(this, path.utf8_str());
        return 0;
    }
    if (login_needed) {
        wxCommandEvent event;
        OnLogin(event);
        return 0;
    }
    // Must be set before m_after_load_show_sheet, which ignores goto_url unless goto_pending is
    // set as well.
    if (session_info.kdv_loaded > 0 && session_info.goto_url[0])
        session_info.goto_pending = 1;
    m_after_load_show_sheet();
    frame_info.toolbar_hold = 0;
    update_toolbar(&session_info, &frame_info, &view, 0);
    return 1;
}

void KendavorFrame::m_after_load_show_sheet()
{
    if (session_info.kdv_loaded > 0) {
        if (session_info.goto_url[0] && session_info.goto_pending) {
            // Cleared before the search, so a target that is not found is tried once and the user
            // gets the sheet selection instead.
            session_info.goto_pending = 0;
            for (int i = 0; i < session_info.kdv_volume_count; i++) {
                if (!kdv_volume_matches(&session_info, i, session_info.goto_url))
                    continue;
                // goto_page counts from 1 and the search from 0: page 5 is passed as 4. When the
                // sheet is not found in this volume, the loop goes on to another one with the same
                // address.
                if (m_find_goto_sheet(this, i, session_info.goto_page - 1, 0,
                                      session_info.goto_search_term, this))
                    return;
            }
        }
        m_volume_select_sheet(this);
        return;
    }
    if (frame_info.sheet_ct > 0)
        volume_sheet__set(&session_info, 0, &frame_info, &view, &vector, 0, 0, nullptr);
    // Kinds 4 and 5 open the selection whatever the sheet count; other kinds need at least two
    // sheets. A single sheet of another kind is simply left on display.
    if (session_info.project_kind == 4 || session_info.project_kind == 5 ||
        frame_info.sheet_ct > 1) {
        // The hold is lifted here as well as in m_open_file_or_link, because the caller's update
        // comes only after the sheet selection has returned.
        frame_info.toolbar_hold = 0;
        update_toolbar(&session_info, &frame_info, &view, 0);
        m_volume_select_sheet(this);
    } else if (session_info.show_projects_after_load) {
        session_info.show_projects_after_load = 0;
        select_project(this);
    }
}

void KendavorFrame::OnLogin(wxCommandEvent&)
{
    trace(session_info.log_path, __LINE__, "OnLogin");
    // Nothing has been changed yet at this point, so a refused login leaves windows, measuring and
    // account as they were.
    if (!session_info.input_allowed)
        return;
    m_modeless_close_all(false, false);
    vector__measure_off(&session_info, &frame_info, &view, &vector, false, false);
    // The open project stays on screen: a cancelled or failed login changes
    // nothing, and opening another project from the project list closes it
    // then. Its keep-alive waits while no account is held.
    session_info.pause_keepalives = 1;
    // Leaving basic mode and dropping an account are alternatives. With neither, the method goes
    // straight on to the toolbar and the login.
    if (session_info.basic_mode) {
        trace(session_info.log_path, __LINE__, "");
        util_wx_config_write_text(session_info.config, "/Daily_Message/No_Internet/Basic_Mode",
                                  "");
        set_basic_mode(&session_info, &frame_info, &view, 0, 1);
    } else if (session_info.user_id >= 0) {
        util_wx_config_write_text(session_info.config,
                                  "/UserPreferences/Remember_Login_and_User_Date", "");
        worker_thread__clear_user(session_info.worker_thread);
        // Each pointer is set to null right after its free, so nothing can free or read the old
        // memory through it. The strings and the user array must come from malloc or a relative of
        // it.
        free(session_info.user_name);
        session_info.user_name = nullptr;
        free(session_info.password);
        session_info.password = nullptr;
        session_info.current_user_name[0] = 0;
        // A negative user_id marks that no account is held, which keeps this branch from running
        // again before the next login.
        session_info.user_id = -1;
        free(session_info.users);
        session_info.users = nullptr;
        session_info.user_count = 0;
        update_window_title(&session_info, &frame_info, &view, 0);
    }
    update_toolbar(&session_info, &frame_info, &view, 0);
    login(this, &session_info, 0);
}

void KendavorFrame::m_save_window_geometry(int peek, wxFrame* window, wxConfigBase* config)
{
    const char* prefix = peek ? "/UserPreferences/PeekWindow/" : "/UserPreferences/Window/";
    std::string base = prefix;
    // Only the flag is written for a maximized window, so the position and size stored earlier
    // survive for when it is restored.
    if (window->IsMaximized()) {
        util_wx_config_write_int(config, (base + "Maximized").c_str(), 1);
        return;
    }
    util_wx_config_write_int(config, (base + "Maximized").c_str(), 0);
    wxPoint position = window->GetScreenPosition();
    wxSize size = window->GetSize();
    util_wx_config_write_int(config, (base + "Left").c_str(), position.x);
    util_wx_config_write_int(config, (base + "Top").c_str(), position.y);
    util_wx_config_write_int(config, (base + "Width").c_str(), size.x);
    util_wx_config_write_int(config, (base + "Height").c_str(), size.y);
}

void start_speed_thread(session_info* session, KendavorFrame* frame, const char* log_path)
{
    if (session->speed_thread)
        return;
    // The flag of an earlier thread: this side lets go of it.
    thread_end_flag_release(frame->speed_thread_end);
    // A new flag for each thread: one that outlived its stop limit reports on its own flag and
    // cannot make the new thread look ended.
    frame->speed_thread_end = thread_end_flag_new();
    // Uses the speed_curl handle made by m_set_program_paths, which therefore has to run first.
    session->speed_thread = speed_thread__start(frame, frame->speed_thread_end, session->version,
                                                session->cache_path, session->speed_curl,
                                                log_path);
}

// Returns 1 when no thread was running or it ended in time, 0 when the limit passed. The flag
// given must be the one the running thread was started with.
int stop_speed_thread(session_info* session, thread_end_flag* ended, int limit_seconds)
{
    SpeedThread* thread = session->speed_thread;
    if (!thread)
        return 1;
    speed_thread__request_stop(thread);
    // Dropped before the wait, so even after a timeout start_speed_thread can start another. From
    // here on only the flag is consulted.
    session->speed_thread = nullptr;
    wxLongLong deadline = wxGetLocalTimeMillis() + (wxLongLong)limit_seconds * 1000;
    // The flag is tested before the deadline, so a limit of 0 still returns 1 for a thread that
    // has already ended. A limit of 3 gives about 40 rounds of 75 ms, during which the calling
    // thread is blocked.
    while (!thread_end_flag_is_set(ended)) {
        if (wxGetLocalTimeMillis() >= deadline)
            return 0;
        report__log(session->log_path, __FILE__, __LINE__, REPORT_TRACE,
                    "calling sleep to wait for threads to exit", nullptr);
        wxMilliSleep(75);
    }
    return 1;
}
