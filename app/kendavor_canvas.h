// The sheet canvas of the main window: a panel whose own event table passes
// its pointer, key, paint and focus events to its frame.
#pragma once

#include <wx/panel.h>

class KendavorFrame;

class KendavorCanvas : public wxPanel {
public:
    // A canvas in `parent` whose events go to `owner` (which may be null
    // until the frame sets it; paint and cursor events then do nothing).
    KendavorCanvas(wxWindow* parent, KendavorFrame* owner);

    KendavorFrame* owner;

    // Forwarders to the frame's handlers of the same name.
    void OnCanvasSetCursor(wxSetCursorEvent& event);
    void OnCanvasMouse(wxMouseEvent& event);
    void OnChar(wxKeyEvent& event);
    void onpaintcanvas(wxPaintEvent& event);
    // The frame's key handler, only while the frame accepts input;
    // otherwise the key is swallowed.
    void OnCanvasKey(wxKeyEvent& event);
    // Marks and clears the canvas focus of the frame's measuring state.
    void OnCanvasSetFocus(wxFocusEvent& event);
    void OnCanvasKillFocus(wxFocusEvent& event);
    // Leaves activation to the toolkit.
    void OnCanvasActivate(wxActivateEvent& event);

    wxDECLARE_EVENT_TABLE();
};
