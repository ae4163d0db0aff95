// Stand-in until the canvas class lands: a window that the frame paints
// (onpaintcanvas) and that passes characters and, while input is allowed,
// keys to the frame.
#include "app/sheet_canvas_pending.h"

#include "app/kendavor_frame.h"

#include <wx/window.h>

wxWindow* sheet_canvas__create(KendavorFrame* frame)
{
    wxWindow* canvas = new wxWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "panel");
    canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
    canvas->Bind(wxEVT_PAINT, [frame](wxPaintEvent&) { frame->onpaintcanvas(); });
    canvas->Bind(wxEVT_CHAR, [frame](wxKeyEvent& event) { frame->OnChar(event); });
    auto key = [frame](wxKeyEvent& event) {
        if (frame->session_info.input_allowed)
            frame->OnKey(event);
        else
            event.Skip();
    };
    canvas->Bind(wxEVT_KEY_DOWN, key);
    canvas->Bind(wxEVT_KEY_UP, key);
    return canvas;
}
