// Doubles of the frame calls that the measuring engine makes and the shell
// defines: the toolbar update (counted), the canvas focus and the volume's
// changed-measurements mark (nothing), the canvas pointer position (set by
// the test) and the deferred refresh (counted).
#include "tests/support/bridge_recorder.h"

class wxWindow;
struct frame_info;
struct session_info;
struct view;

namespace {
int toolbar_updates = 0;
geom_point mouse_position{0, 0};
int deferred_refreshes = 0;
} // namespace

geom_point& bridge_recorder_mouse_position()
{
    return mouse_position;
}

int& bridge_recorder_deferred_refreshes()
{
    return deferred_refreshes;
}

void mouse_get_position(frame_info*, view*, geom_point* out)
{
    if (out)
        *out = mouse_position;
}

void schedule_deferred_refresh(session_info*)
{
    deferred_refreshes++;
}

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

void volume_aux__mark_meas_changed(session_info*, int, int)
{
}
