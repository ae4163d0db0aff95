// The alignment grid and the ruler on real toolkit parts: the ruler drawn
// through the real canvas primitives into a bitmap, the grid handles of a
// real layer render hit-tested, and one picture of each for a person to
// look at under build/screenshots/.
#include "measure/engine/vector_grid.h"
#include "measure/engine/vector_ruler.h"
#include "tests/measure/engine/engine_fixture.h"
#include "tests/measure/engine/wx/layer_fixture.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <climits>
#include <string>
#include <vector>

namespace {

enum { RULER_W = 600, RULER_H = 400 };

// The ruler of `e` at (300, 200), drawn on a grey bitmap.
wxImage draw_ruler(Engine& e, double angle, int size = 22)
{
    frame_info* f = e.f();
    f->ruler_shown = 1;
    f->ruler_size = size;
    f->ruler_point_x = 300;
    f->ruler_point_y = 200;
    f->ruler_anchor_x = f->ruler_anchor_y = -1;
    wxBitmap bitmap(RULER_W, RULER_H, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(128, 128, 128)));
        dc.Clear();
        vector_ruler__draw(f, Engine::SHEET, &e.w()->xform, geom_point{0, 0}, e.v(), RULER_W, RULER_H,
                           angle, &dc, 1);
    }
    return bitmap.ConvertToImage();
}

bool is(const wxImage& image, int x, int y, int r, int g, int b)
{
    return image.GetRed(x, y) == r && image.GetGreen(x, y) == g && image.GetBlue(x, y) == b;
}

void save(const wxImage& image, const char* name)
{
    const std::string folder = std::string(KD_BUILD_DIR) + "/screenshots";
    wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(folder + "/" + name), wxBITMAP_TYPE_PNG));
}

} // namespace

TEST(RulerDrawing, BlackBandsWithWhiteTicks)
{
    wxInitAllImageHandlers();
    Engine e;
    e.f()->ruler_label_room = 1;
    const wxImage image = draw_ruler(e, 0);
    // The vertical band lies left of x 300 above and below the crossing,
    // the horizontal band below y 200 left and right of it.
    int black = 0, white = 0;
    for (int y = 20; y < 180; y++) {
        black += is(image, 292, y, 0, 0, 0);
        white += is(image, 292, y, 255, 255, 255);
    }
    EXPECT_GT(black, 80);
    EXPECT_GT(white, 2); // ticks cross the band
    int below_black = 0;
    for (int x = 320; x < 580; x++) below_black += is(image, x, 205, 0, 0, 0) || is(image, x, 205, 255, 255, 255);
    EXPECT_GT(below_black, 200); // labels in the band are smoothed
    EXPECT_TRUE(is(image, 320, 150, 128, 128, 128)); // right of the band, above the crossing
    EXPECT_TRUE(is(image, 250, 150, 128, 128, 128)); // left of the band
    EXPECT_TRUE(is(image, 320, 260, 128, 128, 128)); // below the horizontal band
    // The labels were measured: the label room grew for the next paint.
    EXPECT_GT(e.f()->ruler_label_room, 6);
    const int room = e.f()->ruler_label_room;
    draw_ruler(e, 0);
    EXPECT_EQ(room, e.f()->ruler_label_room);
}

TEST(RulerDrawing, NothingOutsideTheImageAndNoHangOnAHugeBand)
{
    Engine e;
    e.f()->ruler_label_room = 1;
    e.f()->ruler_point_x = 0; // on the image's left edge: the left arm has no length
    frame_info* f = e.f();
    f->ruler_shown = 1;
    f->ruler_size = 22;
    f->ruler_point_y = 200;
    f->ruler_anchor_x = f->ruler_anchor_y = -1;
    wxBitmap bitmap(RULER_W, RULER_H, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        vector_ruler__draw(f, Engine::SHEET, &e.w()->xform, geom_point{0, 0}, e.v(), RULER_W, RULER_H, 0,
                           &dc, 1);
    }
    const wxImage image = bitmap.ConvertToImage();
    for (int y = 0; y < RULER_H; y += 7)
        for (int x = 0; x < RULER_W; x += 7) ASSERT_TRUE(is(image, x, y, 255, 255, 255));
    // A band size no font reaches: the font search stops.
    draw_ruler(e, 0, INT_MAX);
}

TEST(GridHandles, RectanglesOfARealRenderAreHit)
{
    MeasuringState state;
    layer_fill(state);
    vector* v = state.v();
    v->measuring = 1;
    v->grid_shown = 1;
    v->grid_color = rgb_color{0, 180, 30};
    v->grid_h_spacing = v->grid_v_spacing = 0.5;
    v->grid_width = 200;
    v->grid_height = 120;
    v->grid_origin = geom_point{100, 80};
    v->grid_angle = 0.3;
    layer_render(state, layer_xform());
    view w{};
    w.xform = layer_xform();
    const int modes[] = {0, 1, 2, 3, 4, 5, 3};
    for (int n = 0; n < VECTOR_GRID_HANDLES; n++) {
        SCOPED_TRACE(n);
        const geom_rect& r = v->grid_handles[n];
        ASSERT_EQ(24, r.width);
        const geom_point centre = {r.x + r.width / 2, r.y + r.height / 2};
        v->grid_drag_mode = -1;
        EXPECT_TRUE(vector_grid__handle_hit(nullptr, nullptr, &w, v, false, false, centre, false));
        EXPECT_EQ(modes[n], v->grid_drag_mode);
    }
    // Handle 1 of the turned grid lies down and to the right of the origin.
    EXPECT_GT(v->grid_handles[1].y, v->grid_handles[0].y + 30);
}

// The marks sit on the grid's nodes inside its width and height, where
// counting puts its points: a cross on every line crossing but the origin,
// and on a chained grid square dots every chain spacing between them. The
// grid: origin (100, 60), columns 50 and rows 40 pixels, 200 x 120, so its
// nodes run x 100 .. 250 and y 60 .. 140.
TEST(GridMarks, CrossesOnTheNodesAndChainDotsBetweenThem)
{
    const struct {
        const char* name;
        double chain;                   // units; 0.1 is 10 pixels
        std::vector<geom_point> marked; // in the grid colour
        std::vector<geom_point> clear;  // white
    } cases[] = {
        {"lattice", 0, {{150, 100}, {155, 100}, {150, 105}, {250, 140}, {100, 140}},
         {{160, 100}, {300, 100}, {150, 180}, {125, 100}, {150, 80}}},
        {"chained", 0.1, {{150, 100}, {160, 100}, {190, 100}, {150, 110}, {150, 130}, {250, 140}, {120, 60}},
         {{165, 100}, {155, 105}, {300, 100}, {150, 180}, {155, 145}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeasuringState state;
        fixture_add_scale(state.store(), LAYER_SHEET, 100, 1);
        vector* v = state.v();
        v->measuring = 1;
        v->grid_shown = 1;
        v->grid_color = rgb_color{0, 180, 30};
        v->grid_h_spacing = 0.5;
        v->grid_v_spacing = 0.4;
        v->grid_chain = c.chain;
        v->grid_width = 200;
        v->grid_height = 120;
        v->grid_origin = geom_point{100, 60};
        const wxImage image = layer_image(layer_render(state, layer_xform()), LAYER_W, LAYER_H);
        for (geom_point p : c.marked)
            EXPECT_TRUE(is(image, p.x, p.y, 0, 180, 30)) << p.x << "," << p.y;
        for (geom_point p : c.clear)
            EXPECT_TRUE(is(image, p.x, p.y, 255, 255, 255)) << p.x << "," << p.y;
    }
}

TEST(GridAndRulerPictures, TurnedChainedGridAndTurnedRuler)
{
    wxInitAllImageHandlers();
    MeasuringState state;
    layer_fill(state);
    vector* v = state.v();
    v->measuring = 1;
    v->grid_shown = 1;
    v->grid_color = rgb_color{0, 180, 30};
    v->grid_h_spacing = 0.4;
    v->grid_v_spacing = 0.3;
    v->grid_chain = 0.1;
    v->grid_width = 200;
    v->grid_height = 130;
    v->grid_origin = geom_point{90, 60};
    v->grid_angle = 0.35;
    const auto rgb = layer_render(state, layer_xform());
    const wxImage grid = layer_image(rgb, LAYER_W, LAYER_H);
    save(grid, "grid_turned_chained.png");
    // Some grid colour made it onto the sheet beside the handles.
    int green = 0;
    for (int y = 0; y < LAYER_H; y++)
        for (int x = 0; x < LAYER_W; x++) green += is(grid, x, y, 0, 180, 30);
    EXPECT_GT(green, 500);

    Engine e;
    e.f()->ruler_label_room = 1;
    draw_ruler(e, 0.3); // the first paint measures the labels
    const wxImage ruler = draw_ruler(e, 0.3);
    save(ruler, "ruler_turned.png");
    // The turned vertical band leans: above the crossing it lies right of
    // where the straight band would be.
    int black_right = 0;
    for (int x = 300; x < 360; x++) black_right += is(ruler, x, 60, 0, 0, 0);
    EXPECT_GT(black_right, 10);
}
