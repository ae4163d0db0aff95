// The sheet canvas of the Peek window: a panel whose own event table passes
// its pointer, key and paint events to the Peek window. Middle-button,
// double-click, cursor, focus and activation events keep the toolkit's
// default handling.
#pragma once

#include <wx/panel.h>

class PeekFrame;

class PeekCanvas : public wxPanel {
public:
    // A canvas in `parent` whose events go to `owner` (which may be null
    // until the window sets it; paint then does nothing).
    PeekCanvas(wxWindow* parent, PeekFrame* owner);

    PeekFrame* owner;

    // Forwarders to the Peek window's handlers.
    void OnCanvasMouse(wxMouseEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnPaintCanvas(wxPaintEvent& event);

    wxDECLARE_EVENT_TABLE();
};
