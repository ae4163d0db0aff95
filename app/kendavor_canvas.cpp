// The main canvas's event table and forwarders.
#include "app/kendavor_canvas.h"

#include "app/kendavor_frame.h"

#include <wx/dcclient.h>

// Routes the canvas's input, paint and focus events to the owning frame, which does the actual
// work. All pointer buttons, motion and the wheel share one handler, so the frame must tell them
// apart by event type. Mouse, character, key and focus forwarders dereference the owner directly,
// so it must be set before such events arrive.
wxBEGIN_EVENT_TABLE(KendavorCanvas, wxPanel)
    EVT_SET_CURSOR(KendavorCanvas::OnCanvasSetCursor)
    EVT_MOTION(KendavorCanvas::OnCanvasMouse)
    EVT_LEFT_DOWN(KendavorCanvas::OnCanvasMouse)
    EVT_LEFT_UP(KendavorCanvas::OnCanvasMouse)
    EVT_LEFT_DCLICK(KendavorCanvas::OnCanvasMouse)
    EVT_MIDDLE_DOWN(KendavorCanvas::OnCanvasMouse)
    EVT_MIDDLE_UP(KendavorCanvas::OnCanvasMouse)
    EVT_RIGHT_DOWN(KendavorCanvas::OnCanvasMouse)
    EVT_RIGHT_UP(KendavorCanvas::OnCanvasMouse)
    EVT_MOUSEWHEEL(KendavorCanvas::OnCanvasMouse)
    EVT_CHAR(KendavorCanvas::OnChar)
    EVT_KEY_DOWN(KendavorCanvas::OnCanvasKey)
    EVT_KEY_UP(KendavorCanvas::OnCanvasKey)
    EVT_PAINT(KendavorCanvas::onpaintcanvas)
    EVT_SET_FOCUS(KendavorCanvas::OnCanvasSetFocus)
    EVT_KILL_FOCUS(KendavorCanvas::OnCanvasKillFocus)
    EVT_ACTIVATE(KendavorCanvas::OnCanvasActivate)
wxEND_EVENT_TABLE()

KendavorCanvas::KendavorCanvas(wxWindow* parent, KendavorFrame* owner)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE,
              "panel"),
      owner(owner)
{
    // The frame paints every pixel; the toolkit must not clear first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void KendavorCanvas::OnCanvasSetCursor(wxSetCursorEvent& event)
{
    if (owner)
        owner->OnCanvasSetCursor(event);
}

void KendavorCanvas::OnCanvasMouse(wxMouseEvent& event) { owner->OnCanvasMouse(event); }

void KendavorCanvas::OnChar(wxKeyEvent& event) { owner->OnChar(event); }

void KendavorCanvas::onpaintcanvas(wxPaintEvent&)
{
    // Without an owner, constructing the paint DC still validates the damaged area; otherwise some
    // platforms would keep sending paint events.
    if (owner)
        owner->onpaintcanvas();
    else
        wxPaintDC validate(this);
}

void KendavorCanvas::OnCanvasKey(wxKeyEvent& event)
{
    // A key-down dropped here is not skipped, so the toolkit generates no character event from it
    // and OnChar stays quiet too.
    if (owner->session_info.input_allowed)
        owner->OnKey(event);
}

// The frame receives the event itself, so its handler decides whether to skip it.
void KendavorCanvas::OnCanvasSetFocus(wxFocusEvent& event) { owner->OnCanvasSetFocus(event); }

void KendavorCanvas::OnCanvasKillFocus(wxFocusEvent& event) { owner->OnCanvasKillFocus(event); }

void KendavorCanvas::OnCanvasActivate(wxActivateEvent& event) { event.Skip(); }
