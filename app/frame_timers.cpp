// The main frame's timers other than the main timer.
#include "app/frame_timers.h"

#include "measure/engine/vector_arc.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_select.h"
#include "ui/annot/store/annot_draw.h"
#include "ui/annot/store/annot_links.h"
#include "ui/annot/store/annot_textbox.h"
#include "measure/engine/mouse_dispatch.h"
#include "app/shell_neighbours.h"
#include "volume/volume_sheet_set.h"
#include "app/bridge_session.h"
#include "core/bridge_timer.h"
#include "imaging/view_refresh.h"
#include "imaging/view_regen.h"
#include "core/report_log.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/window.h>

// The tag that goes with the line number into this module's log entries.
static const char SOURCE[] = "frame_timers";

void frame_timer_repaint(frame_records* r)
{
    session_info* s = r->session;
    frame_info* f = r->frame;
    // Until a projects folder is set there is nothing to draw; this return leaves
    // `repaint_pending` as it was.
    if (!s->local_projects_path[0])
        return;
    if (f->canvas) {
        if (f->update_rect_pending) {
            // The update rectangle is kept in device pixels, while RefreshRect takes the window's
            // logical units. At scale 2, left 100 and right 300 become x 50 and width 100. A scale
            // of 0 or less counts as 1, which avoids dividing by zero.
            double scale = r->main_view->content_scale > 0 ? r->main_view->content_scale : 1.0;
            wxRect area((int)(f->update_left / scale), (int)(f->update_top / scale),
                        (int)((f->update_right - f->update_left) / scale),
                        (int)((f->update_bottom - f->update_top) / scale));
            f->canvas->RefreshRect(area, false);
        } else {
            f->canvas->Refresh(false);
        }
    }
    f->repaint_pending = 0;
}

void frame_timer_wheel(frame_records* r)
{
    session_info* s = r->session;
    frame_info* f = r->frame;
    if (!s->local_projects_path[0])
        return;
    report__log(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, "OnTimerWheel", nullptr);
    // The rotation is taken and zeroed before mouse__wheel_rot runs, so rotation added to
    // `wheel_pending` during that call is kept for the next tick.
    int rotation = f->wheel_pending;
    f->repaint_pending = 0;
    if (rotation) {
        f->wheel_pending = 0;
        mouse__wheel_rot(s, f, r->main_view, r->measuring, false, *r->wheel_correction, rotation);
    } else {
        frame_sharp_first(r);
    }
}

void frame_sharp_first(frame_records* r)
{
    frame_info* f = r->frame;
    if (!f->sharp_owed)
        return;
    report__log(r->session->log_path, SOURCE, __LINE__, REPORT_TRACE, "drawing the owed sharp frame",
                nullptr);
    view* v = r->main_view;
    // Setting this flag requests a regenerated image even if the view has not changed. The canvas
    // update must come after the regeneration, or it would show the earlier image.
    v->regen_needed = 1;
    image_regen_for_paint(r->session, f, v, r->measuring);
    image_canvas_update(f);
}

void frame_timer_sheet_work(frame_records* r)
{
    volume_sheet__ensure_half_res_file(r->session, r->frame, r->main_view);
}

void frame_timer_worker(frame_records* r, long long now)
{
    session_info* s = r->session;
    if (!s->local_projects_path[0] || !s->worker_thread)
        return;
    report__log(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, "OnTimerWorker top", nullptr);
    // A nonzero result counts as user input and moves `last_input_time` forward, which puts off
    // the idle close during a long upload.
    if (upload__show_status(s->worker_thread, r->frame, r->main_view, r->measuring))
        s->last_input_time = now;
    report__log(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, "OnTimerWorker returning", nullptr);
}

void frame_timer_link_preview(frame_records* r)
{
    vector_annot_aux__preview_timer(r->session, r->frame, r->main_view, r->measuring, r->frame->main_frame);
}

void frame_timer_caret(frame_records* r)
{
    vector_annot__caret_blink(r->session, r->frame, r->main_view, r->measuring);
}

int tip_delay_ms(const session_info* s, int index)
{
    // An index outside 0 to 19 reads no array element and gives 0, which the next line raises to
    // 1000. A stored 250 also becomes 1000, while 5000 stays.
    int delay = index >= 0 && index < 20 ? s->tip_delay_ms[index] : 0;
    return delay < 1000 ? 1000 : delay;
}

bool tip_image_needs_scaling(int button_w, int image_w)
{
    // For a button 200 wide, an image of 180 gives margin 10 and is kept; 190 gives 5 and is
    // scaled; 230 gives -15 and is scaled too.
    int margin = (button_w - image_w) / 2;
    return margin < 6 || margin > 12;
}

// Puts tip `index`'s image on the tip button (when it loads) and re-arms
// the cycle with that tip's display time.
static void show_tip(session_info* s, int index)
{
    const char* path = s->tip_path[index];
    if (path[0] && s->tip_button) {
        wxImage image;
        wxLogNull quiet; // a damaged image is skipped without a message
        if (image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_ANY) && image.IsOk()) {
            wxSize client = s->tip_button->GetClientSize();
            // Both sides must exceed 12 so that the new size is at least 1 by 1. The width alone
            // decides whether to scale, but both sides are set, so proportions may change.
            if (tip_image_needs_scaling(client.x, image.GetWidth()) && client.x > 12 &&
                client.y > 12)
                image.Rescale(client.x - 12, client.y - 12, wxIMAGE_QUALITY_BICUBIC);
            if (wxAnyButton* button = dynamic_cast<wxAnyButton*>(s->tip_button))
                button->SetBitmap(wxBitmap(image));
        }
    }
    // Re-arming happens even when the path is empty or the image fails to load; otherwise one bad
    // tip would end the cycle.
    timer_start_once(s->timer_tip_images, tip_delay_ms(s, index));
}

void frame_timer_tip_images(session_info* s)
{
    if (!s->tips_active || s->tip_count < 1 || s->tip_count > 20)
        return;
    // `tip_next` is the tip to show now and is advanced before showing. With three tips it runs 0,
    // 1, 2, 3; at 3 the sum 4 exceeds the count, so tip 0 is shown and `tip_next` becomes 1.
    int old = s->tip_next;
    s->tip_next = old + 1;
    if (old + 1 > s->tip_count) {
        s->tip_next = 1;
        show_tip(s, 0);
        return;
    }
    // Looks one tip ahead, so the following image can be fetched while this one is on display. The
    // fetch handler reads the already advanced `tip_next`, so the advance must come first.
    if (old + 1 < s->tip_count && !s->tip_path[old + 1][0])
        timer_start_once(s->timer_tip_fetch, 1);
    show_tip(s, old);
}

void frame_timer_tip_fetch(session_info* s)
{
    // After the last tip `tip_next` equals the count and there is nothing to fetch. The range
    // tests stand before the path test because they guard its array index.
    if (s->tips_active && s->tip_next < s->tip_count && s->tip_next >= 0 &&
        !s->tip_path[s->tip_next][0])
        fetch_tip_image(s, s->tip_next);
}
