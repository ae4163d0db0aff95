// Counting double of the frame's toolbar update, which the wheel calls
// after every zoom step.
#include "tests/support/bridge_recorder.h"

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
