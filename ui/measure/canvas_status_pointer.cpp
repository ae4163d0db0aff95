// The canvas bridge's status-bar texts and pointer functions: physical
// pixels of the core to the toolkit's logical pixels and back.
#include "measure/engine/bridge_canvas.h"

#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/records/view.h"

#include <wx/frame.h>
#include <wx/utils.h>
#include <wx/window.h>

void status_text_set(wxFrame* window, const char* text)
{
    bridge_status_text(window, 0, text ? text : "");
}

void status_text_set_now(wxFrame* window, const char* text)
{
    status_text_set(window, text);
    if (window)
        window->Update();
}

void status_text_set_field(wxFrame* window, const char* text, int field)
{
    if (field < 1 || field > 3)
        return;
    bridge_status_text(window, field, text ? text : "");
}

void mouse_get_position(const frame_info* f, const view* v, geom_point* out)
{
    const wxPoint screen = wxGetMousePosition();
    const wxPoint client = f->window->ScreenToClient(screen);
    *out = geom_point{(int)(client.x * v->content_scale), (int)(client.y * v->content_scale)};
}

void mouse_warp(const view* v, wxWindow* window, geom_point p)
{
    window->WarpPointer((int)(p.x / v->content_scale), (int)(p.y / v->content_scale));
}

void mouse_warp_and_refresh(const frame_info* f, const view* v, geom_point p)
{
    mouse_warp(v, f->window, p);
    if (f->canvas)
        f->canvas->Refresh(false);
}
