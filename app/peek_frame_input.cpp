// The Peek window's toolbar, keys, pointer and paint (see peek_frame.h).
#include "app/peek_frame.h"
#include "app/peek_rules.h"

#include "app/canvas_paint.h"
#include "app/kendavor_frame.h"
#include "core/bridge_session_state.h"
#include "core/bridge_timer.h"
#include "core/report_log.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"
#include "imaging/view_refresh.h"
#include "imaging/view_regen.h"
#include "measure/engine/mouse_dispatch.h"
#include "measure/engine/vector_ruler.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"

#include <wx/dcbuffer.h>
#include <wx/dcgraph.h>
#include <wx/utils.h>

// Turns the Peek window's toolbar commands, keys and pointer events into changes of its view, and
// paints the result. Input handlers alter view and frame_info through the imaging and ruler
// functions; OnPaintCanvas then regenerates the bitmap if regen_needed is set and draws
// background, sheet and ruler in that order. Pointer positions are converted to physical pixels
// before use. Drags keep their last point in view.drag_x and drag_y, so a press must be seen
// before its motion.
static const char SOURCE[] = "peek_frame_input";

void PeekFrame::OnTBSelect(wxCommandEvent&)
{
    m_select_sheet();
}

void PeekFrame::m_step_sheet(bool backward)
{
    if (!owner)
        return;
    session_info* s = &owner->session_info;
    // A step changes the sheet index only and the code below sets phase 0, so with several phases
    // the user chooses instead.
    if (s->phase_count > 1) {
        m_select_sheet();
        return;
    }
    // A negative index means there is no sheet to step to. This also ends a Ctrl step before any
    // marked sheet is looked for.
    int target = peek_step_index(view.sheet_index, frame_info.sheet_ct, backward);
    if (target < 0)
        return;
    // A toolbar command event carries no modifier keys, so the keyboard is asked directly.
    wxMouseState keys = wxGetMouseState();
    bool ctrl_alone = keys.ControlDown() && !keys.ShiftDown() && !keys.AltDown();
    if (ctrl_alone) {
        target = volume__adjacent_marked_sheet(s, &frame_info, &view, &vector, 1, backward ? 1 : 0, 1);
        if (target < 0)
            return;
    }
    vector_ruler__off(&frame_info);
    volume_sheet__set(s, 1, &frame_info, &view, &vector, target, 0, nullptr);
}

void PeekFrame::OnTBPrior(wxCommandEvent&)
{
    m_step_sheet(true);
}

void PeekFrame::OnTBNext(wxCommandEvent&)
{
    m_step_sheet(false);
}

void PeekFrame::m_zoom(int wheel)
{
    if (!owner)
        return;
    session_info* s = &owner->session_info;
    image_zoom(s, &frame_info, &view, &vector, false, wheel, nullptr);
    update_toolbar(s, &frame_info, &view, 1);
}

void PeekFrame::OnTBZoom100(wxCommandEvent&)
{
    m_zoom(-20001);
}

void PeekFrame::OnTBZoomIn(wxCommandEvent&)
{
    // 120 is the rotation of one standard wheel notch, so the tool zooms like one notch forward,
    // and zooming out uses -120.
    m_zoom(120);
}

void PeekFrame::OnTBZoomOut(wxCommandEvent&)
{
    m_zoom(-120);
}

void PeekFrame::OnTBZoomFit(wxCommandEvent&)
{
    m_zoom(-20000);
}

void PeekFrame::OnTBRotate(wxCommandEvent&)
{
    if (!owner)
        return;
    session_info* s = &owner->session_info;
    // The view is rotated first, because the store call below reads the new angle from
    // view.xform.rotation.
    image_rotate_flag(s, &frame_info, &view, &vector, false, true);
    volume_store_rotate_flag(s, &frame_info, &view, view.xform.rotation, 0, 0, this);
}

void PeekFrame::OnChar(wxKeyEvent& event)
{
    int key = event.GetKeyCode();
    // A handled key is not skipped, so it goes no further; without an owner it is passed on like
    // any other key.
    if ((key == 'Q' || key == 'q') && owner) {
        vector_ruler__toggle(&owner->session_info, &frame_info, &view, &vector, true);
        return;
    }
    event.Skip();
}

void PeekFrame::OnKey(wxKeyEvent& event)
{
    event.Skip();
    if (!owner || event.GetKeyCode() != WXK_CONTROL || !vector_ruler__shown(&frame_info))
        return;
    // Key down and key up both arrive here, so dragging is on while Ctrl is held and off when it
    // is released.
    vector_ruler__drag(&owner->session_info, &frame_info, &view, event.GetEventType() == wxEVT_KEY_DOWN);
}

void PeekFrame::OnCanvasMouse(wxMouseEvent& event)
{
    if (!owner)
        return;
    session_info* s = &owner->session_info;
    // Physical canvas pixels, as the view counts them: a drag moves the
    // sheet as far as the pointer went on the screen.
    const geom_point physical = image_logical_to_physical(&view, event.GetX(), event.GetY());
    const int x = physical.x, y = physical.y;
    const wxEventType type = event.GetEventType();

    if (type == wxEVT_MOTION && event.ButtonIsDown(wxMOUSE_BTN_ANY)) {
        // A right drag starts only once the pointer has moved far enough, so a slightly shaky
        // click does not pan. Until then drag_x and drag_y keep the press point: pressed at x 100
        // and accepted at 112, the first pan covers the full 12 pixels.
        if (event.RightIsDown() && !event.LeftIsDown() && !event.MiddleIsDown()) {
            if (view.right_drag_pending) {
                if (!peek_right_drag_starts(view.drag_x, view.drag_y, x, y))
                    return;
                view.right_drag_pending = 0;
            }
        } else if (!event.LeftIsDown() && !event.MiddleIsDown()) {
            return;  // only an extra button
        }
        // Each pan covers the distance since the last event, and the point is then moved along. A
        // left press at x 100 followed by motion to 104 and 109 pans by 4 and then 5.
        image__pan(s, &frame_info, &view, &vector, false, x - view.drag_x, y - view.drag_y, true);
        view.drag_x = x;
        view.drag_y = y;
        return;
    }
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_MIDDLE_DOWN || type == wxEVT_RIGHT_DOWN) {
        view.drag_x = x;
        view.drag_y = y;
        if (type == wxEVT_MIDDLE_DOWN)
            view.middle_drag_pending = 1;
        if (type == wxEVT_RIGHT_DOWN)
            view.right_drag_pending = 1;
        // Skipping lets the toolkit's own press handling run, which may give the canvas the focus.
        event.Skip();
        return;
    }
    if (type == wxEVT_MIDDLE_UP || type == wxEVT_RIGHT_UP || type == wxEVT_LEFT_UP) {
        if (type == wxEVT_MIDDLE_UP)
            view.middle_drag_pending = 0;
        if (type == wxEVT_RIGHT_UP)
            view.right_drag_pending = 0;
        event.Skip();
        return;
    }

    // Free motion, the wheel and every other pointer event.
    if (type == wxEVT_MOTION) {
        vector.pointer_raw = physical;
        vector.pointer = vector.pointer_raw;
    }
    // The position is stored before mouse__wheel_rot, which receives this record. Plain motion
    // passes through here too, with a rotation of 0.
    frame_info.wheel_x = x;
    frame_info.wheel_y = y;
    mouse__wheel_rot(s, &frame_info, &view, &vector, true, owner->wheel_correction, event.GetWheelRotation());
    if (vector_ruler__shown(&frame_info)) {
        // The ruler point is kept relative to the bitmap's corner: a pointer at x 250 with the
        // bitmap at 40 gives 210.
        frame_info.ruler_point_x = x - view.client_bmp_x;
        frame_info.ruler_point_y = y - view.client_bmp_y;
        // An anchor coordinate of -1 means no anchor is set, and there is no angle to show without
        // one.
        if (frame_info.ruler_anchor_x != -1 && frame_info.ruler_anchor_y != -1 && type == wxEVT_MOTION)
            vector_ruler__show_angle(s, &frame_info);
        image__refresh(s, &frame_info, &view, nullptr, false);
    }
    event.Skip();
}

void PeekFrame::OnPaintCanvas()
{
    // Cleared before any drawing, so a repaint requested during the paint stays pending.
    frame_info.repaint_pending = 0;
    if (!frame_info.canvas || !owner)
        return;
    session_info* s = &owner->session_info;
    // Drawing goes to a buffer that reaches the screen when this object is destroyed. The wxGCDC
    // is declared after it and so destroyed first, which finishes its output before the buffer is
    // copied.
    wxBufferedPaintDC buffered(frame_info.canvas, wxBUFFER_CLIENT_AREA);
    wxGCDC dc(buffered);
    wxSize size = dc.GetSize();
    wxSize plain = frame_info.canvas->GetClientSize();
    int w = std::min(size.x, plain.x), h = std::min(size.y, plain.y);
    // Catches a canvas size that differs from the one OnSize passed on, before anything is drawn
    // with it.
    if (w != view.client_w || h != view.client_h) {
        image_canvas_resize(s, &frame_info, &view, &vector, false, w, h);
        update_toolbar(s, &frame_info, &view, 1);
    }
    // The toolkit erases nothing for this canvas, so with no image the whole area is filled with
    // grey here.
    if (!image_is_loaded(&view.images)) {
        dc.SetBackground(*wxGREY_BRUSH);
        dc.Clear();
        return;
    }
    if (view.regen_needed) {
        view.regen_needed = 0;
        report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE, "PeekFrame::OnPaintCanvas, calling image__regen",
                    nullptr);
        image_regen(s, &frame_info, &view, &vector);
        report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE,
                    "PeekFrame::OnPaintCanvas, back from image__regen", nullptr);
        // Cleared once more, so a request raised while regenerating does not make the next paint
        // regenerate again.
        view.regen_needed = 0;
    }
    if (!view.client_bmp) {
        report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE,
                    "PeekFrame::OnPaintCanvas, returning early because view.client_bmp is null", nullptr);
        return;
    }
    const double scale = view.content_scale > 0 ? view.content_scale : 1.0;
    const wxBitmap& bmp = *view.client_bmp;
    // An offset means the bitmap does not start at the canvas corner, so the bands around it are
    // painted grey, using the box of the area that needs repainting. An invalid bitmap counts as 0
    // by 0.
    if (view.client_bmp_x != 0 || view.client_bmp_y != 0) {
        wxRect box = frame_info.canvas->GetUpdateRegion().GetBox();
        geom_rect update;
        update.x = box.x;
        update.y = box.y;
        update.width = box.width;
        update.height = box.height;
        geom_rect bands[4];
        bool wider = false;
        int n = canvas_paint_bands(w, h, view.client_bmp_x, view.client_bmp_y, bmp.IsOk() ? bmp.GetWidth() : 0,
                                   bmp.IsOk() ? bmp.GetHeight() : 0, scale, &update, bands, &wider);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxGREY_BRUSH);
        for (int i = 0; i < n; i++)
            dc.DrawRectangle(bands[i].x, bands[i].y, bands[i].width, bands[i].height);
        // Null pen and brush give the device context its original ones back, so the drawing below
        // does not inherit the grey brush.
        dc.SetPen(wxNullPen);
        dc.SetBrush(wxNullBrush);
    }
    if (bmp.IsOk())
        canvas_paint_client(&view, dc, scale);
    // Drawn after the sheet so that the ruler lies on top of it.
    if (vector_ruler__shown(&frame_info))
        vector_ruler__draw(&frame_info, view.sheet_id, &view.xform,
                           geom_point{view.client_bmp_x, view.client_bmp_y}, &vector,
                           view.phy_client_w, view.phy_client_h, s->ruler_angle, static_cast<wxDC*>(&dc), scale);
    // Wheel rotation still waiting is applied by OnTimerWheel after this paint has ended, not from
    // within it.
    if (frame_info.wheel_pending)
        timer_start_once(frame_info.timer_wheel, 1);
    report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE, "PeekFrame::OnPaintCanvas, bottom", nullptr);
}
