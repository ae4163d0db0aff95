// The Peek window's construction, its frame events and its unloading (see
// peek_frame.h).
#include "app/peek_frame.h"
#include "app/dialog_load.h"
#include "app/dialog_load_blanks.h"
#include "app/peek_calls.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/frame_timers.h"
#include "app/program_icon.h"
#include "core/bridge_session_state.h"
#include "core/bridge_timer.h"
#include "core/report_log.h"
#include "imaging/view_change.h"
#include "imaging/view_refresh.h"
#include "measure/model/meas_write_volume.h"
#include "measure/engine/mouse_dispatch.h"
#include "volume/volume_set.h"

#include <cstring>
#include <wx/config.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

static const char SOURCE[] = "peek_frame";

PeekFrame::PeekFrame(const wxString& title, const wxPoint& position, const wxSize& size,
                     KendavorFrame* owner, double display_scale, uint8_t large_display)
    : wxFrame(nullptr, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE, "frame"),
      owner(owner),
      // Made without native windows: the first sheet shown loads them.
      dialog(new PeekDialog()),
      modeless(new PeekModeless())
{
    // Zeroing leaves frame_info.canvas and frame_info.toolbar null, which later code reads as not
    // built yet. It must come before the assignments below, which it would otherwise wipe.
    memset(&frame_info, 0, sizeof frame_info);
    memset(&view, 0, sizeof view);
    memset(&vector, 0, sizeof vector);
    frame_info.window = this;
    frame_info.timer_repaint = new wxTimer(this, ID_TIMER_REPAINT);
    frame_info.timer_wheel = new wxTimer(this, ID_TIMER_WHEEL);
    frame_info.last_volume_id = -1;
    frame_info.list_volume_id = -1;
    // Stored as given; the build and the paint read a value of 0 or less as 1.0.
    view.content_scale = display_scale;
    view.large_display = large_display;
    view.xform.wide_lines = large_display;
    view.images.image_kind = -1;
    built = 0;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetIcon(program_icon());
}

PeekFrame::~PeekFrame()
{
    // Loaded windows are this window's children and go with it; the
    // members never loaded are ours to free.
    if (!dialog->GetHandle())
        delete dialog;
    if (!modeless->GetHandle())
        delete modeless;
}

void PeekFrame::m_unload_and_hide()
{
    // Without an owner there is no session to release the volume from, so the window is just
    // hidden.
    session_info* s = owner ? &owner->session_info : nullptr;
    if (s)
        report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE,
                    "PeekFrame::m_unload_and_hide, calling unprepare_volume", nullptr);
    // Visibility stands for holding a volume here: a second call finds the window hidden and does
    // not release the volume twice.
    if (!IsShown())
        return;
    if (s) {
        unprepare_volume(s, &vector, frame_info.volume_id, 1, 0, 0);
        volume_aux__unload_volume(s, &frame_info, &view, &vector, 1);
    }
    Hide();
}

void PeekFrame::m_destroy_with_timers()
{
    delete frame_info.timer_repaint;
    // Destroy defers the deletion of a top-level window, so this object lives on for a while; the
    // null pointers keep it from holding deleted timers.
    frame_info.timer_repaint = nullptr;
    delete frame_info.timer_wheel;
    frame_info.timer_wheel = nullptr;
    Destroy();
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
    image_close(owner ? &owner->session_info : nullptr, &frame_info, &view);
}

bool PeekFrame::m_load_scale_window()
{
    // A native handle means an earlier call loaded the window, so repeated calls succeed without
    // loading again.
    if (modeless->GetHandle())
        return true;
    // The owner is set before the window can raise an event.
    modeless->owner = this;
    modeless->SetFont(GetFont());
    // LoadFrame is tried only after the resource itself was found. It fills the existing modeless
    // object and makes this frame its parent, which is why the destructor then leaves it alone.
    if (!dialog_load__resource("WIN_MeasureScalePeek", nullptr) ||
        !wxXmlResource::Get()->LoadFrame(modeless, this, "WIN_MeasureScalePeek"))
        return false;
    dialog_load__restore_leading_blanks(modeless, "WIN_MeasureScalePeek");
    return true;
}

void PeekFrame::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // Size events can arrive before the first build; nothing is saved or resized until the canvas
    // exists.
    if (!frame_info.canvas || !owner)
        return;
    session_info* s = &owner->session_info;
    KendavorFrame::m_save_window_geometry(1, this, wxConfigBase::Get());
    // This is the frame's client area. OnPaintCanvas later compares the stored size with the
    // canvas's own and resizes again if they differ.
    wxSize client = GetClientSize();
    image_canvas_resize(s, &frame_info, &view, &vector, 0, client.x, client.y);
    update_toolbar(s, &frame_info, &view, 1);
    image__refresh(s, &frame_info, &view, nullptr, false);
}

void PeekFrame::OnMove(wxMoveEvent& event)
{
    event.Skip();
    KendavorFrame::m_save_window_geometry(1, this, wxConfigBase::Get());
}

void PeekFrame::OnIconize(wxIconizeEvent& event)
{
    event.Skip();
    // On being restored the canvas takes the focus, so that keys reach its OnChar and OnKey again.
    if (!event.IsIconized() && frame_info.canvas)
        frame_info.canvas->SetFocus();
}

void PeekFrame::OnClose(wxCloseEvent&)
{
    // Never destroyed here, by the close box or the window manager alike:
    // the program's close handler owns the window.
    timer_stop(frame_info.timer_repaint);
    // Both timers stop before the volume is released, so no later tick repaints or zooms records
    // that have been unloaded.
    timer_stop(frame_info.timer_wheel);
    // The event is not skipped, which keeps the toolkit's default close handler from destroying
    // the frame.
    m_unload_and_hide();
}

void PeekFrame::OnTimerRepaint(wxTimerEvent&)
{
    if (!owner)
        return;
    frame_records r{&owner->session_info, &frame_info, &view, &vector, nullptr, nullptr, nullptr, nullptr};
    frame_timer_repaint(&r);
}

void PeekFrame::OnTimerWheel(wxTimerEvent&)
{
    if (!owner || !owner->session_info.local_projects_path[0])
        return;
    frame_info.repaint_pending = 0;
    if (frame_info.wheel_pending) {
        // The rotation is copied and cleared before it is applied, so rotation queued during the
        // call is not lost. With 240 pending, the field drops to 0 and mouse__wheel_rot receives
        // 240. OnPaintCanvas starts this timer.
        int wheel = frame_info.wheel_pending;
        frame_info.wheel_pending = 0;
        mouse__wheel_rot(&owner->session_info, &frame_info, &view, &vector, true,
                         owner->wheel_correction, wheel);
    }
}

void peek_unload_and_hide(wxFrame* peek)
{
    if (peek)
        static_cast<PeekFrame*>(peek)->m_unload_and_hide();
}

void peek_get_position(wxFrame* peek, int* volume_id, int* sheet_index, int* sheet_id)
{
    // The cast is unchecked, here and in the two functions below: peek must be non-null and really
    // a PeekFrame. Only peek_unload_and_hide accepts null.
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
