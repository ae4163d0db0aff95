// The upload thread (worker_thread.h).
#include "ui/session/worker_thread.h"

#include "core/bridge_status_text.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "ui/session/thread_end_flag.h"
#include "ui/session/toolkit_thread_info.h"
#include "ui/session/upload_pass.h"
#include "ui/session/upload_queue.h"
#include "volume/curl_http.h"

#include <wx/frame.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Runs queued uploads on a detached thread that holds queue_mutex through a whole pass and gives
// it up while it sleeps, so folder, account and pause changes from the GUI take effect between
// passes. Folders, connection and credentials arrive separately, and may_work lets a pass start
// only when all are there and no pause is counted. Two atomic flags reach into a running transfer
// through abort_hook, because a caller waiting for the mutex could not otherwise shorten its wait.
// What the GUI reads during a pass sits under status_mutex.
const int PAUSE_POLL_MS = 150;
const int STOP_CHECK_MS = 50;
const char* const PAUSING_TEXT = "Pausing file uploads: Waiting for current file to finish.";

void free_credentials(request_context* record)
{
    // The null pointers make may_work refuse a pass and make a second call harmless, since free
    // accepts null.
    free(record->user_name);
    record->user_name = nullptr;
    free(record->password);
    record->password = nullptr;
    record->user_id = -1;
}

} // namespace

WorkerThread::WorkerThread(wxFrame* owner, thread_end_flag* ended)
    : wxThread(wxTHREAD_DETACHED), owner(owner), ended(ended)
{
    // Zeroed pointers let the setters run in any order, as each frees or tests what was there
    // before. user_id becomes 0, which is in range, so it is the null user_name that holds uploads
    // back until a login.
    memset(&record, 0, sizeof record);
    toolkit_thread_info_made_on_main();
}

int WorkerThread::abort_hook(void* data, int)
{
    WorkerThread* thread = (WorkerThread*)data;
    return thread->abort_transfer.load() || thread->stop_request.load() ? 1 : 0;
}

void WorkerThread::m_set_folders(const wxString& queue, const wxString& cache)
{
    if (queue.empty() || cache.empty())
        return;
    wxMutexLocker lock(queue_mutex);
    queue_folder = std::string(queue.utf8_str());
    cache_folder = std::string(cache.utf8_str());
    // The locks nest in this order everywhere, queue_mutex first. summary_folder duplicates
    // queue_folder so that m_queued_files can count without waiting for a pass.
    wxMutexLocker status_lock(status_mutex);
    summary_folder = queue_folder;
}

void WorkerThread::m_set_connection(WorkerThread* thread, CURL* handle, const char* log_path,
                                    const char* version)
{
    if (!thread) {
        if (handle)
            curl_easy_cleanup(handle);
        return;
    }
    // Waits out a pass in progress, which is using the old handle; the transfer is not aborted
    // here.
    wxMutexLocker lock(thread->queue_mutex);
    if (thread->record.curl) {
        // The hook comes off first, so nothing that runs during cleanup can call back into this
        // object.
        curl_http_set_handle_abort(thread->record.curl, nullptr, nullptr);
        curl_easy_cleanup(thread->record.curl);
    }
    thread->record.curl = handle;
    if (handle)
        curl_http_set_handle_abort(handle, abort_hook, thread);
    if (log_path) {
        free(thread->record.log_path);
        thread->record.log_path = strdup(log_path);
        wxMutexLocker status_lock(thread->status_mutex);
        thread->pause_log_path = log_path;
    }
    // Keeps at most 11 bytes: a 14-byte string loses its last 3, and null gives an empty version.
    thread->version = version ? std::string(version).substr(0, 11) : std::string();
    // The verbs the pass calls read the version from the record.
    util_strncpy(thread->record.version, thread->version.c_str(), sizeof thread->record.version);
}

void WorkerThread::m_set_user(const session_info* session)
{
    // Clearing first means a rejected session leaves the thread logged out instead of on the
    // former account. The call locks queue_mutex itself, and that mutex is not recursive, so it
    // must come before the lock below.
    m_clear_user(this);
    if (!session || !session->user_name || !session->user_name[0] || !session->password ||
        !session->password[0] || session->user_id < 0)
        return;
    wxMutexLocker lock(queue_mutex);
    record.user_name = strdup(session->user_name);
    record.password = strdup(session->password);
    record.user_id = session->user_id;
    record.time_diff = session->time_diff;
    util_strncpy(record.server_origin, session->server_origin, sizeof record.server_origin);
}

void WorkerThread::show_owner_status(const char* text)
{
    if (!owner || !wxThread::IsMain())
        return;
    bridge_status_text(owner, 0, text);
    owner->Update();
}

void WorkerThread::m_clear_user(WorkerThread* thread)
{
    if (!thread)
        return;
    bool gui = wxThread::IsMain();
    if (gui)
        thread->show_owner_status(wxGetTranslation(PAUSING_TEXT).utf8_str());
    // Raised before locking, so a running transfer gives up and its pass releases the mutex. It is
    // lowered while the mutex is held, so the next pass cannot start with it set.
    thread->abort_transfer = true;
    {
        wxMutexLocker lock(thread->queue_mutex);
        free_credentials(&thread->record);
        thread->abort_transfer = false;
    }
    if (gui)
        thread->show_owner_status("");
}

int WorkerThread::m_pause_uploads(bool yield)
{
    show_owner_status(wxGetTranslation(PAUSING_TEXT).utf8_str());
    if (!yield)
        abort_transfer = true;
    while (queue_mutex.TryLock() == wxMUTEX_BUSY) {
        // The path is read under status_mutex because record.log_path belongs to queue_mutex,
        // which the pass is holding now.
        std::string log = log_copy();
        report__log(log.c_str(), "threads", __LINE__, REPORT_DETAIL,
                    "calling wxSafeYield (and 150ms sleep)", nullptr);
        if (yield && wxThread::IsMain())
            wxSafeYield(nullptr, false);
        wxMilliSleep(PAUSE_POLL_MS);
        report__log(log.c_str(), "threads", __LINE__, REPORT_DETAIL, "back from wxSafeYield", nullptr);
    }
    // Counted before the mutex is released, so may_work sees the pause ahead of any new pass. Two
    // pauses and one resume leave 1, still paused.
    pause_count++;
    abort_transfer = false;
    int count = upload__queue_summary(queue_folder.c_str(), nullptr);
    queue_mutex.Unlock();
    show_owner_status("");
    return count;
}

std::string WorkerThread::log_copy()
{
    wxMutexLocker lock(status_mutex);
    return pause_log_path;
}

void WorkerThread::m_resume_uploads()
{
    wxMutexLocker lock(queue_mutex);
    if (pause_count > 0)
        pause_count--;
}

bool WorkerThread::m_is_paused()
{
    wxMutexLocker lock(queue_mutex);
    return pause_count > 0;
}

int WorkerThread::m_queued_files()
{
    std::string folder;
    {
        wxMutexLocker lock(status_mutex);
        folder = summary_folder;
    }
    // The queue file has a lock of its own: it may be read while a pass runs.
    return folder.empty() ? 0 : upload__queue_summary(folder.c_str(), nullptr);
}

int WorkerThread::m_take_set_aside(std::string* folder)
{
    wxMutexLocker lock(status_mutex);
    // Read and reset under one lock, so a copy set aside meanwhile is told in this call or the
    // next, never twice.
    int count = set_aside;
    set_aside = 0;
    if (folder)
        *folder = summary_folder;
    return count;
}

void WorkerThread::m_get_status_text(wxString& text)
{
    wxMutexLocker lock(status_mutex);
    text = wxString::FromUTF8(status_text.c_str());
}

void WorkerThread::m_request_stop()
{
    stop_request = true;
}

bool WorkerThread::may_work()
{
    return pause_count == 0 && record.curl && !queue_folder.empty() && record.user_name &&
           record.user_name[0] && record.password && record.password[0] && record.user_id >= 0;
}

void WorkerThread::replace_status(const std::string& text)
{
    // This comparison needs no lock because only this thread writes status_text; the write does,
    // against m_get_status_text.
    if (text == status_text)
        return;
    wxMutexLocker lock(status_mutex);
    status_text = text;
}

void WorkerThread::sleep_unless_stopped(int milliseconds)
{
    // Sleeps in short steps so a stop is noticed soon: 120 ms becomes 50, 50 and 20.
    for (int slept = 0; slept < milliseconds && !stop_request; slept += STOP_CHECK_MS)
        wxMilliSleep(std::min(STOP_CHECK_MS, milliseconds - slept));
}

wxThread::ExitCode WorkerThread::Entry()
{
    bool worked = false;
    int failures = 0;
    queue_mutex.Lock();
    while (!stop_request) {
        int sleep_ms = idle_sleep_ms;
        if (failures > 0) {
            // A server that keeps failing is asked less and less often.
            long long backoff = (long long)idle_sleep_ms << std::min(failures - 1, 10);
            // With the default times, failures 1 to 6 wait 1500, 3000, 6000, 12000, 24000 and
            // 48000 ms, and the seventh's 96000 is cut to 60000. The shift ends at 10, so a long
            // run of failures cannot overflow.
            sleep_ms = (int)std::min<long long>(backoff, backoff_max_ms);
        } else if (worked) {
            sleep_ms = worked_sleep_ms;
        }
        worked = false;
        queue_mutex.Unlock();
        sleep_unless_stopped(sleep_ms);
        queue_mutex.Lock();
        if (stop_request)
            break;
        // A pause or logout leaves failures as it is, so the back-off continues afterwards.
        if (!may_work())
            continue;
        std::string text;
        if (util_file_size(upload__queue_file(queue_folder.c_str()).c_str()) >= 0) {
            upload__queue_summary(queue_folder.c_str(), &text);
            replace_status(text);
            int outcome = upload__process_queue(&record, version.c_str(), queue_folder.c_str(),
                                                cache_folder.c_str());
            upload__queue_summary(queue_folder.c_str(), &text);
            replace_status(text);
            if (outcome == UPLOAD_PASS_SET_ASIDE) {
                wxMutexLocker status_lock(status_mutex);
                set_aside++;
            }
            worked = outcome != UPLOAD_PASS_EMPTY;
            // Only a pass without change counts as a failure. It sets worked as well, but the
            // sleep choice above tests failures first.
            failures = outcome == UPLOAD_PASS_NO_CHANGE ? failures + 1 : 0;
        } else {
            replace_status(std::string());
            failures = 0;
        }
    }
    if (record.curl) {
        curl_http_set_handle_abort(record.curl, nullptr, nullptr);
        curl_easy_cleanup(record.curl);
        record.curl = nullptr;
    }
    free(record.log_path);
    record.log_path = nullptr;
    free_credentials(&record);
    queue_mutex.Unlock();
    return 0;
}

void WorkerThread::OnExit()
{
    thread_end_flag_set_at_thread_exit(ended);
}
