// The main canvas's paint handler and the geometry of its margins.
#include "app/canvas_paint.h"

#include "measure/engine/vector_arc.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_select.h"
#include "ui/annot/store/annot_draw.h"
#include "ui/annot/store/annot_links.h"
#include "ui/annot/store/annot_textbox.h"
#include "measure/engine/vector_draw.h"
#include "app/shell_neighbours.h"
#include "volume/volume_sheet_set.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"
#include "imaging/view_regen.h"
#include "core/bridge_timer.h"
#include "core/report_issue.h"
#include "core/report_log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <wx/dcbuffer.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/region.h>
#include <wx/window.h>

// Paints the main canvas in layers: grey margins, sheet bitmap, overlay, magnifier, link preview.
// canvas_paint() sets up the buffered surface, follows a changed window size and passes the update
// box to canvas_paint_draw(), which regenerates the sheet bitmap if needed and then draws back to
// front. Bitmap positions and sizes in the view are physical pixels, while the surface is logical,
// so they are divided by the content scale on the way.
static const char SOURCE[] = "canvas_paint";

// Appends the band (x, y, w, h) cut to `update` when some of it remains.
static void add_band(geom_rect* bands, int* count, int x, int y, int w, int h,
                     const geom_rect* update)
{
    // Plain rectangle intersection. A band of 0,0 sized 100 x 500 against an update box of 40,10
    // sized 200 x 100 gives left 40, top 10, right 100, bottom 110, so 60 x 100 is stored.
    int left = std::max(x, update->x), top = std::max(y, update->y);
    int right = std::min(x + w, update->x + update->width);
    int bottom = std::min(y + h, update->y + update->height);
    // Bands that only touch the update box have zero width or height and are not stored, so the
    // count covers real rectangles only.
    if (right - left > 0 && bottom - top > 0) {
        geom_rect& b = bands[(*count)++];
        b.x = left;
        b.y = top;
        b.width = right - left;
        b.height = bottom - top;
    }
}

// Works out the margins around the sheet, cut to the update box, and returns how many were stored.
// w, h and update are logical, the bmp values physical. With w 1000, bmp_x 200, bmp_w 1600 and
// scale 2 the sheet spans 100 to 900, leaving side bands 0 to 100 and 900 to 1000. There are four
// add_band calls, which is why bands needs four slots.
int canvas_paint_bands(int w, int h, int bmp_x, int bmp_y, int bmp_w, int bmp_h, double scale,
                       const geom_rect* update, geom_rect bands[4], bool* wider)
{
    int count = 0;
    *wider = false;
    // A sheet at the origin gets no bands, and wider stays false even when the canvas is larger
    // than the sheet.
    if (bmp_x == 0 && bmp_y == 0)
        return 0;
    if (w > (int)(bmp_w / scale)) {
        *wider = true;
        int left_edge = (int)(bmp_x / scale);
        // The sum is truncated once, not each part: 201 and 1601 at scale 2 give 100.5 + 800.5 =
        // 901, where separate truncation would give 900 and move the band over the sheet's last
        // column.
        int right_edge = (int)(bmp_x / scale + bmp_w / scale);
        add_band(bands, &count, 0, 0, left_edge, h, update);
        add_band(bands, &count, right_edge, 0, w - right_edge, h, update);
    }
    // Independent of the width test, so a sheet smaller in both directions gets all four sides.
    // The corners are then covered twice, which does not show with one solid brush.
    if (h > (int)(bmp_h / scale)) {
        int top_edge = (int)(bmp_y / scale);
        int bottom_edge = (int)(bmp_y / scale + bmp_h / scale);
        add_band(bands, &count, 0, 0, w, top_edge, update);
        add_band(bands, &count, 0, bottom_edge, w, h - bottom_edge, update);
    }
    return count;
}

// Chooses the hint icon: 1 when more of this page lies below the view, 2 when the page is at its
// end and another sheet follows, 0 for none.
int canvas_paint_page_hint(const view* v, int sheet_count)
{
    // A resolution below 2 is taken as unset and replaced by 150, at which an image 1350 pixels
    // wide is 9 inches and gets no hint.
    double dpi = v->xform.dpi < 2 ? 150.0 : (double)v->xform.dpi;
    if (v->xform.image_w / dpi >= 9.0)
        return 0;
    double scale = v->content_scale > 0 ? v->content_scale : 1.0;
    // pan_y is the fraction of the vertical range already scrolled. At 0.75 of a range of 400 with
    // scale 2, 0.25 * 400 / 2 = 50 logical pixels remain, so the answer is 1.
    double below = (1.0 - v->xform.pan_y) * v->xform.pan_range_y / scale;
    if (below >= 15)
        return 1;
    // sheet_index counts from 0: of 5 sheets, index 3 still has a next one and index 4 does not.
    return v->sheet_index < sheet_count - 1 ? 2 : 0;
}

// Draws `bitmap` with its physical position and size on the logical
// surface: unscaled at scale 1, else stretch-copied to size / scale.
static void draw_scaled(wxDC& dc, const wxBitmap& bitmap, int x, int y, double scale)
{
    if (scale == 1.0) {
        dc.DrawBitmap(bitmap, x, y, false);
        return;
    }
    // On the anti-aliased surface the graphics context scales the bitmap
    // itself; a stretched blit there would copy and resample it through an
    // intermediate image on every paint.
    if (wxGraphicsContext* gc = dc.GetGraphicsContext()) {
        gc->DrawBitmap(bitmap, (int)(x / scale), (int)(y / scale),
                       (int)(bitmap.GetWidth() / scale), (int)(bitmap.GetHeight() / scale));
        return;
    }
    wxMemoryDC source;
    source.SelectObjectAsSource(bitmap);
    dc.StretchBlit((int)(x / scale), (int)(y / scale), (int)(bitmap.GetWidth() / scale),
                   (int)(bitmap.GetHeight() / scale), &source, 0, 0, bitmap.GetWidth(),
                   bitmap.GetHeight(), wxCOPY, false);
    // Releases the bitmap from the memory DC before the DC goes away.
    source.SelectObject(wxNullBitmap);
}

// The client bitmap's copy at the pixels `dc` paints it with, made once
// per client bitmap when the surface's scale is not the view's: resampling
// it on every paint would cost many times the copy that painting is. Null
// when the bitmap's own pixels are the surface's.
static const wxBitmap* paint_copy(view* v, wxDC& dc, double scale)
{
    const wxBitmap& bmp = *v->client_bmp;
    const double surface = dc.GetContentScaleFactor() > 0 ? dc.GetContentScaleFactor() : 1.0;
    // Truncates to the logical size first, as the drawing code does, and only then multiplies by
    // the surface scale. A width of 1501 at scale 1.5 becomes 1000 logical, then 2000 pixels on a
    // surface of scale 2.
    const int w = (int)((int)(bmp.GetWidth() / scale) * surface);
    const int h = (int)((int)(bmp.GetHeight() / scale) * surface);
    if ((w == bmp.GetWidth() && h == bmp.GetHeight()) || w <= 0 || h <= 0)
        return nullptr;
    // The copy is reused while the source pointer and target size match. Pixels changed inside the
    // same bitmap object are not noticed by this test.
    if (v->paint_bmp && v->paint_bmp_source == v->client_bmp && v->paint_bmp->IsOk() &&
        v->paint_bmp->GetWidth() == w && v->paint_bmp->GetHeight() == h)
        return v->paint_bmp;
    delete v->paint_bmp;
    // Both fields are cleared before the conversion, so a failure below leaves no dangling pointer
    // and the next paint tries again.
    v->paint_bmp = nullptr;
    v->paint_bmp_source = nullptr;
    wxImage image = bmp.ConvertToImage();
    if (!image.IsOk())
        return nullptr;
    image.Rescale(w, h, wxIMAGE_QUALITY_BOX_AVERAGE);
    // The surface scale is stored in the bitmap, so its logical size is w / surface rather than w.
    v->paint_bmp = new wxBitmap(image, -1, surface);
    v->paint_bmp_source = v->client_bmp;
    return v->paint_bmp->IsOk() ? v->paint_bmp : nullptr;
}

void canvas_paint_client(view* v, wxDC& dc, double scale)
{
    // At scale 1 no copy is looked for, and a null copy at other scales falls through to the same
    // direct drawing.
    const wxBitmap* copy = scale == 1.0 ? nullptr : paint_copy(v, dc, scale);
    if (!copy) {
        draw_scaled(dc, *v->client_bmp, v->client_bmp_x, v->client_bmp_y, scale);
        return;
    }
    const int x = (int)(v->client_bmp_x / scale), y = (int)(v->client_bmp_y / scale);
    if (copy->GetScaleFactor() == 1.0) {
        dc.DrawBitmap(*copy, x, y, false);
        return;
    }
    if (wxGraphicsContext* gc = dc.GetGraphicsContext()) {
        // The size comes from the client bitmap, not the copy, because this call wants logical
        // units while the copy's own width is in surface pixels.
        gc->DrawBitmap(*copy, x, y, (int)(v->client_bmp->GetWidth() / scale),
                       (int)(v->client_bmp->GetHeight() / scale));
        return;
    }
    dc.DrawBitmap(*copy, x, y, false);
}

// Whether the live overlay is painted.
static bool overlay_wanted(const frame_info* f, const vector* m)
{
    // An annotation in progress is not tested here; draw_overlay() has its own branch for one when
    // none of these hold.
    return m->measuring || m->select_multiple || m->edit_mode || m->move_mode || m->annot_mode ||
           m->known_distance || m->rect_purpose != 0 || m->find_hit_count > 0 || f->ruler_shown;
}

// Step 11: the margins, the page hint, the sheet and the annotation marker.
static void draw_sheet(frame_records* r, wxDC& dc, int w, int h, const geom_rect* update,
                       double scale)
{
    session_info* s = r->session;
    view* v = r->main_view;
    const wxBitmap& bmp = *v->client_bmp;
    if (v->client_bmp_x != 0 || v->client_bmp_y != 0) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxGREY_BRUSH);
        geom_rect bands[4];
        bool wider = false;
        // An invalid bitmap counts as 0 x 0, so the bands meet at its position and the grey covers
        // the whole update box.
        int bmp_w = bmp.IsOk() ? bmp.GetWidth() : 0, bmp_h = bmp.IsOk() ? bmp.GetHeight() : 0;
        int n = canvas_paint_bands(w, h, v->client_bmp_x, v->client_bmp_y, bmp_w, bmp_h, scale,
                                   update, bands, &wider);
        for (int i = 0; i < n; i++)
            dc.DrawRectangle(bands[i].x, bands[i].y, bands[i].width, bands[i].height);
        // The hint icon sits in the right margin, so it is considered only when the sheet is
        // narrower than the canvas.
        if (wider) {
            int hint = canvas_paint_page_hint(v, r->frame->sheet_ct);
            wxBitmap* icon = hint == 1 ? s->pdf_down_bitmap : hint == 2 ? s->pdf_next_bitmap
                                                                      : nullptr;
            if (icon && icon->IsOk())
                dc.DrawBitmap(*icon, v->large_display ? w - 85 : w - 53,
                              v->large_display ? h - 80 : h - 50, true);
        }
        dc.SetPen(wxNullPen);
        dc.SetBrush(wxNullBrush);
    }
    report__stopwatch_delay(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, 8);
    report__stopwatch_start(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, 8);
    if (bmp.IsOk())
        canvas_paint_client(v, dc, scale);
    // Drawn after the sheet so that it stays on top, and left out while a measuring mode is
    // active.
    if (!vector__mode_active(r->measuring) &&
        vector__sheet_has_annotations(v, r->measuring) && s->history_bitmap &&
        s->history_bitmap->IsOk())
        dc.DrawBitmap(*s->history_bitmap, v->large_display ? w - 85 : w - 53,
                      v->large_display ? 5 : 3, true);
}

// Step 12: the live overlay and the magnifier. `clipped` says that step 10
// set a clip, `had_clip` and `old_clip` what was in force before it.
static void draw_overlay(frame_records* r, wxDC& dc, double scale, bool clipped, bool had_clip,
                         const wxRect& old_clip)
{
    session_info* s = r->session;
    view* v = r->main_view;
    vector* m = r->measuring;
    if (overlay_wanted(r->frame, m)) {
        report__log(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, "onpaintcanvas (90)", nullptr);
        vector_draw__paint(r->frame, v->sheet_id, &v->xform,
                           geom_point{v->client_bmp_x, v->client_bmp_y}, m, v->phy_client_w, v->phy_client_h, s->ruler_angle, &dc, scale);
        if (clipped) {
            // wxWidgets drops the whole clip here, not just the last one set, so the clip in force
            // before has to be put back by hand.
            dc.DestroyClippingRegion();
            if (had_clip)
                dc.SetClippingRegion(old_clip);
        }
        if (m->magnifier_on && v->magnifier_bmp && v->magnifier_bmp->IsOk()) {
            draw_scaled(dc, *v->magnifier_bmp, m->magnifier_x, m->magnifier_y, scale);
            // Keeps the second overlay pass inside the lens, since its lines may run far beyond
            // it.
            dc.SetClippingRegion((int)(m->magnifier_x / scale), (int)(m->magnifier_y / scale),
                                 (int)(m->magnifier_width / scale),
                                 (int)(m->magnifier_height / scale));
            // A copy, so the main view's own transform stays untouched by the lens settings.
            sheet_xform lens = v->xform;
            lens.zoom = 1.0;
            lens.pan_x = 1.0;
            // With both pans at 1.0, pan times range is simply the magnifier's region value, which
            // makes the region the scroll offset of the lens.
            lens.pan_y = 1.0;
            lens.pan_range_x = m->magnifier_region_x;
            lens.pan_range_y = m->magnifier_region_y;
            vector_draw__paint(r->frame, v->sheet_id, &lens,
                               geom_point{m->magnifier_x, m->magnifier_y}, m, -1, -1, s->ruler_angle, &dc, scale);
        }
    } else if (vector_annot__in_progress(m)) {
        vector_draw__paint(r->frame, v->sheet_id, &v->xform,
                           geom_point{v->client_bmp_x, v->client_bmp_y}, m, -1, -1, s->ruler_angle, &dc, scale);
    }
}

// Writes `format` with the current time in seconds at level 1.
static void log_time(const session_info* s, int line, const char* format)
{
    char text[80];
    // The format must hold exactly one %lu; the cast makes the time value match it.
    snprintf(text, sizeof text, format, (unsigned long)time(nullptr));
    report__log(s->log_path, SOURCE, line, REPORT_DETAIL, text, nullptr);
}

// Draws one update on the given surface. Without a loaded image it only clears to grey, and
// without a client bitmap it draws nothing; both return before the timers at the end are started.
void canvas_paint_draw(frame_records* r, wxDC& dc, int w, int h, const geom_rect* update)
{
    session_info* s = r->session;
    frame_info* f = r->frame;
    view* v = r->main_view;
    vector* m = r->measuring;
    double scale = v->content_scale > 0 ? v->content_scale : 1.0;

    if (!image_is_loaded(&v->images)) {
        dc.SetBackground(*wxGREY_BRUSH);
        dc.Clear();
        report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE, "onpaintcanvas 3212 (r40)",
                    nullptr);
        return;
    }
    // Must come before client_bmp is tested and drawn, so that this paint shows the regenerated
    // sheet.
    if (v->regen_needed) {
        report__stopwatch_delay(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, 8);
        report__log(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, "onpaintcanvas (50)", nullptr);
        image_regen_for_paint(s, f, v, m);
        report__stopwatch_start(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, 8);
        if (v->regen_needed) {
            report__issue(s, "back from image_regen, regen_needed set again", 1, 0);
            // Cleared by force, so a regeneration that leaves the flag set is not repeated on
            // every paint.
            v->regen_needed = 0;
        }
    }
    if (!v->client_bmp) {
        report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE, "onpaintcanvas (r70)", nullptr);
        return;
    }
    report__log(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, "onpaintcanvas (80)", nullptr);
    char line[120];
    snprintf(line, sizeof line, "x = %d, y = %d, w = %d, h = %d (90)", update->x, update->y,
             update->width, update->height);
    report__log(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, line, nullptr);

    // The first overlay pass must not draw over the magnifier: clip it to
    // the update box less the magnifier.
    bool clipped = false, had_clip = false;
    wxRect old_clip;
    // Both known_distance and measuring also make overlay_wanted() true, so a clip set here always
    // reaches the branch of draw_overlay() that removes it.
    if (m->magnifier_on && v->magnifier_bmp && (m->known_distance || m->measuring)) {
        wxRegion region(update->x, update->y, update->width, update->height);
        region.Subtract(wxRect((int)(m->magnifier_x / scale), (int)(m->magnifier_y / scale),
                               (int)(m->magnifier_width / scale),
                               (int)(m->magnifier_height / scale)));
        had_clip = dc.GetClippingBox(old_clip);
        dc.SetClippingRegion(region.GetBox());
        clipped = true;
    }
    draw_sheet(r, dc, w, h, update, scale);
    report__stopwatch_delay(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, 8);
    report__stopwatch_start(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, 8);
    draw_overlay(r, dc, scale, clipped, had_clip, old_clip);

    // Comes after the overlay so that the preview covers it.
    if (s->link_preview_image && s->link_preview_image->IsOk())
        draw_scaled(dc, wxBitmap(*s->link_preview_image), s->link_preview_x, s->link_preview_y,
                    scale);
    if (f->wheel_pending)
        timer_start_once(f->timer_wheel, 1);
    log_time(s, __LINE__, "onpaintcanvas bottom (r100), time: %lu");
    // Started at the end of each completed paint, so the sheet work waits until the canvas has
    // been drawn.
    timer_start_once(f->timer_sheet_work, 20);
    report__stopwatch_delay(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, 8);
    report__stopwatch_delay(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, 7);
}

void canvas_paint(frame_records* r)
{
    session_info* s = r->session;
    frame_info* f = r->frame;
    view* v = r->main_view;
    if (!s->log_path)
        return;
    log_time(s, __LINE__, "onpaintcanvas top (10), time: %lu");
    report__stopwatch_delay(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, 5);
    report__stopwatch_start(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, 7);
    report__stopwatch_start(s->log_path, SOURCE, __LINE__, REPORT_DETAIL, 8);
    // Cleared before drawing, so a request raised during this paint stays recorded.
    f->repaint_pending = 0;
    if (!f->canvas) {
        report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE,
                    "onpaintcanvas, returning canvas null (r20)", nullptr);
        return;
    }
    wxBufferedPaintDC buffered(f->canvas, wxBUFFER_CLIENT_AREA);
    // Declared after the buffered DC and therefore destroyed first: its drawing is finished before
    // the buffer is copied to the window.
    wxGCDC dc(buffered);
    wxSize size = dc.GetSize();
    wxSize plain = f->canvas->GetClientSize();
    // Takes the smaller of surface and client area in each direction, so nothing is laid out
    // beyond either.
    int w = std::min(size.x, plain.x), h = std::min(size.y, plain.y);
    if (w != v->client_w || h != v->client_h) {
        char line[160];
        snprintf(line, sizeof line,
                 "in onpaintcanvas (30), detected size change (logical), old = %d x %d, new = %d "
                 "x %d",
                 v->client_w, v->client_h, w, h);
        report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE, line, nullptr);
        report__log(s->log_path, SOURCE, __LINE__, REPORT_TRACE,
                    "calling image_canvas_resize from main->onpaintcanvas", nullptr);
        // The resize runs before canvas_paint_draw(), which then works with the new client size in
        // this same paint.
        image_canvas_resize(s, f, v, r->measuring, 0, w, h);
        update_toolbar(s, f, v, 0);
    }
    // The update region may consist of several pieces; only their bounding box is passed on, so
    // the margins between them are filled too.
    wxRect box = f->canvas->GetUpdateRegion().GetBox();
    geom_rect update;
    update.x = box.x;
    update.y = box.y;
    update.width = box.width;
    update.height = box.height;
    canvas_paint_draw(r, dc, w, h, &update);
}
