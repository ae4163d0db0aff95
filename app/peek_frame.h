// The Peek window: a second top-level window that shows another sheet of
// the open project beside the main window, with its own sheet, view and
// measurement records (the session is the main frame's). It offers viewing
// only: a toolbar, a status bar, the canvas, its sheet chooser and its
// scale window. Closing it hides it and releases its volume; the program's
// close handler destroys it.
#pragma once

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"

#include <cstdint>
#include <wx/frame.h>

class wxListEvent;
class wxWindowModalDialogEvent;

class KendavorFrame;
class PeekDialog;
class PeekModeless;

class PeekFrame : public wxFrame {
public:
    PeekFrame(const wxString& title, const wxPoint& position, const wxSize& size,
              KendavorFrame* owner, double display_scale, uint8_t large_display);
    ~PeekFrame() override;

    KendavorFrame* owner;
    int32_t display_index = -1;   // display of the saved rectangle; -1 none
    ::frame_info frame_info;
    ::view view;
    uint8_t built = 0;            // the resources are loaded into the window
    PeekDialog* dialog;           // DLG_PeekSelectSheet once built
    PeekModeless* modeless;       // WIN_MeasureScalePeek once built
    ::vector vector;
    // The metric unit of the scale window's pixel field (0 Centimeters,
    // 1 Meters, 2 Inches, 3 Feet).
    int32_t metric_unit_index = 1;

    // Shows sheet `sheet_index` in `phase` of the volume already set,
    // building the window first when it is not built.
    void m_build(int sheet_index, int phase);
    // Makes tmp_volumes[n] of `source` the window's volume.
    void m_set_volume(::frame_info* source, int n, wxWindow* parent);
    // Fills and shows the sheet chooser window-modal (ui/sheets).
    void m_select_sheet();
    // Releases the volume and hides the window; nothing when hidden.
    void m_unload_and_hide();
    // Deletes the window's timers, then destroys it: the timers belong to
    // the window but the toolkit does not free them with it, and deleting
    // them first keeps a tick from reaching a window on its way out.
    void m_destroy_with_timers();
    // The shown volume id, sheet index and sheet id; setting them without
    // loading anything (a project link's reload puts the window back on
    // its document); and closing the shown image.
    void m_get_position(int* volume_id, int* sheet_index, int* sheet_id) const;
    void m_set_position(int volume_id, int sheet_index, int sheet_id);
    void m_close_image();
    // Loads WIN_MeasureScalePeek, hidden, with this window as its owner;
    // nothing once loaded. False when it could not be loaded.
    bool m_load_scale_window();

    // The canvas's pointer events and paint.
    void OnCanvasMouse(wxMouseEvent& event);
    void OnPaintCanvas();

    // The toolbar, frame, timer and chooser handlers (the generated
    // declarations of the manifest's Peek table).
#include "XRC_resource/ui_peek_handlers.inc"

private:
    // Steps of the first build: fonts, scale window, toolbar, chooser,
    // display values, canvas, status bar and large tools.
    void m_build_resources();
    // Steps the shown sheet by one (or to the next marked sheet with Ctrl
    // alone) forward or back; the chooser with several phases.
    void m_step_sheet(bool backward);
    // One of the four zoom tools' wheel values.
    void m_zoom(int wheel);

    wxDECLARE_EVENT_TABLE();
};
