// The sheet view's regenerate-and-repaint request, on the frame's canvas.
#include "core/bridge_view_regen.h"

#include "core/records/session_info.h"

#include <wx/window.h>

void bridge_view_regen_all(frame_info* frame)
{
    // The canvas's paint handler decides whether its image must be rebuilt;
    // what is asked for here is a repaint of the whole canvas.
    if (frame && frame->canvas)
        frame->canvas->Refresh();
}
