// Doubles of the frame calls that the measuring engine makes and the shell
// defines: the toolbar update, the view-part copy and the deferred refresh
// (counted), the canvas focus, the Kenda-Creator's tool state, the digit
// keys and the volume's changed-measurements mark (nothing).
#include "tests/support/bridge_recorder.h"

#include "measure/engine/bridge_select.h"
#include "measure/engine/vector_select.h"

class wxFrame;
class wxWindow;
struct frame_info;
struct session_info;
struct view;

namespace {
int toolbar_updates = 0;
int deferred_refreshes = 0;
int clipboard_copies = 0;
} // namespace

int& bridge_recorder_deferred_refreshes()
{
    return deferred_refreshes;
}

void schedule_deferred_refresh(session_info*)
{
    deferred_refreshes++;
}

int& bridge_recorder_toolbar_updates()
{
    return toolbar_updates;
}

int& bridge_recorder_clipboard_copies()
{
    return clipboard_copies;
}

int copy_view_rect_to_clipboard(session_info*, frame_info*, view*, vector* v)
{
    clipboard_copies++;
    vector_select__clear_regions(v);
    return 0;
}

void update_toolbar(session_info*, frame_info*, view*, int)
{
    toolbar_updates++;
}

void set_focus_if_needed(wxWindow*)
{
}

void m_setup_tool_state(wxFrame*)
{
}

