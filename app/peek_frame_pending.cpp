// Stand-in for the Peek window (see peek_frame_pending.h).
#include "app/peek_frame_pending.h"
#include "app/peek_position_pending.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/program_icon.h"
#include "imaging/view_change.h"

#include <cstring>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

// Keeps the state of a separate top-level window in three records, frame_info, view and vector,
// which the constructor prepares and the other methods read or change. Position calls only copy
// numbers in or out and load no sheet. The free functions at the end cast a wxFrame to PeekFrame
// without a check, so the caller must pass a real PeekFrame.
PeekFrame::PeekFrame(const wxString& title, const wxPoint& position, const wxSize& size,
                     KendavorFrame* owner, double display_scale, uint8_t large_display)
    : wxFrame(nullptr, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE, "frame"),
      owner(owner)
{
    // Clearing comes first, because a later memset would wipe the window and timer pointers and
    // the display settings stored below.
    memset(&frame_info, 0, sizeof frame_info);
    memset(&view, 0, sizeof view);
    memset(&vector, 0, sizeof vector);
    frame_info.window = this;
    frame_info.timer_repaint = new wxTimer(this, ID_TIMER_REPAINT);
    frame_info.timer_wheel = new wxTimer(this, ID_TIMER_WHEEL);
    frame_info.last_volume_id = -1;
    frame_info.list_volume_id = -1;
    view.content_scale = display_scale;
    view.large_display = large_display;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetIcon(program_icon());
}

void PeekFrame::m_unload_and_hide()
{
    Hide();
}

void PeekFrame::m_get_position(int* volume_id, int* sheet_index, int* sheet_id) const
{
    *volume_id = frame_info.volume_id;
    *sheet_index = view.sheet_index;
    *sheet_id = view.sheet_id;
}

void PeekFrame::m_set_position(int volume_id, int sheet_index, int sheet_id)
{
    frame_info.volume_id = volume_id;
    view.sheet_index = sheet_index;
    view.sheet_id = sheet_id;
}

void PeekFrame::m_close_image()
{
    // Without an owner there is no session record to point at, so null is passed in its place.
    image_close(owner ? &owner->session_info : nullptr, &frame_info, &view);
}

bool PeekFrame::m_load_scale_window()
{
    // The pointer doubles as the loaded flag, so repeated calls return at once.
    if (WIN_MeasureScalePeek)
        return true;
    auto* window = new PeekModeless();
    // The owner is set before the window can raise an event.
    window->owner = this;
    // LoadFrame fills in the object made above. On failure the member stays null, so a later call
    // tries again.
    if (!wxXmlResource::Get()->LoadFrame(window, this, "WIN_MeasureScalePeek")) {
        delete window;
        return false;
    }
    WIN_MeasureScalePeek = window;
    return true;
}

void PeekFrame::OnCanvasMouse(wxMouseEvent& event)
{
    event.Skip();
}

void PeekFrame::OnPaintCanvas() {}

void peek_get_position(wxFrame* peek, int* volume_id, int* sheet_index, int* sheet_id)
{
    static_cast<PeekFrame*>(peek)->m_get_position(volume_id, sheet_index, sheet_id);
}

void peek_set_position(wxFrame* peek, int volume_id, int sheet_index, int sheet_id)
{
    static_cast<PeekFrame*>(peek)->m_set_position(volume_id, sheet_index, sheet_id);
}

void peek_close_image(wxFrame* peek)
{
    static_cast<PeekFrame*>(peek)->m_close_image();
}
