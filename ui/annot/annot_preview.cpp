// The link preview's waiting: the busy cursor while the linked sheet is
// looked up and drawn.
#include "core/bridge_busy_cursor.h"
#include "ui/annot/store/annot_window_pending.h"

void annot_busy(frame_info*, bool on)
{
    if (on)
        bridge_busy_cursor_begin();
    else
        bridge_busy_cursor_end();
}
