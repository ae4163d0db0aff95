// Stand-in for the upload thread until the transfers module lands: a
// detached thread that does no work, honours its stop request and sets
// `worker_thread_ended` as its last act. Pausing reports an empty queue.
#pragma once

#include <wx/string.h>
#include <wx/thread.h>

#include <curl/curl.h>

class KendavorFrame;

class WorkerThread : public wxThread {
public:
    explicit WorkerThread(KendavorFrame* owner);

    // The queue state's lock; the stop request is set under it.
    wxMutex queue_mutex;
    wxMutex status_mutex;
    bool stop_request = false;   // under queue_mutex
    bool paused = false;         // under queue_mutex
    int queued_files = 0;        // files waiting (none: this thread uploads nothing)

    // Waits for the file in progress, pauses the queue and returns the
    // number of files waiting.
    int m_pause_uploads(bool yield);
    // Lets the queue run again.
    void m_resume_uploads();
    // The queue and cache folders (ignored while either is empty).
    void m_set_folders(const wxString& queue_folder, const wxString& cache_folder);
    // The connection: handle (owned by the thread from now on), log path, version.
    static void m_set_connection(WorkerThread* thread, CURL* handle, const char* log_path,
                                 const char* version);
    // Forgets the logged-in user.
    static void m_clear_user(WorkerThread* thread);

protected:
    ExitCode Entry() override;

private:
    KendavorFrame* owner;
    wxString queue_folder;
    wxString cache_folder;
    CURL* curl = nullptr;
};
