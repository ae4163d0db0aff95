// Stand-in for the sheet-image thread (see speed_thread_pending.h).
#include "app/speed_thread_pending.h"

#include "app/kendavor_frame.h"

// A detached thread that carries out no transfers: it polls its exit request under the mutex,
// sleeping 20 ms between looks, then raises a flag in the owner's session.
SpeedThread::SpeedThread(KendavorFrame* owner) : wxThread(wxTHREAD_DETACHED), owner(owner) {}

void SpeedThread::m_set_data_path(SpeedThread* thread, const wxString& folder)
{
    wxMutexLocker lock(thread->mutex);
    thread->data_path = folder;
}

void SpeedThread::m_set_connection(SpeedThread*, CURL*, const char*) {}
void SpeedThread::m_cancel_all_downloads(SpeedThread*) {}
void SpeedThread::m_clear_requests(SpeedThread*) {}

wxThread::ExitCode SpeedThread::Entry()
{
    for (;;) {
        {
            wxMutexLocker lock(mutex);
            if (exit_request)
                break;
        }
        wxMilliSleep(20);
    }
    // Last use of the owner, so it must live until this flag is set; release order publishes the
    // thread's earlier writes to an acquiring reader.
    __atomic_store_n(&owner->session_info.speed_thread_ended, 1, __ATOMIC_RELEASE);
    return 0;
}
