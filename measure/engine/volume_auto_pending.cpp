// Least behaviour of Auto-Type's region steps: counted, nothing else.
#include "measure/engine/volume_auto_pending.h"

#include "measure/engine/bridge_select.h"

volume_auto_pending_record& volume_auto_pending_calls()
{
    static volume_auto_pending_record calls;
    return calls;
}

void volume_auto__rect_added(session_info*, frame_info*, vector*)
{
    volume_auto_pending_calls().rects_added++;
}

void volume_auto__undo_rect(session_info*, frame_info*)
{
    volume_auto_pending_calls().undos++;
}
