// Stand-in for the sheet-image thread until the transfers module lands: a
// detached thread that does no work, honours its exit request and sets
// `speed_thread_ended` as its last act.
#pragma once

#include <wx/string.h>
#include <wx/thread.h>

#include <curl/curl.h>

class KendavorFrame;

class SpeedThread : public wxThread {
public:
    explicit SpeedThread(KendavorFrame* owner);

    wxMutex mutex;               // guards every shared field
    bool exit_request = false;   // under mutex

    // The folder for temporary files.
    static void m_set_data_path(SpeedThread* thread, const wxString& folder);
    // The connection: handle (still owned by the caller) and log path.
    static void m_set_connection(SpeedThread* thread, CURL* handle, const char* log_path);
    static void m_cancel_all_downloads(SpeedThread* thread);
    static void m_clear_requests(SpeedThread* thread);

protected:
    ExitCode Entry() override;

private:
    KendavorFrame* owner;
    wxString data_path;
};
