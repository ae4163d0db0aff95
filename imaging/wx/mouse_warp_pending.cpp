// Least stand-in of the pointer warp until the measurement tools define it.
#include "imaging/view_hooks_pending.h"

#include "core/records/view.h"

#include <wx/frame.h>

void mouse_warp(view* v, wxFrame* window, geom_point p)
{
    if (!window)
        return;
    double scale = v->content_scale > 0 ? v->content_scale : 1;
    window->WarpPointer((int)(p.x / scale), (int)(p.y / scale));
}
