// Least behaviour of the frame, tools UI, navigation and volume calls of
// the measuring engine; the calls a test must see are counted.
#include "measure/engine/frame_pending.h"

#include "core/records/view.h"

frame_pending_record& frame_pending_calls()
{
    static frame_pending_record calls;
    return calls;
}

void m_setup_tool_state(wxFrame*) {}

void m_next_sheet(session_info*, frame_info*, view*, vector*, void*, bool, bool, wxFrame*)
{
    frame_pending_calls().next_sheets++;
}

void m_prior_sheet(session_info*, frame_info*, view*, vector*, bool, bool, wxFrame*)
{
    frame_pending_calls().prior_sheets++;
}
