// Stand-in for the upload thread (see worker_thread_pending.h).
#include "app/worker_thread_pending.h"

#include "app/kendavor_frame.h"

// A detached wxThread deletes itself when Entry returns, so it can't be joined, and the owner must
// outlive it because Entry writes to the owner's session_info last.
WorkerThread::WorkerThread(KendavorFrame* owner) : wxThread(wxTHREAD_DETACHED), owner(owner) {}

int WorkerThread::m_pause_uploads(bool)
{
    wxMutexLocker lock(queue_mutex);
    paused = true;
    return queued_files;
}

void WorkerThread::m_resume_uploads()
{
    wxMutexLocker lock(queue_mutex);
    paused = false;
}

void WorkerThread::m_set_folders(const wxString& queue, const wxString& cache)
{
    if (queue.empty() || cache.empty())
        return;
    wxMutexLocker lock(queue_mutex);
    queue_folder = queue;
    cache_folder = cache;
}

void WorkerThread::m_set_connection(WorkerThread* thread, CURL* handle, const char*, const char*)
{
    // The caller gives up the handle in either case; with no thread to take it, it is freed here.
    if (!thread) {
        if (handle)
            curl_easy_cleanup(handle);
        return;
    }
    wxMutexLocker lock(thread->queue_mutex);
    if (thread->curl)
        curl_easy_cleanup(thread->curl);
    thread->curl = handle;
}

void WorkerThread::m_clear_user(WorkerThread*) {}

wxThread::ExitCode WorkerThread::Entry()
{
    for (;;) {
        {
            // The inner block releases the lock before the sleep, so the other methods can get in
            // between polls.
            wxMutexLocker lock(queue_mutex);
            if (stop_request)
                break;
        }
        wxMilliSleep(20);
    }
    {
        wxMutexLocker lock(queue_mutex);
        if (curl)
            curl_easy_cleanup(curl);
        curl = nullptr;
    }
    // Set after the handle is freed, with release order, so a reader that acquires the flag also
    // sees that cleanup done.
    __atomic_store_n(&owner->session_info.worker_thread_ended, 1, __ATOMIC_RELEASE);
    return 0;
}
