// Stand-ins for the running program's module: the event logger calls the
// handler, the main timer runs the first-tick action, the first-tick action
// continues start-up, no toolbar tools move, no suspend registration.
#include "app/running_pending.h"

#include "app/kendavor_frame.h"

#include <wx/event.h>
#include <wx/timer.h>

void toolbar_remove_measure_tools(uint8_t, frame_info*) {}

void suspend__register(KendavorFrame*) {}

void KendavorFrame::m_handle_event(wxEvtHandler* handler, wxEventFunction method, wxEvent& event)
{
    (handler->*method)(event);
}

void KendavorFrame::OnTimerMain(wxTimerEvent&)
{
    if (!session_info.local_projects_path[0])
        return;
    if (session_info.pending_first_action) {
        session_info.timer_main->Stop();
        session_info.pending_first_action = 0;
        m_default_action1();
    }
}

void KendavorFrame::m_default_action1()
{
    m_open_command_line_file();
}

void KendavorFrame::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (session_info.config && IsShown())
        m_save_window_geometry(0, this, session_info.config);
}

void KendavorFrame::OnMove(wxMoveEvent& event)
{
    event.Skip();
    if (session_info.config && IsShown())
        m_save_window_geometry(0, this, session_info.config);
}
