// The canvas bridge's status-bar texts, pointer functions and the frame's
// arrow and cross: physical pixels of the core to the toolkit's logical
// pixels and back.
#include "measure/engine/bridge_canvas.h"

#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "imaging/view_geometry.h"

#include <wx/cursor.h>
#include <wx/frame.h>
#include <wx/utils.h>
#include <wx/window.h>

void status_text_set(wxFrame* window, const char* text)
{
    bridge_status_text(window, 0, text ? text : "");
}

void status_text_set_now(wxFrame* window, const char* text)
{
    bridge_status_text_now(window, text ? text : "");
}

void status_text_set_field(wxFrame* window, const char* text, int field)
{
    if (field < 1 || field > 3)
        return;
    bridge_status_text(window, field, text ? text : "");
}

void mouse_get_position(frame_info* f, view* w, geom_point* out)
{
    // A record without a window (an offscreen view, a test) has no pointer
    // to read: `out` stays as given.
    if (!f || !f->window || !out)
        return;
    const wxPoint screen = wxGetMousePosition();
    const wxPoint client = f->window->ScreenToClient(screen);
    *out = image_logical_to_physical(w, client.x, client.y);
}

void mouse_warp(view* w, wxFrame* main_frame, geom_point window_pt)
{
    // A record without a window (an offscreen view, a test) has no pointer
    // to move.
    if (!main_frame)
        return;
    const geom_point at = image_physical_to_logical(w, window_pt);
    main_frame->WarpPointer(at.x, at.y);
}

void mouse__set_standard_cursor(wxFrame* frame)
{
    if (frame)
        frame->SetCursor(*wxSTANDARD_CURSOR);
}

void mouse__set_cross_cursor(wxFrame* frame)
{
    if (frame)
        frame->SetCursor(wxCursor(wxCURSOR_CROSS));
}

void mouse_warp_and_refresh(frame_info* f, view* w, geom_point window_pt)
{
    if (!f)
        return;
    mouse_warp(w, f->window, window_pt);
    if (f->canvas)
        f->canvas->Refresh(false);
}
