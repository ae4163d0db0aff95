// The Peek canvas's event table and forwarders.
#include "app/peek_canvas.h"

#include "app/peek_frame_header.h"

#include <wx/dcclient.h>

// Routes the canvas's pointer, key and paint events to the PeekFrame in owner, which holds the
// records they act on. Several event types share one forwarder, so the owner tells them apart by
// the event itself. The pointer and key forwarders use owner directly, so it must be set before
// input arrives.
wxBEGIN_EVENT_TABLE(PeekCanvas, wxPanel)
    EVT_MOTION(PeekCanvas::OnCanvasMouse)
    EVT_LEFT_DOWN(PeekCanvas::OnCanvasMouse)
    EVT_LEFT_UP(PeekCanvas::OnCanvasMouse)
    // A middle drag pans from where the button went down, which its press
    // must tell the window.
    EVT_MIDDLE_DOWN(PeekCanvas::OnCanvasMouse)
    EVT_MIDDLE_UP(PeekCanvas::OnCanvasMouse)
    EVT_RIGHT_DOWN(PeekCanvas::OnCanvasMouse)
    EVT_RIGHT_UP(PeekCanvas::OnCanvasMouse)
    EVT_MOUSEWHEEL(PeekCanvas::OnCanvasMouse)
    EVT_CHAR(PeekCanvas::OnChar)
    EVT_KEY_DOWN(PeekCanvas::OnKey)
    EVT_KEY_UP(PeekCanvas::OnKey)
    EVT_PAINT(PeekCanvas::OnPaintCanvas)
wxEND_EVENT_TABLE()

PeekCanvas::PeekCanvas(wxWindow* parent, PeekFrame* owner)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE,
              "panel"),
      owner(owner)
{
    // With this style the toolkit does not erase the background first, so the paint handler must
    // fill the area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void PeekCanvas::OnCanvasMouse(wxMouseEvent& event) { owner->OnCanvasMouse(event); }

void PeekCanvas::OnChar(wxKeyEvent& event) { owner->OnChar(event); }

void PeekCanvas::OnKey(wxKeyEvent& event) { owner->OnKey(event); }

void PeekCanvas::OnPaintCanvas(wxPaintEvent&)
{
    // Without an owner a wxPaintDC is still made, because a paint handler that makes none leaves
    // the area invalid on some platforms and is called again.
    if (owner)
        owner->OnPaintCanvas();
    else
        wxPaintDC validate(this);
}
