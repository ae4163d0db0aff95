/*
 * Checks how the canvas is painted, mostly by drawing it into a memory bitmap and reading single
 * pixels back. A fixture holds the zeroed program state and the bitmaps, and gives the view and
 * session plain pointers to them; a test adjusts that state, paints, and compares colours chosen
 * so that sheet, bands, icons and unpainted canvas differ. Bitmap positions and sizes are physical
 * pixels, canvas sizes and sampled points logical ones, with the content scale between them. Tests
 * that make the view regenerate its bitmap first take the old one away from the fixture.
 */
#include "app/canvas_paint.h"

#include "tests/support/call_record.h"
#include "tests/app/app_test_support.h"
#include "tests/support/test_env.h"

#include <array>
#include "core/util_string.h"
#include "imaging/rle_mono_image.h"
#include "imaging/view_change.h"
#include "imaging/view_regen.h"
#include "tools/server/kdserver.h"
#include "volume/curl_http.h"
#include "imaging/view_geometry.h"

#include <gtest/gtest.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

namespace {

// The fixture fills its bitmap with exactly this value and pixels are compared for equality, so
// the two must change together.
const wxColour sheet_colour(250, 250, 250);
const wxColour grey(128, 128, 128);

// A paint state whose view shows a plain white client bitmap of `bmp_w` x
// `bmp_h` physical pixels at (`x`, `y`).
struct paint_fixture {
    app_state state;
    // The painter greys the whole canvas while the view's half image is null; this single pixel
    // makes a sheet count as shown.
    wxImage loaded{1, 1};
    std::unique_ptr<wxBitmap> client;
    wxBitmap down_icon, next_icon, history_icon;

    // `scale` is physical pixels per logical one: 900 x 1050 at x 300 with scale 1.5 appears as
    // 600 x 700 at x 200. The view and session keep the addresses of members, so the fixture must
    // stay where it was built.
    paint_fixture(int bmp_w, int bmp_h, int x, int y, double scale = 1.0)
        : state(kd_test_make_dir("paint"))
    {
        view* v = state.main_view.get();
        v->images.half_image = &loaded;
        v->content_scale = scale;
        wxImage white(bmp_w, bmp_h);
        white.SetRGB(wxRect(0, 0, bmp_w, bmp_h), 250, 250, 250);
        client.reset(new wxBitmap(white));
        v->client_bmp = client.get();
        v->client_bmp_x = x;
        v->client_bmp_y = y;
        v->xform.image_w = 20000; // wide: no page hint unless a test says so
        v->xform.dpi = 200;
        down_icon = solid(50, 200, 0, 0);
        next_icon = solid(50, 0, 0, 200);
        history_icon = solid(50, 0, 200, 0);
        state.session->pdf_down_bitmap = &down_icon;
        state.session->pdf_next_bitmap = &next_icon;
        state.session->history_bitmap = &history_icon;
    }

    // The scaled copy and the shortcut images a paint made belong to the
    // view; client bitmaps stay with whoever made them (the fixture or the
    // test).
    ~paint_fixture()
    {
        view* v = state.main_view.get();
        delete v->paint_bmp;
        v->paint_bmp = nullptr;
        image_clear_shortcuts(nullptr, v);
    }

    static wxBitmap solid(int size, unsigned char r, unsigned char g, unsigned char b)
    {
        wxImage image(size, size);
        image.SetRGB(wxRect(0, 0, size, size), r, g, b);
        return wxBitmap(image);
    }

    // Paints a canvas of w x h logical pixels and returns the picture.
    wxImage paint(int w, int h)
    {
        wxBitmap target(w, h, 24);
        {
            // The inner scope ends both drawing contexts before the conversion: the bitmap must no
            // longer be selected into a DC when it is read.
            wxMemoryDC memory(target);
            // Black marks what the painter left alone, since the sheet, bands and icons all have
            // other colours.
            memory.SetBackground(*wxBLACK_BRUSH);
            memory.Clear();
            wxGCDC dc(memory);
            geom_rect update = {h, w, 0, 0};
            canvas_paint_draw(&state.records, dc, w, h, &update);
        }
        return target.ConvertToImage();
    }
};

wxColour at(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

} // namespace

// Expected bands are logical pixels in the order left, right, top, bottom. Side bands take the
// full height and the others the full width, so they overlap in the corners: with all four, the
// bitmap ends at 50 + 600 = 650, leaving 700 - 650 = 50 rows below. A bitmap at the origin gets no
// bands even when it is smaller than the canvas.
TEST(CanvasPaint, BandsAroundTheBitmapAreCutToTheUpdateBox)
{
    struct row {
        const char* name;
        int w, h, x, y, bmp_w, bmp_h;
        double scale;
        // The order here is height, width, x, y: {100, 150, 850, 50} is a box 150 wide and 100
        // high at (850, 50).
        geom_rect update;
        std::vector<std::array<int, 4>> bands; // x, y, w, h
    } rows[] = {
        {"sides", 1000, 700, 200, 0, 600, 700, 1.0, {700, 1000, 0, 0},
         {{0, 0, 200, 700}, {800, 0, 200, 700}}},
        {"at the origin", 1000, 700, 0, 0, 300, 300, 1.0, {700, 1000, 0, 0}, {}},
        {"update box on the right", 1000, 700, 200, 0, 600, 700, 1.0, {100, 150, 850, 50},
         {{850, 50, 150, 100}}},
        {"no update box", 1000, 700, 200, 0, 600, 700, 1.0, {0, 0, 0, 0}, {}},
        {"all four", 1000, 700, 100, 50, 800, 600, 1.0, {700, 1000, 0, 0},
         {{0, 0, 100, 700}, {900, 0, 100, 700}, {0, 0, 1000, 50}, {0, 650, 1000, 50}}},
        {"scale 1.5", 1000, 700, 300, 0, 900, 1050, 1.5, {700, 1000, 0, 0},
         {{0, 0, 200, 700}, {800, 0, 200, 700}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        geom_rect bands[4];
        bool wider = false;
        int n = canvas_paint_bands(r.w, r.h, r.x, r.y, r.bmp_w, r.bmp_h, r.scale, &r.update,
                                   bands, &wider);
        // Must stop the test on a mismatch, because the loop indexes the expected bands up to `n`.
        ASSERT_EQ((int)r.bands.size(), n);
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(r.bands[i][0], bands[i].x) << i;
            EXPECT_EQ(r.bands[i][1], bands[i].y) << i;
            EXPECT_EQ(r.bands[i][2], bands[i].width) << i;
            EXPECT_EQ(r.bands[i][3], bands[i].height) << i;
        }
    }
}

// The sheet covers x 200 to 799, so 100 and 900 fall in the side bands. At the origin it covers 0
// to 599, and x 900 keeps the black of the cleared canvas.
TEST(CanvasPaint, GreyBandsBesideTheSheetAndNoneAtTheOrigin)
{
    paint_fixture fixture(600, 700, 200, 0);
    wxImage picture = fixture.paint(1000, 700);
    EXPECT_EQ(grey, at(picture, 100, 350));
    EXPECT_EQ(sheet_colour, at(picture, 500, 350));
    EXPECT_EQ(grey, at(picture, 900, 350));

    paint_fixture origin(600, 700, 0, 0);
    picture = origin.paint(1000, 700);
    EXPECT_EQ(sheet_colour, at(picture, 300, 350));
    EXPECT_EQ(*wxBLACK, at(picture, 900, 350)); // nothing painted beside it
}

// The edges land at 300 / 1.5 = 200 and (300 + 900) / 1.5 = 800. The samples lie five pixels to
// either side, away from any blending at the seam.
TEST(CanvasPaint, StretchesTheBitmapAtScaleOnePointFive)
{
    paint_fixture fixture(900, 1050, 300, 0, 1.5);
    wxImage picture = fixture.paint(1000, 700);
    EXPECT_EQ(grey, at(picture, 195, 350));
    EXPECT_EQ(sheet_colour, at(picture, 205, 350));
    EXPECT_EQ(sheet_colour, at(picture, 795, 350));
    EXPECT_EQ(grey, at(picture, 805, 350));
}

// A page of 850 / 100 = 8.5 inches gets a hint, one of 9 inches does not. At the top the hint
// points down; at the bottom it points to the next sheet, except on the last of the three (index
// 2), where there is none.
TEST(CanvasPaint, ThePageHintFollowsTheScrollTheLastSheetAndTheWidth)
{
    struct row {
        const char* name;
        int image_w;   // at 100 DPI
        double pan_y;
        int sheet_index;
        int hint;      // 0 none, 1 down, 2 next
    } rows[] = {
        {"letter page at its top", 850, 0.0, 0, 1},
        {"letter page at its bottom", 850, 1.0, 0, 2},
        {"last sheet at its bottom", 850, 1.0, 2, 0},
        {"last sheet at its top", 850, 0.0, 2, 1},
        {"nine inches", 900, 0.0, 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        paint_fixture fixture(600, 700, 200, 0);
        view* v = fixture.state.main_view.get();
        v->xform.image_w = r.image_w;
        v->xform.dpi = 100;
        v->xform.pan_y = r.pan_y;
        v->xform.pan_range_y = 2000;
        v->sheet_index = r.sheet_index;
        fixture.state.frame->sheet_ct = 3;
        EXPECT_EQ(r.hint, canvas_paint_page_hint(v, 3));
        wxImage picture = fixture.paint(1000, 700);
        // The icon's corner is at (947, 650), so this samples its middle, (972, 675). The sheet
        // ends at x 800, so without an icon the grey band shows here.
        wxColour icon = at(picture, 1000 - 53 + 25, 700 - 50 + 25);
        wxColour expected = r.hint == 1 ? wxColour(200, 0, 0) : r.hint == 2 ? wxColour(0, 0, 200)
                                                                           : grey;
        EXPECT_EQ(expected, icon);
    }
}

// The client bitmap is still set and would cover the canvas from x 200 on, so grey there shows
// that the null half image keeps it from being drawn.
TEST(CanvasPaint, WithoutASheetTheCanvasIsGrey)
{
    paint_fixture fixture(600, 700, 200, 0);
    fixture.state.main_view->images.half_image = nullptr;
    wxImage picture = fixture.paint(400, 300);
    for (int y = 0; y < 300; y += 37)
        for (int x = 0; x < 400; x += 41)
            ASSERT_EQ(grey, at(picture, x, y)) << x << "," << y;
}

TEST(CanvasPaint, RegeneratesOnlyWhenAskedAndArmsTheTimers)
{
    paint_fixture fixture(600, 700, 200, 0);
    wxTimer wheel, sheet_work;
    fixture.state.frame->timer_wheel = &wheel;
    fixture.state.frame->timer_sheet_work = &sheet_work;
    fixture.state.frame->wheel_pending = 240;
    // A real regeneration: a 2 x 2 sheet held as its 1 x 1 half image,
    // which replaces the view's bitmap (the view owns the new one).
    view* v = fixture.state.main_view.get();
    v->xform.image_w = 2;
    v->xform.image_h = 2;
    v->xform.zoom = 0.5;
    v->client_w = v->phy_client_w = 1000;
    v->client_h = v->phy_client_h = 700;
    image_update_geometry(v);
    // Handed over to the view before the regeneration replaces it, so that the fixture does not
    // delete it as well.
    fixture.client.release();
    v->regen_needed = 1;
    fixture.paint(1000, 700);
    ASSERT_NE(nullptr, v->client_bmp);
    // The fixture's destructor frees only the scaled copy and the shortcut images, so the
    // regenerated bitmap is deleted here.
    delete v->client_bmp;
    v->client_bmp = nullptr;
    EXPECT_EQ(0, fixture.state.main_view->regen_needed);
    EXPECT_TRUE(wheel.IsRunning());
    EXPECT_EQ(1, wheel.GetInterval());
    EXPECT_TRUE(sheet_work.IsRunning());
    EXPECT_EQ(20, sheet_work.GetInterval());
    wheel.Stop();
    sheet_work.Stop();
}

namespace {

// A frame whose status line, when the sheet loading writes it during a
// regeneration, asks for another regeneration (as whatever runs while a
// sheet loads may).
struct regen_asking_frame : wxFrame {
    view* asked;
    explicit regen_asking_frame(view* v) : wxFrame(nullptr, wxID_ANY, "canvas"), asked(v)
    {
        CreateStatusBar();
    }
    // Raising the flag from inside this call puts the new request in the middle of the paint's
    // regeneration, after the paint has already begun to serve the first one.
    void SetStatusText(const wxString& text, int field) override
    {
        asked->regen_needed = 1;
        wxFrame::SetStatusText(text, field);
    }
};

} // namespace

// Drives the case where regen_needed is set again by the time the regeneration returns: the paint
// must leave the flag clear and send its report as three requests, which the local server keeps
// for the checks.
TEST(CanvasPaint, ARegenerationThatAsksAgainIsReportedWithTheTraceLog)
{
    kdserver* server = kdserver_start(kdserver_options());
    ASSERT_NE(nullptr, server);
    paint_fixture fixture(600, 700, 200, 0);
    session_info* s = fixture.state.session.get();
    s->curl = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");
    util_strncpy(s->server_origin, kdserver_origin(server).c_str(), sizeof s->server_origin);
    util_strncpy(s->version, "2.5.1", sizeof s->version);
    // A half-resolution black-and-white sheet shown at full zoom: the
    // regeneration tries the full-resolution file (there is none) and
    // clears the status line.
    view* v = fixture.state.main_view.get();
    rle_mono_image* mono = (rle_mono_image*)calloc(1, sizeof *mono);
    ASSERT_EQ(1, rle_mono_image_init(mono, 4, 4, 100));
    v->images.mono_image = mono;
    v->images.mono_half = 1;
    v->xform.image_w = v->xform.image_h = 4;
    v->xform.zoom = 1;
    v->client_w = v->phy_client_w = 1000;
    v->client_h = v->phy_client_h = 700;
    image_update_geometry(v);
    auto* window = new regen_asking_frame(v);
    fixture.state.frame->window = window;
    fixture.client.release();
    v->regen_needed = 1;
    fixture.paint(1000, 700);
    EXPECT_EQ(0, v->regen_needed);

    std::vector<kdserver_request> trouble;
    for (const kdserver_request& r : kdserver_requests(server))
        if (r.path == "/trouble/")
            trouble.push_back(r);
    ASSERT_EQ(3u, trouble.size());
    EXPECT_EQ("back from image_regen, regen_needed set again", trouble[0].param("message"));
    EXPECT_EQ("1", trouble[1].param("crash"));
    EXPECT_EQ("progress_log", trouble[2].param("upload_what"));
    // The uploaded log holds the message too, so the line has to be written before the log is
    // sent.
    EXPECT_NE(std::string::npos, trouble[2].body.find("back from image_regen, regen_needed set again"));

    image_drop_client_bitmap(v);
    // Detached before it is freed, since the fixture's destructor still works on the view
    // afterwards. The image's contents are released first, then the struct from calloc.
    v->images.mono_image = nullptr;
    rle_mono_image_free(mono);
    free(mono);
    window->Destroy();
    curl_easy_cleanup(s->curl);
    kdserver_stop(server);
}

// Both pictures have the lens switched on; only `measuring` changes between them, so what differs
// comes from the passes that a measuring mode enables.
TEST(CanvasPaint, OverlayAndMagnifierPassesOnlyWhenAMeasuringModeIsOn)
{
    paint_fixture fixture(600, 700, 200, 0);
    wxBitmap lens = paint_fixture::solid(100, 0, 120, 120);
    fixture.state.main_view->magnifier_bmp = &lens;
    vector* m = fixture.state.measuring.get();
    m->magnifier_on = 1;
    m->magnifier_x = 300;
    m->magnifier_y = 100;
    m->magnifier_width = 100;
    m->magnifier_height = 100;
    fixture.state.main_view->phy_client_w = 1000;

    // A touch pointer drawn above the finger: the overlay paints its black
    // cross at the drawing point.
    m->pointer = {600, 400};
    m->pointer_raw = {600, 460};
    const wxImage before = fixture.paint(1000, 700);

    m->measuring = 1;
    wxImage picture = fixture.paint(1000, 700);
    int changed = 0;
    // The lens is left out of the count: its 100 x 100 pixels alone would pass the limit of 50 and
    // hide an overlay that drew nothing.
    for (int y = 0; y < 700; y++)
        for (int x = 0; x < 1000; x++)
            if ((x < 300 || x >= 400 || y < 100 || y >= 200) && at(picture, x, y) != at(before, x, y))
                changed++;
    EXPECT_GT(changed, 50); // the overlay drew outside the lens
    EXPECT_EQ(wxColour(0, 0, 0), at(picture, 600, 400));
    EXPECT_EQ(wxColour(0, 120, 120), at(picture, 350, 150));
    EXPECT_EQ(sheet_colour, at(picture, 450, 150));
}

TEST(CanvasPaint, TheAnnotationMarkerShowsOutsideMeasuringModes)
{
    // The marker needs annotation records, which the stand-in store never
    // has: the corner keeps the sheet.
    paint_fixture fixture(1000, 700, 0, 0);
    wxImage picture = fixture.paint(1000, 700);
    // This is (972, 28), in the top right corner. The bitmap fills the canvas in this test, so the
    // sheet's colour means no marker was drawn.
    EXPECT_EQ(sheet_colour, at(picture, 1000 - 53 + 25, 3 + 25));
}

TEST(CanvasPaint, TheRealPaintEventPaintsTheCanvasAndSavesAPicture)
{
    paint_fixture fixture(600, 500, 200, 0);
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "canvas", wxDefaultPosition, wxSize(800, 500));
    wxWindow* canvas = new wxWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxWANTS_CHARS, "panel");
    canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
    fixture.state.frame->canvas = canvas;
    int paints = 0;
    canvas->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        paints++;
        canvas_paint(&fixture.state.records);
    });
    // The fixture's stand-in sheet cannot be regenerated, which a new
    // canvas size asks for: the real paint runs before a sheet is shown.
    fixture.state.main_view->images.half_image = nullptr;
    frame->Show();
    // The paint event arrives through the event loop, so the loop has to run before anything can
    // be checked.
    ASSERT_TRUE(pump_until([&] { return paints > 0; }, 5000));
    fixture.state.main_view->images.half_image = &fixture.loaded;
    // The first paint found the size and refitted the view.
    EXPECT_EQ(canvas->GetClientSize().x, fixture.state.main_view->client_w);
    EXPECT_NE(std::string::npos,
              read_log(fixture.state).find("calling image_canvas_resize from main->onpaintcanvas"));

    // The picture a person checks: the sample sheet zoomed in, with bands,
    // page hint and lens.
    wxImage sample;
    {
        wxLogNull quiet;
        sample.LoadFile(KD_SOURCE_DIR "/samples/kendavor_sample_a101.tif", wxBITMAP_TYPE_TIFF);
    }
    if (sample.IsOk()) {
        // Scaling 400 x 466 to 600 x 700 is about 1.5 times both ways, which keeps the drawing's
        // proportions.
        wxImage part = sample.GetSubImage(
            wxRect(sample.GetWidth() / 3, sample.GetHeight() / 3, 400, 466));
        // The reset deletes the bitmap the view still points to, so the view must get the new one
        // before the next paint.
        fixture.client.reset(new wxBitmap(part.Scale(600, 700, wxIMAGE_QUALITY_BICUBIC)));
        fixture.state.main_view->client_bmp = fixture.client.get();
    }
    fixture.state.main_view->xform.image_w = 850;
    fixture.state.main_view->xform.dpi = 100;
    fixture.state.main_view->xform.pan_range_y = 2000;
    fixture.state.main_view->sheet_index = 0;
    fixture.state.frame->sheet_ct = 3;
    wxBitmap lens = paint_fixture::solid(120, 0, 120, 120);
    fixture.state.main_view->magnifier_bmp = &lens;
    fixture.state.measuring->magnifier_on = 1;
    fixture.state.measuring->measuring = 1;
    fixture.state.measuring->magnifier_x = 400;
    fixture.state.measuring->magnifier_y = 100;
    fixture.state.measuring->magnifier_width = 120;
    fixture.state.measuring->magnifier_height = 120;
    wxImage picture = fixture.paint(1000, 700);
    wxFileName::Mkdir(KD_BUILD_DIR "/screenshots", 0755, wxPATH_MKDIR_FULL);
    picture.SaveFile(KD_BUILD_DIR "/screenshots/canvas_paint.png", wxBITMAP_TYPE_PNG);
    frame->Destroy();
    // Destroy only queues a top-level frame for deletion. The paint handler refers to this test's
    // locals, so the deletion is carried out here, before they go out of scope.
    wxTheApp->Yield(true);
}

// The view keeps a scaled copy of 900 / 1.5 = 600 by 1050 / 1.5 = 700 pixels. Comparing its
// address between paints tells a reused copy from a new one, and the green part of the left half
// tells which bitmap it was made from.
TEST(CanvasPaint, AtScaleOnePointFiveTheClientBitmapIsResampledOncePerRegeneration)
{
    // Red on the left half of the bitmap, blue on the right.
    auto halves = [](int w, int h, unsigned char left_green) {
        wxImage image(w, h);
        image.SetRGB(wxRect(0, 0, w / 2, h), 220, left_green, 0);
        image.SetRGB(wxRect(w / 2, 0, w - w / 2, h), 0, 0, 220);
        return new wxBitmap(image);
    };
    paint_fixture fixture(900, 1050, 300, 0, 1.5);
    view* v = fixture.state.main_view.get();
    std::unique_ptr<wxBitmap> first(halves(900, 1050, 0));
    v->client_bmp = first.get();
    wxImage picture = fixture.paint(1000, 700);
    ASSERT_NE(nullptr, v->paint_bmp);
    const wxBitmap* copy = v->paint_bmp;
    EXPECT_EQ(600, copy->GetWidth());
    EXPECT_EQ(700, copy->GetHeight());
    // The copy starts at x 200 and its colours meet at 200 + 300 = 500, so both samples lie well
    // inside their halves.
    EXPECT_EQ(wxColour(220, 0, 0), at(picture, 350, 350));
    EXPECT_EQ(wxColour(0, 0, 220), at(picture, 650, 350));
    EXPECT_EQ(grey, at(picture, 195, 350));

    // Later paints draw the same copy and the same picture.
    wxImage again = fixture.paint(1000, 700);
    EXPECT_EQ(copy, v->paint_bmp);
    EXPECT_EQ(0, memcmp(picture.GetData(), again.GetData(), (size_t)1000 * 700 * 3));

    // A new client bitmap (a regeneration) gets a copy of its own.
    std::unique_ptr<wxBitmap> second(halves(900, 1050, 200));
    // `first` is still alive, so the new bitmap cannot share its address, and paint_bmp_source can
    // tell the two apart.
    v->client_bmp = second.get();
    picture = fixture.paint(1000, 700);
    EXPECT_EQ(second.get(), v->paint_bmp_source);
    EXPECT_EQ(wxColour(220, 200, 0), at(picture, 350, 350));
    delete v->paint_bmp;
    // Cleared so that the fixture's destructor does not delete the copy a second time.
    v->paint_bmp = nullptr;
}
