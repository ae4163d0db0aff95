// Stand-in for the frame's static event table until the dispatch module
// lands: the close handler, the timers and the frame's window and key
// events.
#include "app/kendavor_frame.h"

#include <wx/timer.h>

wxBEGIN_EVENT_TABLE(KendavorFrame, wxFrame)
    EVT_CLOSE(KendavorFrame::onclose)
    EVT_TIMER(ID_TIMER_MAIN, KendavorFrame::OnTimerMain)
    EVT_TIMER(ID_TIMER_REPAINT, KendavorFrame::OnTimerRepaint)
    EVT_TIMER(ID_TIMER_WHEEL, KendavorFrame::OnTimerWheel)
    EVT_TIMER(ID_TIMER_SHEET_WORK, KendavorFrame::OnTimerSheetWork)
    EVT_TIMER(ID_TIMER_WORKER, KendavorFrame::OnTimerWorker)
    EVT_TIMER(ID_TIMER_TIP_FETCH, KendavorFrame::OnTimerTipFetch)
    EVT_TIMER(ID_TIMER_TIP_IMAGES, KendavorFrame::OnTimerTipImages)
    EVT_TIMER(ID_TIMER_LINK_PREVIEW, KendavorFrame::OnTimerLinkPreview)
    EVT_TIMER(ID_TIMER_CARET, KendavorFrame::OnTimerCaret)
    EVT_CHAR(KendavorFrame::OnChar)
    EVT_SIZE(KendavorFrame::OnSize)
    EVT_MOVE(KendavorFrame::OnMove)
    EVT_ICONIZE(KendavorFrame::OnIconize)
    EVT_IDLE(KendavorFrame::OnIdle)
    EVT_END_SESSION(KendavorFrame::OnEndSession)
wxEND_EVENT_TABLE()
