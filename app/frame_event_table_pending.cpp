// Stand-in for the frame's static event table until the dispatch module
// lands: the close handler and the main timer.
#include "app/kendavor_frame.h"

#include <wx/timer.h>

wxBEGIN_EVENT_TABLE(KendavorFrame, wxFrame)
    EVT_CLOSE(KendavorFrame::onclose)
    EVT_TIMER(ID_TIMER_MAIN, KendavorFrame::OnTimerMain)
    EVT_SIZE(KendavorFrame::OnSize)
    EVT_MOVE(KendavorFrame::OnMove)
wxEND_EVENT_TABLE()
