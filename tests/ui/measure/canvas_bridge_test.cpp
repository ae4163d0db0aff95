// The canvas bridge at content scale 1.5 and 1: conversions between
// physical and logical pixels, and the primitives drawn through a graphics
// context into a bitmap and read back.
#include "measure/engine/bridge_canvas.h"

#include "core/records/session_info.h"
#include "core/records/view.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <memory>

namespace {

// Draws with `paint` on a white w x h bitmap through a wxGCDC and returns
// the image.
template <typename F> wxImage drawn(int w, int h, F paint)
{
    wxBitmap bitmap(w, h, 24);
    {
        wxMemoryDC memory(bitmap);
        memory.SetBackground(*wxWHITE_BRUSH);
        memory.Clear();
        wxGCDC dc(memory);
        dc.GetGraphicsContext()->SetAntialiasMode(wxANTIALIAS_NONE);
        paint(&dc);
    }
    return bitmap.ConvertToImage();
}

bool is(const wxImage& img, int x, int y, int r, int g, int b, int tolerance = 0)
{
    return std::abs(img.GetRed(x, y) - r) <= tolerance && std::abs(img.GetGreen(x, y) - g) <= tolerance &&
           std::abs(img.GetBlue(x, y) - b) <= tolerance;
}

// The bounds of the non-white pixels.
wxRect ink(const wxImage& img)
{
    int x0 = img.GetWidth(), y0 = img.GetHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.GetHeight(); y++)
        for (int x = 0; x < img.GetWidth(); x++)
            if (!is(img, x, y, 255, 255, 255)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    return x1 < 0 ? wxRect() : wxRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

} // namespace

TEST(CanvasBridge, PointerConvertsByTheContentScale)
{
    std::unique_ptr<wxFrame> frame(new wxFrame(nullptr, wxID_ANY, "canvas", wxPoint(50, 50),
                                               wxSize(600, 500)));
    frame->Show();
    wxYield();
    view v{};
    v.content_scale = 1.5;
    frame_info f{};
    f.window = frame.get();
    f.canvas = frame.get();
    // The pointer goes to the logical pixel holding the physical pixel's
    // centre: 301.5 / 1.5 = 201, 299.5 / 1.5 = 199.67.
    mouse_warp(&v, frame.get(), geom_point{301, 299});
    wxYield();
    const wxPoint logical = frame->ScreenToClient(wxGetMousePosition());
    EXPECT_EQ(201, logical.x);
    EXPECT_EQ(199, logical.y);
    // And it stands for the physical pixel under its own centre:
    // 201.5 x 1.5 = 302.25, 199.5 x 1.5 = 299.25.
    geom_point physical{};
    mouse_get_position(&f, &v, &physical);
    EXPECT_EQ(302, physical.x);
    EXPECT_EQ(299, physical.y);
    mouse_warp_and_refresh(&f, &v, geom_point{150, 150});
    wxYield();
    EXPECT_EQ(100, frame->ScreenToClient(wxGetMousePosition()).x);
    frame->Destroy();
    frame.release();
}

TEST(CanvasBridge, StatusFieldsOneToThreeOnly)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "status");
    frame->CreateStatusBar(4);
    wxStatusBar* bar = frame->GetStatusBar();
    for (int i = 0; i < 4; i++)
        bar->SetStatusText("keep", i);
    status_text_set_field(frame, "zero", 0);
    status_text_set_field(frame, "four", 4);
    EXPECT_EQ("keep", bar->GetStatusText(0));
    status_text_set_field(frame, nullptr, 2);
    EXPECT_EQ("", bar->GetStatusText(2));
    status_text_set_field(frame, "Größe", 1);
    EXPECT_EQ(wxString::FromUTF8("Größe"), bar->GetStatusText(1));
    status_text_set(frame, "prompt");
    EXPECT_EQ("prompt", bar->GetStatusText(0));
    status_text_set_now(frame, nullptr);
    EXPECT_EQ("", bar->GetStatusText(0));
    frame->Destroy();
}

TEST(CanvasBridge, PrimitivesDrawInLogicalPixels)
{
    const rgb_color red{255, 0, 0}, black{0, 0, 0};
    // A mark of size 1.5 at physical (30, 30) and scale 1.5: a 20 x 20
    // square from logical (20, 20).
    wxImage mark = drawn(80, 80, [&](wxDC* dc) {
        dc_draw_mark(geom_point{30, 30}, 1.5, &red, false, false, dc, 1.5);
    });
    const wxRect box = ink(mark);
    EXPECT_NEAR(20, box.x, 1);
    EXPECT_NEAR(20, box.width, 1);
    EXPECT_TRUE(is(mark, 30, 30, 255, 0, 0));
    // The arrow of size 7.5 at scale 1: its 20 x 20 figures times 7.5, cut
    // to whole pixels. Both figures 3.6 are the double just below 3.6, so
    // the notch by the upper head is at y 26, not 27.
    const wxPoint arrow_vertices[11] = {{0, 0},     {0, 97},    {26, 72},  {78, 122}, {52, 150}, {150, 150},
                                        {150, 52}, {122, 78}, {72, 26}, {97, 0},   {0, 0}};
    wxImage arrow = drawn(170, 170, [&](wxDC* dc) {
        dc_draw_mark(geom_point{5, 5}, 7.5, &red, true, false, dc, 1);
    });
    wxImage expected = drawn(170, 170, [&](wxDC* dc) {
        dc->SetPen(*wxTRANSPARENT_PEN);
        dc->SetBrush(wxBrush(wxColour(255, 0, 0)));
        dc->DrawPolygon(11, arrow_vertices, 5, 5, wxODDEVEN_RULE);
    });
    int differing = 0;
    for (int y = 0; y < 170; y++)
        for (int x = 0; x < 170; x++)
            differing += !is(arrow, x, y, expected.GetRed(x, y), expected.GetGreen(x, y), expected.GetBlue(x, y));
    EXPECT_EQ(0, differing);
    // Translucent fills are alpha 85 whatever non-1 value asks for them.
    const geom_point square[4] = {{15, 15}, {90, 15}, {90, 90}, {15, 90}};
    for (int opaque : {0, 2}) {
        wxImage fill = drawn(80, 80, [&](wxDC* dc) {
            dc_fill_polygon(square, 4, &black, opaque, dc, 1.5);
        });
        SCOPED_TRACE(opaque);
        EXPECT_TRUE(is(fill, 30, 30, 170, 170, 170, 2));
    }
    wxImage solid = drawn(80, 80, [&](wxDC* dc) { dc_fill_polygon(square, 4, &black, 1, dc, 1.5); });
    EXPECT_TRUE(is(solid, 30, 30, 0, 0, 0));
    // A thin segment gets the light rim (where the outward rounding reaches
    // beyond the band); a wide one does not.
    wxImage thin = drawn(80, 80, [&](wxDC* dc) {
        dc_draw_thick_segment(geom_point{10, 40}, geom_point{70, 40}, &red, 4.4, dc, 1);
    });
    bool rim = false;
    for (int y = 30; y < 50; y++)
        rim = rim || is(thin, 40, y, 255, 85, 85);
    EXPECT_TRUE(rim);
    wxImage wide = drawn(80, 80, [&](wxDC* dc) {
        dc_draw_thick_segment(geom_point{10, 40}, geom_point{70, 40}, &red, 9, dc, 1);
    });
    for (int y = 30; y < 50; y++)
        EXPECT_FALSE(is(wide, 40, y, 255, 85, 85));
}

TEST(CanvasBridge, CaretAndLabelSizes)
{
    struct row {
        int size;
        double scale;
        int w, h;
    };
    const row rows[] = {{19, 1, 2, 19}, {35, 1, 3, 35}, {40, 2, 2, 20}};
    for (const row& c : rows) {
        SCOPED_TRACE(c.size);
        wxImage img = drawn(80, 80, [&](wxDC* dc) {
            draw_text_caret(geom_point{(int)(10 * c.scale), (int)(10 * c.scale)}, c.size, dc, c.scale);
        });
        const wxRect r = ink(img);
        EXPECT_EQ(c.w, r.width);
        EXPECT_EQ(c.h, r.height);
        EXPECT_EQ(10, r.x);
    }
    const rgb_color blue{0, 0, 255};
    int width = -1;
    wxImage none = drawn(80, 80, [&](wxDC* dc) {
        width = dc_draw_scaled_text("abc", 2, 0, geom_point{40, 40}, &blue, dc, 1);
    });
    EXPECT_EQ(2, width);
    EXPECT_TRUE(ink(none).IsEmpty());
    // Room 0 never moves the label; too little room moves it below.
    wxRect at, moved;
    drawn(200, 120, [&](wxDC* dc) { width = dc_draw_scaled_text("abc", 20, 0, {100, 40}, &blue, dc, 1); });
    wxImage a = drawn(200, 120, [&](wxDC* dc) { dc_draw_scaled_text("abc", 20, 0, {100, 40}, &blue, dc, 1); });
    wxImage b = drawn(200, 120, [&](wxDC* dc) { dc_draw_scaled_text("abc", 20, 10, {100, 40}, &blue, dc, 1); });
    at = ink(a);
    moved = ink(b);
    EXPECT_GT(width, 0);
    EXPECT_NEAR(40, at.y + at.height / 2, 3);
    EXPECT_GT(moved.y, at.y + 10);
}
