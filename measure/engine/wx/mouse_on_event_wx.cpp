// Reading toolkit mouse events for the dispatcher, and the canvas cursors.
#include "measure/engine/wx/mouse_on_event_wx.h"

#include "core/records/session_info.h"

#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/frame.h>

// Turns toolkit mouse events into plain input for the dispatcher and shows the canvas cursor. An
// event is read into a mouse_input by value and passed on with the address of the caller's wheel
// factor, so the dispatcher can change it between events. The cursor is set in two ways: on the
// canvas's request, from mouse__cursor_kind, and at once on the main frame when the busy flag
// changes.
mouse_input mouse__read_event(const wxMouseEvent& event)
{
    mouse_input in{};
    const wxEventType t = event.GetEventType();
    // Types not listed, such as wheel turns and middle or right double clicks, arrive as
    // MOUSE_OTHER.
    in.type = t == wxEVT_LEFT_DOWN     ? MOUSE_LEFT_DOWN
              : t == wxEVT_LEFT_UP     ? MOUSE_LEFT_UP
              : t == wxEVT_LEFT_DCLICK ? MOUSE_LEFT_DOUBLE
              : t == wxEVT_MIDDLE_DOWN ? MOUSE_MIDDLE_DOWN
              : t == wxEVT_MIDDLE_UP   ? MOUSE_MIDDLE_UP
              : t == wxEVT_RIGHT_DOWN  ? MOUSE_RIGHT_DOWN
              : t == wxEVT_RIGHT_UP    ? MOUSE_RIGHT_UP
              : t == wxEVT_MOTION      ? MOUSE_MOTION
                                       : MOUSE_OTHER;
    in.x = event.GetX();
    in.y = event.GetY();
    in.ctrl = event.ControlDown();
    in.shift = event.ShiftDown();
    in.alt = event.AltDown();
    in.meta = event.MetaDown();
    in.left_held = event.LeftIsDown();
    in.middle_held = event.MiddleIsDown();
    in.right_held = event.RightIsDown();
    in.aux1_held = event.Aux1IsDown();
    in.aux2_held = event.Aux2IsDown();
    // Wheel turns are told apart by this field alone; it stays 0 for other events and for sideways
    // scrolling.
    if (t == wxEVT_MOUSEWHEEL && event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL)
        in.wheel = event.GetWheelRotation();
    return in;
}

void mouse__on_event(session_info* s, frame_info* f, view* w, vector* v, double& factor,
                     wxMouseEvent& event)
{
    const mouse_input in = mouse__read_event(event);
    mouse__dispatch(s, f, w, v, &factor, &in);
}

void mouse__update_cursor(frame_info* f, wxSetCursorEvent& event)
{
    switch (mouse__cursor_kind(f)) {
    case MOUSE_CURSOR_BUSY: event.SetCursor(wxCursor(wxCURSOR_WAIT)); break;
    case MOUSE_CURSOR_HAND: event.SetCursor(wxCursor(wxCURSOR_HAND)); break;
    case MOUSE_CURSOR_CROSS: event.SetCursor(wxCursor(wxCURSOR_CROSS)); break;
    default: event.SetCursor(*wxSTANDARD_CURSOR); break;
    }
}

// The flag is no counter: after two calls a single mouse__busy_off ends the busy state. It is set
// even when there is no main frame to show the cursor.
void mouse__busy_on(frame_info* f)
{
    if (!f) return;
    f->busy = 1;
    if (f->main_frame) f->main_frame->SetCursor(wxCursor(wxCURSOR_WAIT));
}

void mouse__busy_off(frame_info* f)
{
    if (!f) return;
    f->busy = 0;
    if (f->main_frame) f->main_frame->SetCursor(*wxSTANDARD_CURSOR);
}
