// Doubles of the frame calls that the measuring engine makes and the shell
// defines: the toolbar update (counted) and the canvas focus.
#include "tests/support/bridge_recorder.h"

class wxWindow;
struct frame_info;
struct session_info;
struct view;

namespace {
int toolbar_updates = 0;
} // namespace

int& bridge_recorder_toolbar_updates()
{
    return toolbar_updates;
}

void update_toolbar(session_info*, frame_info*, view*, int)
{
    toolbar_updates++;
}

void set_focus_if_needed(wxWindow*)
{
}

