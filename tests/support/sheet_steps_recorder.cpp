// Recording double of sheet stepping (see sheet_steps_recorder.h).
#include "tests/support/sheet_steps_recorder.h"

#include "measure/engine/bridge_sheet_steps.h"
#include "volume/bridge_sheet_set.h"

// Counts sheet steps instead of making them: the doubles below write to the one record kept here,
// which starts zeroed. Both directions share the "last" fields for end and marking, so these
// describe the latest step either way.
sheet_step_record& sheet_step_calls()
{
    static sheet_step_record record;
    return record;
}

void m_prior_sheet(session_info*, frame_info*, view*, vector*, bool to_first, bool marked_only,
                   wxFrame*)
{
    sheet_step_record& r = sheet_step_calls();
    r.prior_sheets++;
    r.last_to_end = to_first;
    r.last_marked_only = marked_only;
}

void m_next_sheet(session_info*, frame_info*, view*, vector*, const init_view* initial,
                  bool to_last, bool marked_only, wxFrame*)
{
    sheet_step_record& r = sheet_step_calls();
    r.next_sheets++;
    r.last_to_end = to_last;
    r.last_marked_only = marked_only;
    // A step back leaves this as the last forward step set it.
    r.last_had_initial = initial != nullptr;
}

void update_toolbar_sheet_name(session_info*, frame_info*, vector*, int, int)
{
    sheet_step_calls().phase_labels++;
}
