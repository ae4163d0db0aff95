// The windows the measuring engine opens (measure/engine/bridge_windows.h),
// on the main frame and the Peek window. The engine holds them as toolkit
// frames; anything else than the frame it names answers as "no scale".
#include "measure/engine/bridge_windows.h"

#include "app/kendavor_frame.h"
#include "app/measure_windows.h"
#include "app/peek_frame_header.h"
#include "measure/engine/vector_measure.h"

bool m_check_sheet_scale(wxFrame* main_frame, int request)
{
    auto* frame = dynamic_cast<KendavorFrame*>(main_frame);
    return frame && scale_window_check(frame, request);
}

bool m_check_peek_sheet_scale(wxFrame* peek_frame, int request)
{
    auto* peek = dynamic_cast<PeekFrame*>(peek_frame);
    return peek && scale_window_check_peek(peek, request);
}

void m_run_measure_known_dlg(session_info*, frame_info* f, view*, vector*)
{
    if (auto* frame = dynamic_cast<KendavorFrame*>(vector__main_frame(f)))
        m_run_measure_known_dlg(frame);
}
