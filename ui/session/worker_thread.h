// The upload thread: sends the upload queue to the account server in the
// background, one upload pass per wake-up, and keeps the one-line queue
// summary that the main window shows in its status bar.
//
// It has its own easy handle and its own copy of the logged-in user's
// credentials, so it never reads the GUI thread's records. The GUI thread
// reaches it only through the methods below; the queue mutex guards the
// flags, the request record and the folders, the status mutex the status
// text (taken only while the queue mutex is held, or alone). A stop, a
// logout and a pause that must not wait abort the transfer in progress
// within about a second, so closing never hangs on a stalled server.
#pragma once

#include "core/records/session_info.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <string>

class wxFrame;
struct thread_end_flag;

class WorkerThread : public wxThread {
public:
    // A detached thread for `owner` (whose status bar the GUI-side methods
    // use; may be null) that sets `ended` (which it holds until then) as
    // its last act.
    WorkerThread(wxFrame* owner, thread_end_flag* ended);

    // The queue mutex guards everything below it but the status text.
    wxMutex queue_mutex;
    wxMutex status_mutex;

    // Copies the queue and cache folders (UTF-8, ending in a separator);
    // nothing when either is empty.
    void m_set_folders(const wxString& queue_folder, const wxString& cache_folder);

    // Gives the thread its easy handle (owned by the thread from now on;
    // with no thread it is freed), trace-log path (copied; may be null) and
    // program version. Safe with a null thread.
    static void m_set_connection(WorkerThread* thread, CURL* handle, const char* log_path,
                                 const char* version);

    // Takes the session's server origin, user name, password, user id and
    // clock difference after clearing the old ones; the thread stays without
    // credentials unless name and password are non-empty and the user id is
    // 0 or more.
    void m_set_user(const session_info* session);

    // Forgets the credentials, aborting an upload in progress. On the GUI
    // thread, field 0 of the owner's status bar says so while it waits.
    // Safe with a null thread.
    static void m_clear_user(WorkerThread* thread);

    // Pauses the uploads once the pass in progress ended (with `yield` the
    // GUI keeps handling events while it waits; without, the transfer in
    // progress is aborted). Pauses nest: each needs its resume. Returns
    // the number of queued files.
    int m_pause_uploads(bool yield);

    // Ends one pause.
    void m_resume_uploads();

    // The current status text ("" when nothing is queued).
    void m_get_status_text(wxString& text);

    // Asks the thread to end: any transfer is aborted, the loop ends at its
    // next check. The caller then waits for the ended flag and must not
    // touch the object again (it deletes itself).
    void m_request_stop();

    // True while a pause is in force (tests, the close handler).
    bool m_is_paused();

    // The number of queued files, counted without pausing: a transfer in
    // progress goes on (the close handler's and the nightly check's
    // question). 0 before the folders are set.
    int m_queued_files();

    // The number of copies the server refused since the last call (each
    // kept aside in the queue folder, which goes to `queue_folder`), and
    // the count starts again from 0.
    int m_take_set_aside(std::string* queue_folder);

    // What the sleeps between passes last, in milliseconds: after a pass
    // that moved the queue, when idle, and the longest back-off after
    // passes that failed. Tests shorten them before Run.
    int worked_sleep_ms = 60;
    int idle_sleep_ms = 1500;
    int backoff_max_ms = 60000;

protected:
    ExitCode Entry() override;
    // Has the ended flag set once the thread is gone. The toolkit calls it
    // after Entry, once it counts the thread as being deleted, and then
    // deletes the object and its own mutexes on this thread: the flag comes
    // after that (at the thread's exit), so a program that sees it neither
    // ends nor makes the next thread while this one still locks or frees
    // the toolkit's mutexes.
    void OnExit() override;

private:
    static int abort_hook(void* data, int argument);
    bool may_work();
    void replace_status(const std::string& text);
    void sleep_unless_stopped(int milliseconds);
    void show_owner_status(const char* text);
    std::string log_copy();

    wxFrame* owner;
    thread_end_flag* ended;
    std::atomic<bool> stop_request{false};
    std::atomic<bool> abort_transfer{false};

    // under queue_mutex
    int pause_count = 0;
    request_context record;       // the thread's own: handle, log, account, version
    std::string queue_folder;
    std::string cache_folder;
    std::string version;

    // under status_mutex
    std::string status_text;      // written by the thread only
    std::string pause_log_path;   // the trace log, for the GUI side's lines
    std::string summary_folder;   // the queue folder, for counting without a pause
    int set_aside = 0;            // copies refused and kept aside, not yet told
};
