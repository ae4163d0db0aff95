// How the program ends: the main frame's close handler checks the open
// project in, releases what the frame owns in a fixed order and ends the
// process with exit code 0; the upgrade dialog's close handler and
// system_stop end it at once.
#include "app/frame_close.h"

#include "app/bridge_threads.h"
#include "app/bridge_windows.h"
#include "app/dialog_load.h"
#include "app/frame_open.h"
#include "app/kendavor_frame.h"
#include "ui/annot/store/annot_links.h"
#include "app/peek_frame.h"
#include "app/session_calls.h"
#include "core/platform_web_page.h"
#include "core/report_log.h"
#include "core/report_status.h"
#include "core/util_config.h"
#include "core/wx/message_box_wx.h"
#include "imaging/file_cache_temp.h"
#include "imaging/view_regen.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_select.h"
#include "ui/library/store/item_db.h"
#include "app/bridge_session.h"
#include "volume/volume_auto.h"
#include "volume/volume_aux.h"
#include "volume/volume_list_free.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/timer.h>
#include <wx/utils.h>

namespace {

void trace(const char* log_path, int line, const char* message)
{
    report__log(log_path, __FILE__, line, REPORT_TRACE, message, nullptr);
}

void trace_onclose(const char* log_path, int line)
{
    trace(log_path, line, "onclose");
}

// Lets pending events run once with input to the windows blocked.
void safe_yield(const char* log_path, int line)
{
    trace(log_path, line, "calling wxSafeYield");
    wxSafeYield(nullptr, false);
    trace(log_path, line, "back from wxSafeYield");
}

// Stops, yields and deletes a timer, leaving the pointer null.
void release_timer(wxTimer*& timer, const char* log_path, int line)
{
    if (!timer)
        return;
    timer->Stop();
    safe_yield(log_path, line);
    delete timer;
    timer = nullptr;
}

void delete_timer(wxTimer*& timer)
{
    delete timer;
    timer = nullptr;
}

// Writes the working directory under "/UserPreferences/CurrentWorkingDirectory"
// and flushes the configuration.
void save_working_directory(wxConfigBase* config)
{
    char cwd[1024];
    if (!config || !getcwd(cwd, sizeof cwd))
        return;
    util_wx_config_write_text(config, "/UserPreferences/CurrentWorkingDirectory", cwd);
    util_wx_config_flush(config);
}

// Ends the process with exit code 0, leaving the toolkit's objects in place.
[[noreturn]] void end_process()
{
    fflush(nullptr);
    _exit(0);
}

} // namespace

int frame_close__wait_seconds(wxConfigBase* config)
{
    int seconds = 30;
    util_wx_config_read_int(config, "/DebugSettings/ThreadExitWaitSeconds", &seconds, 30);
    return seconds > 0 ? seconds : 30;
}

int frame_close__wait_worker(::session_info* session, thread_end_flag* ended, int limit_seconds)
{
    wxLongLong deadline = wxGetLocalTimeMillis() + (wxLongLong)limit_seconds * 1000;
    while (!thread_end_flag_is_set(ended)) {
        if (wxGetLocalTimeMillis() >= deadline)
            return 0;
        trace(session->log_path, __LINE__, "calling sleep to wait for threads to exit");
        wxMilliSleep(75);
    }
    return 1;
}

void system_stop(::session_info* session)
{
    save_working_directory(session->config);
    trace(session->log_path, __LINE__, "system_stop called");
    report__session_end(session->config, session->log_path);
    end_process();
}

void KendavorFrame::onclose(wxCloseEvent& event)
{
    ::session_info* s = &session_info;
    wxBeginBusyCursor();
    if (!s->local_projects_path[0]) {
        wxEndBusyCursor();
        return;
    }
    const char* log = s->log_path;
    trace(log, __LINE__, "top of OnClose");
    char line[200];
    snprintf(line, sizeof line, "basic_mode = %d, kdv_loaded = %d, project_id = %d",
             s->basic_mode, s->kdv_loaded > 0 ? 1 : 0, s->project.project_id);
    trace(log, __LINE__, line);

    // A user's close may be refused: uploads waiting, an archiving run. The
    // uploads are counted without pausing them, so a No leaves the file in
    // flight going; they are paused only once the close goes ahead.
    if (event.CanVeto()) {
        WorkerThread* worker = s->worker_thread;
        int waiting = worker_thread__queued_files(worker);
        if (waiting != 0) {
            wxString question = wxString::Format(
                wxGetTranslation("There are %d files being uploaded.\nAre you sure you want "
                                 "to exit?"),
                waiting);
            if (MessageBox_replace(question, wxGetTranslation("Kendavor"),
                                   wxYES_NO | wxICON_QUESTION, this) != wxYES) {
                event.Veto();
                wxEndBusyCursor();
                return;
            }
        }
        if (s->archiving) {
            // The uploads run on while the user waits for the archiving
            // run to stop.
            event.Veto();
            if (MessageBox_replace(wxGetTranslation("Do you want to cancel archiving projects?"),
                                   wxGetTranslation("Kendavor"), wxYES_NO | wxICON_QUESTION,
                                   this) == wxYES) {
                s->archiving = 0;
                s->archiving_cancel = 1;
            }
            wxEndBusyCursor();
            return;
        }
        if (worker)
            worker_thread__pause(worker, false);
    }

    // 4. From here on there is no way back.
    trace_onclose(log, __LINE__);
    project_checkin(s, &frame_info, &view, &vector, 0, this);
    trace_onclose(log, __LINE__);
    s->running_marker[0] = 0;

    // 5. An open window-modal dialog: stop at once.
    if (modal_close_all(2, wxEmptyString)) {
        trace_onclose(log, __LINE__);
        system_stop(s);
    }

    // 13. The working directory.
    save_working_directory(s->config);

    // 6-22. What the frame owns; a thread that does not end must not keep
    // the program open.
    if (!m_release_owned()) {
        trace(log, __LINE__, "onclose: a thread did not end in time; exiting without it");
        system_stop(s);
    }

    // 23-24. The end of the session, then the process.
    report__session_end(s->config, s->log_path);
    free(s->log_path);
    s->log_path = nullptr;
    end_process();
}

int KendavorFrame::m_release_owned()
{
    ::session_info* s = &session_info;
    const char* log = s->log_path;
    // 6-7. The item database and the bitmaps of the interface.
    trace_onclose(log, __LINE__);
    item_db__close(&s->item_db);
    trace_onclose(log, __LINE__);
    dialog_load__release_kept_bitmaps(s, &vector);
    delete view.magnifier_bmp;
    view.magnifier_bmp = nullptr;

    // 8-11. The worker timer, then both threads, each wait bounded.
    release_timer(s->timer_worker, log, __LINE__);
    trace_onclose(log, __LINE__);
    if (s->worker_thread)
        worker_thread__request_stop(s->worker_thread);
    s->worker_thread = nullptr;
    int limit = frame_close__wait_seconds(s->config);
    int speed_ended = stop_speed_thread(s, speed_thread_end, limit);
    int worker_ended = speed_ended && frame_close__wait_worker(s, worker_thread_end, limit);
    // A thread that did not end frees its flag itself when it does.
    thread_end_flag_release(speed_thread_end);
    speed_thread_end = nullptr;
    thread_end_flag_release(worker_thread_end);
    worker_thread_end = nullptr;
    if (!speed_ended || !worker_ended)
        return 0;   // a hung transfer: what the thread may still use stays
    if (s->speed_curl) {
        curl_easy_cleanup(s->speed_curl);
        s->speed_curl = nullptr;
    }
    trace_onclose(log, __LINE__);

    // 12. The records of a database import.
    trace_onclose(log, __LINE__);
    db_import__free_records(s);
    trace_onclose(log, __LINE__);

    // 14. The Peek window.
    trace_onclose(log, __LINE__);
    if (peek_frame) {
        peek_frame->m_destroy_with_timers();
        peek_frame = nullptr;
    }

    // 15-17. The timers.
    trace_onclose(log, __LINE__);
    if (s->timer_main) {
        delete_timer(s->timer_main);
        safe_yield(log, __LINE__);
    }
    release_timer(frame_info.timer_repaint, log, __LINE__);
    release_timer(frame_info.timer_wheel, log, __LINE__);
    release_timer(frame_info.timer_caret, log, __LINE__);
    release_timer(frame_info.timer_sheet_work, log, __LINE__);
    trace_onclose(log, __LINE__);
    delete_timer(s->timer_library);
    delete_timer(s->timer_tip_fetch);
    delete_timer(s->timer_tip_images);
    delete_timer(s->timer_link_preview);
    trace_onclose(log, __LINE__);

    // 18. The symbol list icons, the memory cache of sheet files and the
    // scratch copies it handed out.
    symbol_list_icons_free();
    library_window_free(s);
    volume_cache__release_project_files(s);
    trace_onclose(log, __LINE__);

    // 19. The HTTP handles and libcurl.
    if (s->timer_context.curl) {
        curl_easy_cleanup(s->timer_context.curl);
        s->timer_context.curl = nullptr;
    }
    if (s->curl) {
        curl_easy_cleanup(s->curl);
        s->curl = nullptr;
        curl_global_cleanup();
    }
    trace_onclose(log, __LINE__);

    // 20-22. Lists, paths, the canvas bitmap and the account. The
    // dialogs' volume and sheet lists stay filled after their dialog ends
    // for the dialog opened next; the last ones go here.
    volume_auto__free_results(s);
    volume_aux__free_volume_list(&frame_info.tmp_volume_ct, &frame_info.tmp_volumes);
    volume_aux__free_sheet_list(&frame_info.pending_sheet_ct, &frame_info.pending_sheets);
    volume_aux__free_sheet_list(&frame_info.listed_sheet_ct, &frame_info.listed_sheets);
    free(frame_info.sheet_rows);
    frame_info.sheet_rows = nullptr;
    frame_info.sheet_row_ct = 0;
    free(frame_info.print_row_map);
    frame_info.print_row_map = nullptr;
    frame_info.print_row_count = 0;
    free(s->status_list_cache);
    s->status_list_cache = nullptr;
    s->status_list_length = 0;
    // The table of phase stores (its stores went with the project).
    free(vector.phase_stores);
    vector.phase_stores = nullptr;
    find_free_hits(&vector);
    vector_select__free(&vector);
    free(s->context_copy_text);
    s->context_copy_text = nullptr;
    free(s->timer_context.log_path);
    s->timer_context.log_path = nullptr;
    trace_onclose(log, __LINE__);
    s->local_projects_path[0] = 0;
    s->pdf2image_path[0] = 0;
    s->tesseract_path[0] = 0;
    s->queue_path[0] = 0;
    s->open_file_path[0] = 0;
    s->cache_path[0] = 0;
    s->server_cache_path[0] = 0;
    s->tmp_zip_path[0] = 0;
    trace_onclose(log, __LINE__);
    image_drop_client_bitmap(&view);
    vector_annot_aux__jump_back_clear(s);
    session_clear(s);
    trace_onclose(log, __LINE__);
    message_box_set_log_path(nullptr);
    return 1;
}

void KendavorFrame::OnUpgrade_ModalClose(wxWindowModalDialogEvent& event)
{
    wxDialog* dialog = event.GetDialog();
    if (!dialog || !session_info.local_projects_path[0])
        return;
    int code = dialog->GetReturnCode();
    if (code == END_UPGRADE_SITE) {
        trace(session_info.log_path, __LINE__, "OnUpgrade_ModalClose: opening the install page");
        char origin[256] = "";
        util_wx_config_read_text(session_info.config, "/Server/WebOrigin", origin,
                                 sizeof origin, "");
        if (origin[0]) {
            wxString page = wxString::FromUTF8(origin) + wxGetTranslation("/#install");
            platform_open_web_page(page.utf8_str());
        }
    } else if (!upgrade_required) {
        if (upgrade_resume_startup)
            m_open_command_line_file();
        return;
    }
    upgrade_required = 1;
    int kind = session_info.project_kind;
    if (kind >= 1 && kind <= 4) {
        vector__measure_off(&session_info, &frame_info, &view, &vector, false, false);
        project_checkin(&session_info, &frame_info, &view, &vector, 0, this);
    }
    trace(session_info.log_path, __LINE__, "OnUpgrade_ModalClose: stopping");
    system_stop(&session_info);
}
