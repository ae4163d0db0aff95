// The shell's bridges to the upload and sheet-image threads
// (app/bridge_threads.h).
#include "app/bridge_threads.h"

#include "ui/session/speed_thread.h"
#include "ui/session/worker_thread.h"

// Starts, feeds and stops the two background threads for callers that hold plain C strings and
// handles. Each start function creates the thread object with the shared ended flag, runs it, and
// only then hands over folders or connection. When the thread cannot run, the start sets the flag
// itself and returns null.
WorkerThread* worker_thread__start(wxFrame* owner, thread_end_flag* ended,
                                   const char* queue_folder, const char* cache_folder)
{
    WorkerThread* thread = new WorkerThread(owner, ended);
    if (thread->Run() != wxTHREAD_NO_ERROR) {
        delete thread;
        // No thread will run to set the flag, so it is set here. This also gives up the thread's
        // hold on it, leaving the caller's.
        thread_end_flag_set(ended);
        return nullptr;
    }
    // The thread may already be executing at this point, so its code cannot count on having the
    // folders from its first step.
    thread->m_set_folders(wxString::FromUTF8(queue_folder), wxString::FromUTF8(cache_folder));
    return thread;
}

void worker_thread__set_connection(WorkerThread* thread, CURL* handle, const char* log_path,
                                   const char* version)
{
    WorkerThread::m_set_connection(thread, handle, log_path, version);
}

void worker_thread__clear_user(WorkerThread* thread)
{
    WorkerThread::m_clear_user(thread);
}

int worker_thread__queued_files(WorkerThread* thread)
{
    // A null thread counts as an empty queue; the pause and stop calls below need a real one.
    return thread ? thread->m_queued_files() : 0;
}

int worker_thread__pause(WorkerThread* thread, bool yield)
{
    return thread->m_pause_uploads(yield);
}

void worker_thread__request_stop(WorkerThread* thread)
{
    thread->m_request_stop();
}

SpeedThread* speed_thread__start(wxFrame* owner, thread_end_flag* ended, const char* version,
                                 const char* data_folder, CURL* handle, const char* log_path)
{
    SpeedThread* thread = new SpeedThread(owner, ended, version);
    if (thread->Run() != wxTHREAD_NO_ERROR) {
        delete thread;
        thread_end_flag_set(ended);
        return nullptr;
    }
    SpeedThread::m_set_data_path(thread, wxString::FromUTF8(data_folder));
    SpeedThread::m_set_connection(thread, handle, log_path);
    return thread;
}

void speed_thread__request_stop(SpeedThread* thread)
{
    thread->m_cancel_all_downloads();
    thread->m_clear_requests();
    thread->m_request_stop();
}
