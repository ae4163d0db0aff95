// Stand-in for the Peek window until its module lands: a hidden frame with
// its own records and two timers, never shown.
#pragma once

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"

#include <cstdint>
#include <wx/frame.h>

class wxListEvent;
class wxWindowModalDialogEvent;

class KendavorFrame;
class PeekModeless;

class PeekFrame : public wxFrame {
public:
    PeekFrame(const wxString& title, const wxPoint& position, const wxSize& size,
              KendavorFrame* owner, double display_scale, uint8_t large_display);

    KendavorFrame* owner;
    int32_t display_index = -1;
    ::frame_info frame_info;
    ::view view;
    uint8_t built = 0;
    ::vector vector;
    // The Peek window's Measure Scale window, loaded on first use, and the
    // metric unit of its pixel field (0 Centimeters, 1 Meters, 2 Inches,
    // 3 Feet).
    PeekModeless* WIN_MeasureScalePeek = nullptr;
    int32_t metric_unit_index = 1;

    // Unloads the Peek window's sheet and hides it.
    void m_unload_and_hide();
    // Loads WIN_MeasureScalePeek, hidden, with this window as its owner
    // (the part of building the Peek window that its scale window needs);
    // nothing once loaded. False when it could not be loaded.
    bool m_load_scale_window();

    // The Peek canvas's pointer events and paint.
    void OnCanvasMouse(wxMouseEvent& event);
    void OnPaintCanvas();

    // The handlers of the Peek window's dialog and scale window.
#include "XRC_resource/ui_peek_handlers.inc"

    wxDECLARE_EVENT_TABLE();
};
