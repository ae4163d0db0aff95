// Repainting the sheet canvas: the status-bar zoom and the throttle that
// sends repaints within a second of the last regeneration through the
// one-shot repaint timer, so that a burst of changes costs one regeneration.
#include "imaging/view_refresh.h"

#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "imaging/view_log.h"

#include <wx/timer.h>
#include <wx/window.h>

#include <cstdio>
#include <ctime>

namespace {

// Writes the zoom into status field 3 when it changed; empties it at zoom 0.
void show_status_zoom(frame_info* f, view* v)
{
    double zoom = v->xform.zoom;
    if (zoom != 0 && zoom != v->status_zoom) {
        char text[32];
        snprintf(text, sizeof text, "%d%%", (int)(zoom * 100));
        bridge_status_text(f->window, 3, text);
        v->status_zoom = zoom;
    } else if (zoom == 0) {
        bridge_status_text(f->window, 3, "");
        v->status_zoom = 0;
    }
}

// Invalidates the logical form of `rect` (physical x, y, width, height) or,
// null, the whole canvas, without erasing the background.
void invalidate(frame_info* f, view* v, const int* rect)
{
    if (!rect) {
        f->canvas->Refresh(false);
        return;
    }
    double scale = v->content_scale > 0 ? v->content_scale : 1;
    wxRect logical((int)(rect[0] / scale), (int)(rect[1] / scale), (int)(rect[2] / scale),
                   (int)(rect[3] / scale));
    f->canvas->Refresh(false, &logical);
}

// True when more than a second has passed since the last regeneration.
bool regenerated_long_ago(const frame_info* f)
{
    return (long long)time(nullptr) > f->last_regen_time + 1;
}

// Marks a repaint pending and starts the one-shot repaint timer.
void start_timer(frame_info* f)
{
    f->repaint_pending = 1;
    f->timer_repaint->StartOnce(1);
}

} // namespace

void image__refresh(session_info* s, frame_info* f, view* v, const int* rect, bool immediate)
{
    VIEW_LOG(s, REPORT_DETAIL, immediate ? "image__refresh, top, immediate = true"
                                         : "image__refresh, top, immediate = false");
    VIEW_LOG(s, REPORT_DETAIL, rect ? "image__refresh, top, update_rect passed"
                                    : "image__refresh, top, update_rect NULL");
    if (!f || !f->window) {
        VIEW_LOG(s, REPORT_TRACE, "frame_info.window not set");
        return;
    }
    if (!f->timer_repaint) {
        VIEW_LOG(s, REPORT_TRACE, "frame_info.timer_repaint not created yet");
        return;
    }
    if (!f->canvas) {
        VIEW_LOG(s, REPORT_TRACE, "frame_info.canvas not set");
        return;
    }
    const char* log = s ? s->log_path : nullptr;
    report__stopwatch_start(log, __FILE__, __LINE__, REPORT_DETAIL, 4);
    show_status_zoom(f, v);
    if (s && s->skip_repaint_timer) {
        invalidate(f, v, rect);
        report__stopwatch_start(log, __FILE__, __LINE__, REPORT_DETAIL, 5);
        if (immediate) {
            f->repaint_pending = 0;
            f->canvas->Update();
        } else {
            f->repaint_pending = 1;
        }
    } else if (!rect || f->repaint_pending) {
        // A rectangle asked while a repaint is pending widens to the canvas.
        f->update_rect_pending = 0;
        if (regenerated_long_ago(f)) {
            f->repaint_pending = 0;
            invalidate(f, v, nullptr);
            f->canvas->Update();
        } else if (!f->repaint_pending) {
            start_timer(f);
        }
    } else if (regenerated_long_ago(f)) {
        invalidate(f, v, rect);
        f->canvas->Update();
    } else {
        f->update_left = rect[0];
        f->update_top = rect[1];
        f->update_right = rect[0] + rect[2];
        f->update_bottom = rect[1] + rect[3];
        f->update_rect_pending = 1;
        start_timer(f);
    }
    report__stopwatch_delay(log, __FILE__, __LINE__, REPORT_DETAIL, 4);
}

void image__refresh_all(session_info* s, frame_info* f, view* v, bool immediate)
{
    image__refresh(s, f, v, nullptr, immediate);
}

void image__refresh_rect(session_info* s, frame_info* f, view* v, const geom_rect* rect,
                         bool immediate)
{
    if (!rect) {
        image__refresh(s, f, v, nullptr, immediate);
        return;
    }
    int r[4] = {rect->x, rect->y, rect->width, rect->height};
    image__refresh(s, f, v, r, immediate);
}

void image_canvas_update(frame_info* f)
{
    if (!f || !f->canvas)
        return;
    f->canvas->Refresh(false);
    f->canvas->Update();
}
