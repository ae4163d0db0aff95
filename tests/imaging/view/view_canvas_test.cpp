// The sheet view on a real canvas under the X server: the refresh throttle
// with a real repaint timer, the status-bar zoom, a regenerated and painted
// sheet, and screenshots of it for a person to look at.
#include "core/records/view.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"
#include "imaging/view_load.h"
#include "imaging/view_magnifier.h"
#include "imaging/view_refresh.h"
#include "imaging/view_regen.h"
#include "tests/imaging/view/view_recorders.h"
#include "tests/imaging/view/view_test_sheets.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

#include <chrono>
#include <ctime>
#include <sys/stat.h>
#include <thread>

namespace {

// A frame with a status bar of four fields, a canvas and a repaint timer.
// Its handlers do the least of the program's own: the paint regenerates
// when asked and draws the bitmap and the magnifier; the timer invalidates
// the pending rectangle (or the canvas) and clears the pending flag.
struct canvas_frame {
    // Held by reference and used by the paint and timer handlers, so the harness has to outlive
    // the frame. The tests declare it first, which makes it the last destroyed.
    view_harness& h;
    wxFrame* frame = nullptr;
    wxWindow* canvas = nullptr;
    wxTimer* timer = nullptr;
    int paints = 0;
    int timer_fires = 0;
    wxRect last_update;

    explicit canvas_frame(view_harness& harness, int w = 900, int hgt = 600) : h(harness)
    {
        // The frame is 80 taller than the canvas to leave room for the status bar. wxWidgets
        // stretches a frame's only child to fill its client area, so the canvas may not end up
        // exactly w by hgt.
        frame = new wxFrame(nullptr, wxID_ANY, "sheet", wxDefaultPosition, wxSize(w, hgt + 80));
        frame->CreateStatusBar(4);
        canvas = new wxWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(w, hgt));
        canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
        // The frame owns the timer, so its events arrive at the frame and not at the canvas.
        timer = new wxTimer(frame);
        // Set before Show, because the first paint can already pass h.f to image_regen.
        h.f.window = frame;
        h.f.canvas = canvas;
        h.f.timer_repaint = timer;
        canvas->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paint(); });
        frame->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { fired(); });
        frame->Show();
        settle();
    }
    // The timer is stopped before it is deleted so it cannot fire into a dying frame. Destroy only
    // queues a top-level window for deletion, hence the final turn of the event loop.
    ~canvas_frame()
    {
        timer->Stop();
        delete timer;
        frame->Destroy();
        wxTheApp->Yield(true);
    }
    void paint()
    {
        // A paint handler must create a wxPaintDC even when it has little to draw, or the region
        // stays invalid and paint events keep coming.
        wxPaintDC dc(canvas);
        last_update = canvas->GetUpdateRegion().GetBox();
        paints++;
        // The flag is cleared before the call, so a request raised during image_regen survives to
        // the next paint.
        if (h.v.regen_needed) {
            h.v.regen_needed = 0;
            image_regen(&h.s, &h.f, &h.v, &h.vec);
        }
        dc.SetBackground(wxBrush(wxColour(120, 120, 120)));
        dc.Clear();
        // Null until a regeneration has made a bitmap; until then only the grey background shows.
        if (h.v.client_bmp)
            dc.DrawBitmap(*h.v.client_bmp, h.v.margin_x, h.v.margin_y);
        if (h.v.magnifier_bmp)
            dc.DrawBitmap(*h.v.magnifier_bmp, h.vec.magnifier_x, h.vec.magnifier_y);
    }
    void fired()
    {
        timer_fires++;
        // The pending rectangle is stored as edges in device pixels, while Refresh takes a
        // position and size in logical units. At scale 2, edges 10, 20, 40, 60 become position 5,
        // 10 and size 15 by 20.
        if (h.f.update_rect_pending) {
            double k = h.v.content_scale;
            wxRect r((int)(h.f.update_left / k), (int)(h.f.update_top / k),
                     (int)((h.f.update_right - h.f.update_left) / k),
                     (int)((h.f.update_bottom - h.f.update_top) / k));
            canvas->Refresh(false, &r);
        } else {
            canvas->Refresh(false);
        }
        h.f.update_rect_pending = 0;
        h.f.repaint_pending = 0;
    }
    // Runs the event loop for up to `ms` or until `done` is true.
    template <class F>
    void pump(int ms, F done)
    {
        // The condition is tested before each pass, so one that already holds returns at once.
        // Running out of time is not reported; callers check the outcome themselves.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end && !done()) {
            wxTheApp->Yield(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void settle()
    {
        pump(300, [] { return false; });
    }
    wxString status(int field) { return frame->GetStatusBar()->GetStatusText(field); }
    // What the canvas shows, read back from the screen.
    wxImage grab()
    {
        // Forces any pending paint to happen now, so the copy below does not pick up stale pixels.
        canvas->Update();
        wxClientDC dc(canvas);
        wxSize size = canvas->GetClientSize();
        wxBitmap shot(size.x, size.y);
        wxMemoryDC mem(shot);
        mem.Blit(0, 0, size.x, size.y, &dc, 0, 0);
        // The bitmap has to be released from the memory DC before it is converted.
        mem.SelectObject(wxNullBitmap);
        return shot.ConvertToImage();
    }
};

// Loads the sheet and copies its size and resolution into the transform before the canvas is
// resized. The bitmap itself is made by the next paint, through regen_needed. A failed ASSERT
// leaves only this helper, not the calling test.
void show_sheet(view_harness& h, const std::string& path, int w, int hgt)
{
    image__load(&h.s, &h.v.images, true, VIEW_NO_ZOOM, path.c_str(), 1, -1, 0, nullptr);
    ASSERT_TRUE(image_is_loaded(&h.v.images));
    h.v.xform.image_w = h.v.images.width;
    h.v.xform.image_h = h.v.images.height;
    h.v.xform.dpi = h.v.images.dpi;
    image_canvas_resize(&h.s, &h.f, &h.v, &h.vec, true, w, hgt);
    h.v.regen_needed = 1;
}

// Counts pixels with all three channels below 60. The canvas background is 120 grey, so it never
// adds to the count.
int dark_pixels(const wxImage& image)
{
    int n = 0;
    const unsigned char* p = image.GetData();
    for (long i = 0; i < (long)image.GetWidth() * image.GetHeight(); i++, p += 3)
        n += p[0] < 60 && p[1] < 60 && p[2] < 60;
    return n;
}

} // namespace

TEST(ViewCanvas, StatusZoomIsWrittenOnlyWhenItChanges)
{
    view_harness h;
    canvas_frame c(h);
    h.v.xform.zoom = 0.125;
    image__refresh_all(&h.s, &h.f, &h.v, false);
    EXPECT_EQ(c.status(3), "12%");
    // A marker text: if the second refresh wrote the unchanged zoom again, it would be
    // overwritten.
    c.frame->SetStatusText("kept", 3);
    image__refresh_all(&h.s, &h.f, &h.v, false);
    EXPECT_EQ(c.status(3), "kept");
    h.v.xform.zoom = 0;
    image__refresh_all(&h.s, &h.f, &h.v, false);
    EXPECT_EQ(c.status(3), "");
    EXPECT_EQ(h.v.status_zoom, 0.0);
}

TEST(ViewCanvas, RefreshesSoonAfterARegenerationGoThroughTheTimerOnce)
{
    view_harness h;
    canvas_frame c(h);
    h.v.xform.zoom = 1;
    // A regeneration that has just happened makes the refreshes below wait for the timer instead
    // of painting at once.
    h.f.last_regen_time = time(nullptr);
    image__refresh_all(&h.s, &h.f, &h.v, false);
    image__refresh_all(&h.s, &h.f, &h.v, false);
    EXPECT_TRUE(h.f.repaint_pending);
    EXPECT_TRUE(c.timer->IsRunning());
    // a rectangle while a repaint is pending widens to the whole canvas
    int rect[4] = {10, 20, 30, 40};
    image__refresh(&h.s, &h.f, &h.v, rect, false);
    EXPECT_FALSE(h.f.update_rect_pending);
    c.pump(2000, [&] { return c.timer_fires > 0 && c.paints > 0; });
    // Extra time in which a second, unwanted timer event would show up in the count.
    c.pump(100, [] { return false; });
    EXPECT_EQ(c.timer_fires, 1);
    EXPECT_FALSE(h.f.repaint_pending);

    // long after the last regeneration the canvas repaints at once
    h.f.last_regen_time = time(nullptr) - 5;
    // No event loop runs between this count and the check, so the paint has to happen inside the
    // refresh call itself.
    int before = c.paints;
    image__refresh_all(&h.s, &h.f, &h.v, false);
    EXPECT_GT(c.paints, before);
    EXPECT_FALSE(c.timer->IsRunning());
}

TEST(ViewCanvas, ARectangleIsInvalidatedInLogicalUnits)
{
    view_harness h;
    canvas_frame c(h);
    h.s.skip_repaint_timer = 1;
    h.v.content_scale = 2;
    h.v.xform.zoom = 1;
    // Left, top, width and height in device pixels; halved by the content scale of 2 they give the
    // expected 5, 10, 15, 20.
    int rect[4] = {10, 20, 30, 40};
    // Lets outstanding paints finish first, so that last_update holds this rectangle alone and not
    // a union with an earlier region.
    c.settle();
    image__refresh(&h.s, &h.f, &h.v, rect, true);
    EXPECT_EQ(c.last_update, wxRect(5, 10, 15, 20));
}

TEST(ViewCanvas, ASheetIsRegeneratedAndPaintedAndSavedForALook)
{
    std::string dir = kd_test_make_dir("canvas");
    std::string path = dir + "/plan.tif";
    ASSERT_TRUE(write_g4_sheet(path, 3600, 2400, 300));
    view_harness h;
    canvas_frame c(h, 900, 600);
    wxSize client = c.canvas->GetClientSize();
    show_sheet(h, path, client.x, client.y);
    // A time far in the past keeps the refresh from being put off to the timer.
    h.f.last_regen_time = 0;
    image__refresh_all(&h.s, &h.f, &h.v, true);
    c.pump(2000, [&] { return h.v.client_bmp != nullptr; });
    ASSERT_NE(h.v.client_bmp, nullptr);
    EXPECT_EQ(h.v.xform.zoom, h.v.fit_zoom);
    wxImage fit = c.grab();
    EXPECT_GT(dark_pixels(fit), 100);
    wxImage fit_shot = kd_screenshot_window(c.canvas, "sheet_view_fit.png");

    // The action is chosen before the call that places the magnifier at the point.
    h.vec.place_pt_zoom_action = PLACE_MAGNIFIER_LARGE;
    image_zoom_for_point(&h.s, &h.f, &h.v, &h.vec, geom_point{900, 800}, false, true);
    h.f.last_regen_time = 0;
    image__refresh_all(&h.s, &h.f, &h.v, true);
    c.pump(2000, [&] { return h.v.magnifier_bmp != nullptr; });
    ASSERT_NE(h.v.magnifier_bmp, nullptr);
    // The magnifier changes what the canvas shows.
    kd_screenshot_window(c.canvas, "sheet_view_magnifier.png", &fit_shot);
}
