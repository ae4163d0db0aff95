// Stand-in for the Peek window (see peek_frame_pending.h).
#include "app/peek_frame_pending.h"

#include "app/kendavor_frame.h"
#include "app/program_icon.h"

#include <cstring>
#include <wx/timer.h>

PeekFrame::PeekFrame(const wxString& title, const wxPoint& position, const wxSize& size,
                     KendavorFrame* owner, double display_scale, uint8_t large_display)
    : wxFrame(nullptr, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE, "frame"),
      owner(owner)
{
    memset(&frame_info, 0, sizeof frame_info);
    memset(&view, 0, sizeof view);
    memset(&vector, 0, sizeof vector);
    frame_info.window = this;
    frame_info.timer_repaint = new wxTimer(this, ID_TIMER_REPAINT);
    frame_info.timer_wheel = new wxTimer(this, ID_TIMER_WHEEL);
    frame_info.last_volume_id = -1;
    view.content_scale = display_scale;
    view.large_display = large_display;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetIcon(program_icon());
}

void PeekFrame::m_unload_and_hide()
{
    Hide();
}

void PeekFrame::OnCanvasMouse(wxMouseEvent& event)
{
    event.Skip();
}

void PeekFrame::OnPaintCanvas() {}
