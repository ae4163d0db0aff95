// Auto-Type's region steps as the rectangle mode calls them, counted, for
// programs that link the measuring engine without the Auto-Type dialog.
#include "tests/support/bridge_recorder.h"

#include "measure/engine/bridge_select.h"

int& bridge_recorder_autotype_rects()
{
    static int calls = 0;
    return calls;
}

int& bridge_recorder_autotype_undos()
{
    static int calls = 0;
    return calls;
}

void volume_auto__rect_added(session_info*, frame_info*, vector*)
{
    bridge_recorder_autotype_rects()++;
}

void volume_auto__undo_rect(session_info*, frame_info*)
{
    bridge_recorder_autotype_undos()++;
}
