// The measurement layer of a fixture sheet drawn through the real text
// helpers: golden rasters a person checked, pixels worked by hand, the
// supersampling limit, filters and the grid.
#include "measure/engine/rasterize_layer.h"
#include "measure/engine/wx/rasterize_vectors.h"
#include "measure/model/legend_fit.h"
#include "tests/measure/engine/wx/layer_fixture.h"

#include "core/geom_fill.h"
#include "core/records/session_info.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/image.h>

namespace {

void need_png()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

rgb_color pixel(const std::vector<unsigned char>& rgb, int w, int x, int y)
{
    const unsigned char* p = &rgb[((size_t)y * w + x) * 3];
    return rgb_color{p[0], p[1], p[2]};
}

bool same(rgb_color a, rgb_color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

TEST(MeasurementLayer, SupersamplesUpToFiveMillionPixels)
{
    struct row {
        long long w, h;
        bool grid;
        bool super;
    };
    const row rows[] = {{2000, 2500, false, true},   {2000, 2501, false, false},
                        {30000, 20000, false, false}, {2000000000, 2000000000, false, false},
                        {400, 300, true, false},      {0, 300, false, false}};
    for (const row& c : rows) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(c.super, rasterize__use_super(c.w, c.h, c.grid));
    }
}

TEST(MeasurementLayer, GoldenFixtureSheet)
{
    need_png();
    MeasuringState state;
    layer_fill(state);
    const auto rgb = layer_render(state, layer_xform());
    EXPECT_LT(layer_golden_difference(rgb, LAYER_W, LAYER_H, "layer_fixture"), 0.004);
    // Worked by hand: the red group's tint inside the first square, white
    // in the second square's hole, the tint around it.
    EXPECT_TRUE(same(rgb_color{255, 170, 170}, pixel(rgb, LAYER_W, 50, 50)));
    EXPECT_TRUE(same(rgb_color{255, 255, 255}, pixel(rgb, LAYER_W, 130, 50)));
    EXPECT_TRUE(same(rgb_color{255, 170, 170}, pixel(rgb, LAYER_W, 105, 50)));
    // The rectangle's deduction rectangle is a hole too.
    EXPECT_TRUE(same(rgb_color{255, 255, 255}, pixel(rgb, LAYER_W, 50, 120)));
}

TEST(MeasurementLayer, GoldenTurnedAndZoomedOut)
{
    need_png();
    MeasuringState state;
    layer_fill(state);
    sheet_xform x = layer_xform(0.5);
    x.rotation = 1;
    const auto rgb = layer_render(state, x, LAYER_H / 2, LAYER_W / 2);
    EXPECT_LT(layer_golden_difference(rgb, LAYER_H / 2, LAYER_W / 2, "layer_turned_half"), 0.004);
}

TEST(MeasurementLayer, GoldenSelectionColours)
{
    need_png();
    MeasuringState state;
    layer_fill(state);
    vector* v = state.v();
    select_pair pairs[1] = {{0, 5}}; // the second square of the red polygon
    v->select_group_index = 0;
    v->select_pairs = pairs;
    v->select_count = 1;
    v->select_capacity = 1;
    const auto rgb = layer_render(state, layer_xform());
    v->select_pairs = nullptr;
    v->select_count = 0;
    EXPECT_LT(layer_golden_difference(rgb, LAYER_W, LAYER_H, "layer_selection"), 0.004);
    // Only the selection's group and kind are drawn: selected and other.
    EXPECT_TRUE(same(rgb_color{170, 243, 170}, pixel(rgb, LAYER_W, 105, 50)));
    EXPECT_TRUE(same(rgb_color{202, 211, 232}, pixel(rgb, LAYER_W, 50, 50)));
    EXPECT_TRUE(same(rgb_color{255, 255, 255}, pixel(rgb, LAYER_W, 200, 30))); // blue line gone
}

TEST(MeasurementLayer, GoldenGridWhileMeasuring)
{
    need_png();
    MeasuringState state;
    layer_fill(state);
    vector* v = state.v();
    v->measuring = 1;
    v->grid_shown = 1;
    v->grid_color = rgb_color{0, 180, 30};
    v->grid_h_spacing = 0.5; // 50 pixels at factor 1 and 100 DPI
    v->grid_v_spacing = 0.4;
    v->grid_width = 200;
    v->grid_height = 120;
    v->grid_origin = geom_point{150, 120};
    const auto rgb = layer_render(state, layer_xform());
    EXPECT_LT(layer_golden_difference(rgb, LAYER_W, LAYER_H, "layer_grid"), 0.004);
    // The handles' hit rectangles are recorded for the main view.
    EXPECT_EQ(130, v->grid_handles[0].x);
    EXPECT_EQ(24, v->grid_handles[0].width);
    EXPECT_EQ(346, v->grid_handles[1].x); // 150 + 200 - 4
    EXPECT_FALSE(v->grid_region.width == 0);
    // With the grid hidden only handle 0 is drawn.
    v->grid_shown = 0;
    memset(v->grid_handles, 0, sizeof v->grid_handles);
    layer_render(state, layer_xform());
    EXPECT_EQ(24, v->grid_handles[0].width);
    EXPECT_EQ(0, v->grid_handles[1].width);
}

TEST(MeasurementLayer, SupersamplingSmoothsEdgesOnlyUpToTheLimit)
{
    MeasuringState state;
    vector_saved* store = state.store();
    const int g = fixture_add_group(store, 1, LAYER_SHEET);
    layer_set_group(store, g, rgb_color{0, 0, 0}, "x");
    layer_add(store, g, MEASURE_TOOL_POLYGON, {{10, 10}, {1900, 400}, {10, 800}, END}, {}, {}, 0.1);
    auto colours = [&](int w, int h) {
        sheet_xform x = layer_xform();
        x.image_w = w;
        x.image_h = h;
        const auto rgb = layer_render(state, x, w, h);
        int odd = 0; // pixels that are none of white, tint, halo and line
        for (int y = 0; y < 820; y++)
            for (int xx = 0; xx < 1950; xx++) {
                const rgb_color c = pixel(rgb, w, xx, y);
                if (!(c.r == c.g && c.g == c.b && (c.r == 255 || c.r == 170 || c.r == 85 || c.r == 0)))
                    odd++;
            }
        return odd;
    };
    EXPECT_GT(colours(2000, 2500), 100); // averaged edge pixels
    EXPECT_EQ(0, colours(2000, 2501));
}

// The sheet view shares the sheet pixels with the layer's image when the
// layer says it draws nothing: it must say so only when it draws nothing.
TEST(MeasurementLayer, CompareModeAndMissingStoreDrawNothing)
{
    MeasuringState state;
    layer_fill(state);
    state.v()->compare_mode = 1;
    const auto a = layer_render(state, layer_xform());
    EXPECT_EQ(std::vector<unsigned char>(a.size(), 255), a);
    EXPECT_TRUE(rasterize__vectors_draw_nothing(state.v()));
    state.v()->compare_mode = 0;
    state.v()->current_phase = -1;
    const auto b = layer_render(state, layer_xform());
    EXPECT_EQ(std::vector<unsigned char>(b.size(), 255), b);
    EXPECT_TRUE(rasterize__vectors_draw_nothing(state.v()));
    EXPECT_TRUE(rasterize__vectors_draw_nothing(nullptr));
    state.v()->current_phase = 0;
    EXPECT_FALSE(rasterize__vectors_draw_nothing(state.v()));
    // Through the toolkit image.
    wxImage image(LAYER_W, LAYER_H);
    memset(image.GetData(), 255, (size_t)LAYER_W * LAYER_H * 3);
    sheet_xform x = layer_xform();
    rasterize__vectors(nullptr, LAYER_SHEET, &x, state.v(), false, &image, geom_point{0, 0});
    EXPECT_EQ(170, image.GetGreen(50, 50));
}

TEST(MeasurementLayer, ReviewOfOneGroupHidesTheOthersAndAnnotations)
{
    MeasuringState state;
    layer_fill(state);
    session_info s{};
    s.review_mode = 1;
    state.v()->current_group_index = 1; // blue
    std::vector<unsigned char> rgb((size_t)LAYER_W * LAYER_H * 3, 255);
    sheet_xform x = layer_xform();
    rasterize__vector_layer(&s, LAYER_SHEET, &x, state.v(), false, rgb.data(), LAYER_W, LAYER_H,
                            geom_point{0, 0});
    EXPECT_TRUE(same(rgb_color{255, 255, 255}, pixel(rgb, LAYER_W, 50, 50)));  // red gone
    EXPECT_TRUE(same(rgb_color{255, 255, 255}, pixel(rgb, LAYER_W, 310, 110))); // highlight gone
    bool blue = false; // the blue rectangle's top edge stays
    for (int y = 98; y <= 102; y++) {
        const rgb_color c = pixel(rgb, LAYER_W, 130, y);
        blue = blue || (c.b == 255 && c.r < 128);
    }
    EXPECT_TRUE(blue);
}

TEST(LegendFit, StartSizeFollowsTheSheetSize)
{
    struct row {
        int dpi;
        int expected;
    };
    // A 36 x 48 inch sheet with a legend box large enough for any size.
    const row rows[] = {{100, 42}, {98, 28}};
    for (const row& c : rows) {
        SCOPED_TRACE(c.dpi);
        MeasuringState state;
        vector_saved* store = state.store();
        fixture_add_scale(store, 1, c.dpi, 1);
        store->scales[0].w = 36 * c.dpi;
        store->scales[0].h = 48 * c.dpi;
        ASSERT_EQ(1, util_array_reserve(1, &store->legends, &store->legend_capacity));
        store->legends[store->legend_count++] = sheet_legend{1, 0, 8, 2000, 100, 4000, 4000};
        EXPECT_EQ(c.expected, legend__fit_font_size(store, 1));
        // A box too small even for size 3 gives 2.
        store->legends[0].width = 10;
        EXPECT_EQ(2, legend__fit_font_size(store, 1));
    }
}

TEST(MeasurementLayer, ScreenshotOfAPolygonInProgress)
{
    need_png();
    MeasuringState state;
    layer_fill(state);
    vector_saved* store = state.store();
    const int n = layer_add(store, 1, MEASURE_TOOL_POLYGON, {{250, 150}, {300, 160}, {320, 230}});
    store->measurements[n].open_shape_points = 3;
    store->in_progress = n;
    const auto rgb = layer_render(state, layer_xform());
    const wxString dir = wxString::FromUTF8(KD_BUILD_DIR) + "/screenshots";
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(layer_image(rgb, LAYER_W, LAYER_H).SaveFile(dir + "/layer_polygon_in_progress.png",
                                                            wxBITMAP_TYPE_PNG));
}

TEST(MeasurementLayer, TemporaryMeasurementsAloneWithTheCross)
{
    MeasuringState state;
    layer_fill(state);
    vector* v = state.v();
    geom_point pts[1] = {{60, 200}};
    measure tmp{};
    tmp.tool = MEASURE_TOOL_COUNT;
    tmp.points = pts;
    tmp.point_count = 1;
    tmp.symbol_size = 40;
    tmp.line_thickness = 2;
    tmp.color = rgb_color{0, 0, 255};
    v->tmp_measure_mode = 1;
    v->tmp_measures = &tmp;
    v->tmp_count = 1;
    const auto rgb = layer_render(state, layer_xform());
    v->tmp_measures = nullptr;
    v->tmp_count = 0;
    // The cross's centre is in the temporary colour; the store's shapes,
    // annotations and legend are not drawn.
    EXPECT_TRUE(same(rgb_color{0, 0, 255}, pixel(rgb, LAYER_W, 60, 200)));
    EXPECT_TRUE(same(rgb_color{255, 255, 255}, pixel(rgb, LAYER_W, 50, 50)));
    EXPECT_TRUE(same(rgb_color{255, 255, 255}, pixel(rgb, LAYER_W, 310, 110)));
}

TEST(MeasurementLayer, ReviewHighlightFramesTheGroupAndHistoryHidesLaterRecords)
{
    MeasuringState state;
    layer_fill(state);
    session_info s{};
    s.review_mode = 1;
    s.review_highlight = 1;
    state.v()->current_group_index = 0; // red
    std::vector<unsigned char> rgb((size_t)LAYER_W * LAYER_H * 3, 255);
    sheet_xform x = layer_xform();
    rasterize__vector_layer(&s, LAYER_SHEET, &x, state.v(), false, rgb.data(), LAYER_W, LAYER_H,
                            geom_point{0, 0});
    int navy = 0;
    for (size_t i = 0; i < (size_t)LAYER_W * LAYER_H; i++)
        navy += rgb[i * 3] == 0 && rgb[i * 3 + 1] == 0 && rgb[i * 3 + 2] == 128;
    EXPECT_GT(navy, 100);
    // At a history time before the highlight circle was made it is not drawn.
    vector_saved* store = state.store();
    for (int i = 0; i < store->annotation_count; i++)
        store->annotations[i].when = 100;
    store->annotations[3].when = 300; // the highlight circle
    state.v()->history_time = 200;
    const auto past = layer_render(state, layer_xform());
    EXPECT_TRUE(same(rgb_color{255, 255, 255}, pixel(past, LAYER_W, 310, 110)));
    state.v()->history_time = 0;
    const auto now = layer_render(state, layer_xform());
    EXPECT_FALSE(same(rgb_color{255, 255, 255}, pixel(now, LAYER_W, 310, 110)));
}

namespace {

// Pixels of the raster inside [x0, x1) x [y0, y1) for which `match` holds.
template <typename Match>
int count_in(const std::vector<unsigned char>& rgb, int x0, int y0, int x1, int y1, Match match)
{
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            n += match(pixel(rgb, LAYER_W, x, y));
    return n;
}

bool not_white(rgb_color c)
{
    return !same(c, rgb_color{255, 255, 255});
}

bool navy(rgb_color c)
{
    return same(c, rgb_color{0, 0, 128});
}

// The fixture's cloud outline (200, 0, 0) and its neighbours.
bool cloud_red(rgb_color c)
{
    return c.r > 150 && c.g < 80 && c.b < 80;
}

// The mean position of the navy frame pixels; (-1, -1) when there are none.
geom_point navy_centre(const std::vector<unsigned char>& rgb)
{
    long long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < LAYER_H; y++)
        for (int x = 0; x < LAYER_W; x++)
            if (navy(pixel(rgb, LAYER_W, x, y)))
                sx += x, sy += y, n++;
    return n ? geom_point{(int)(sx / n), (int)(sy / n)} : geom_point{-1, -1};
}

} // namespace

// While shapes are selected only the selection's group is drawn, and of it
// only the measurements of the first selected one's kind.
TEST(MeasurementLayer, TheSelectionDrawsOnlyItsGroupsKindOfMeasurement)
{
    MeasuringState state;
    layer_fill(state);
    vector_saved* store = state.store();
    const int line = layer_add(store, 0, MEASURE_TOOL_LINE, {{30, 260}, {150, 260}, END}, {}, {}, 4);
    vector* v = state.v();
    auto line_pixels = [](const std::vector<unsigned char>& rgb) {
        return count_in(rgb, 40, 250, 140, 270, not_white);
    };
    EXPECT_GT(line_pixels(layer_render(state, layer_xform())), 100);
    select_pair pairs[1] = {{0, 5}}; // an area of the red group
    v->select_group_index = 0;
    v->select_pairs = pairs;
    v->select_count = v->select_capacity = 1;
    const auto areas = layer_render(state, layer_xform());
    EXPECT_EQ(0, line_pixels(areas));
    EXPECT_TRUE(not_white(pixel(areas, LAYER_W, 50, 50)));
    pairs[0] = select_pair{line, 0}; // the red group's line
    const auto lines = layer_render(state, layer_xform());
    v->select_pairs = nullptr;
    v->select_count = 0;
    EXPECT_GT(line_pixels(lines), 100);
    EXPECT_FALSE(not_white(pixel(lines, LAYER_W, 50, 50))); // the red polygon
    EXPECT_FALSE(not_white(pixel(lines, LAYER_W, 30, 135))); // the red rectangle
}

// Hidden records are left out, and "show hidden" draws those alone: the
// last revision of a record with a non-zero `hidden`.
TEST(MeasurementLayer, ShowHiddenDrawsOnlyTheLastRevisionsOfHiddenRecords)
{
    MeasuringState state;
    layer_fill(state);
    saved_annot& circle = state.store()->annotations[3]; // the highlight circle at (310, 110)
    vector* v = state.v();
    auto cloud = [](const std::vector<unsigned char>& rgb) { return count_in(rgb, 260, 10, 390, 80, cloud_red); };
    const struct {
        const char* name;
        int hidden;
        unsigned char last;
        unsigned char show_hidden;
        bool circle_drawn, cloud_drawn;
    } cases[] = {
        {"nothing hidden", 0, 1, 0, true, true},
        {"the circle hidden", 1, 1, 0, false, true},
        {"showing the hidden", 1, 1, 1, true, false},
        {"showing the hidden, an earlier revision", 1, 0, 1, false, false},
        {"showing the hidden, none hidden", 0, 1, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        circle.hidden = c.hidden;
        circle.last = c.last;
        v->show_hidden = c.show_hidden;
        const auto rgb = layer_render(state, layer_xform());
        EXPECT_EQ(c.circle_drawn, not_white(pixel(rgb, LAYER_W, 310, 110)));
        EXPECT_EQ(c.cloud_drawn, cloud(rgb) > 20);
    }
    v->show_hidden = 0;
}

// At a history time with the history highlight, the records made at that
// time are framed, and so are the records hidden at that time, which are
// not drawn themselves.
TEST(MeasurementLayer, TheHistoryHighlightFramesWhatChangedAtThatTime)
{
    MeasuringState state;
    layer_fill(state);
    vector_saved* store = state.store();
    for (int i = 0; i < store->annotation_count; i++)
        store->annotations[i].when = 100;
    saved_annot& cloud = store->annotations[2];
    // Moved clear of the highlight circle, which would tint its frame.
    layer_points(cloud, {{190, 40}, {250, 80}});
    saved_annot& circle = store->annotations[3];
    vector* v = state.v();
    v->history_time = 200;
    v->history_highlight = 1;

    circle.when = 200; // made then: drawn and framed
    auto rgb = layer_render(state, layer_xform());
    EXPECT_TRUE(not_white(pixel(rgb, LAYER_W, 310, 110)));
    geom_point centre = navy_centre(rgb);
    EXPECT_NEAR(310, centre.x, 6);
    EXPECT_NEAR(110, centre.y, 6);

    circle.when = 100;
    cloud.when_hid = 200; // hidden then: its frame only
    cloud.hidden = 1;
    rgb = layer_render(state, layer_xform());
    EXPECT_EQ(0, count_in(rgb, 180, 30, 260, 90, cloud_red));
    centre = navy_centre(rgb);
    EXPECT_NEAR(220, centre.x, 6);
    EXPECT_NEAR(60, centre.y, 6);

    v->history_highlight = 0; // no frames without the highlight
    rgb = layer_render(state, layer_xform());
    EXPECT_EQ(-1, navy_centre(rgb).x);
    v->history_time = 0;
}

// The highlight frame: the rectangle grown by 15 / zoom sheet pixels,
// its sides drawn 10 / zoom sheet pixels thick in navy; so at any zoom
// out 15 and 10 raster pixels.
TEST(MeasurementLayer, TheHighlightFrameIsGrownAndThickByTheZoom)
{
    const struct {
        double zoom;
        geom_rect rect; // sheet pixels: height, width, x, y
    } cases[] = {{1, {100, 200, 100, 100}}, {0.5, {200, 400, 200, 200}}, {0.25, {400, 800, 400, 400}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        sheet_xform x = layer_xform(c.zoom);
        fill_set* set = geom_fill_create(&x, LAYER_W, geom_point{0, 0});
        ASSERT_NE(nullptr, set);
        rasterize__outline_rect(c.rect, set);
        std::vector<unsigned char> rgb((size_t)LAYER_W * LAYER_H * 3, 255);
        fill_row* row = geom_fill_row_create(LAYER_W);
        for (int y = 0; y < LAYER_H; y++) {
            geom_fill_row_crossings(set, y, row);
            geom_fill_row_paint(row, rgb.data() + (size_t)y * LAYER_W * 3, false);
        }
        geom_fill_row_destroy(row);
        geom_fill_destroy(set);
        // In raster pixels the frame's sides run along x 85 and 315, y 85
        // and 215, each from 80 to 90 (and 310 to 320, 210 to 220).
        for (geom_point p : {geom_point{200, 85}, geom_point{200, 82}, geom_point{200, 88}, geom_point{85, 150},
                             geom_point{315, 150}, geom_point{200, 215}, geom_point{100, 85}, geom_point{300, 215}})
            EXPECT_TRUE(navy(pixel(rgb, LAYER_W, p.x, p.y))) << p.x << "," << p.y;
        for (geom_point p : {geom_point{200, 77}, geom_point{200, 93}, geom_point{200, 150}, geom_point{100, 100},
                             geom_point{322, 150}, geom_point{200, 223}})
            EXPECT_FALSE(navy(pixel(rgb, LAYER_W, p.x, p.y))) << p.x << "," << p.y;
    }
}

TEST(MeasurementLayer, WindowsOfTheSheetDrawTheSameWithoutTheStoredBoxes)
{
    // Measurements wholly outside the window are passed over by their
    // stored boxes before they are read; the layer must come out as when
    // every measurement is read and tested (no box matching its points).
    MeasuringState state;
    layer_fill(state);
    struct window {
        double zoom;
        int rotation;
        geom_point offset;
        int w, h;
    } windows[] = {{2, 0, {-60, -40}, 180, 140}, {1.5, 1, {-150, -100}, 120, 200},
                   {3, 2, {-250, -180}, 150, 100}, {0.7, 3, {0, 0}, 260, 300},
                   {4, 0, {-190, -110}, 160, 160}};
    auto render = [&](const window& c) {
        sheet_xform x = layer_xform(c.zoom);
        x.rotation = c.rotation;
        std::vector<unsigned char> rgb((size_t)c.w * c.h * 3, 255);
        rasterize__vector_layer(nullptr, LAYER_SHEET, &x, state.v(), false, rgb.data(), c.w, c.h,
                                c.offset);
        return rgb;
    };
    std::vector<std::vector<unsigned char>> culled;
    for (const window& c : windows)
        culled.push_back(render(c));
    vector_saved* store = state.store();
    for (int i = 0; i < store->measure_count; i++)
        store->measurements[i].box_points = nullptr;
    for (size_t k = 0; k < culled.size(); k++) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(culled[k] == render(windows[k]));
    }
}

namespace {

// Thousands of small areas and lines without texts: a busy sheet whose
// layer is gathered in parts on the pool and painted straight over the
// sheet's rows.
void fill_busy(MeasuringState& state)
{
    vector_saved* store = state.store();
    fixture_add_scale(store, LAYER_SHEET, 100, 1);
    const int red = fixture_add_group(store, 1, LAYER_SHEET);
    layer_set_group(store, red, rgb_color{255, 0, 0}, "Slab");
    const int blue = fixture_add_group(store, 2, LAYER_SHEET);
    layer_set_group(store, blue, rgb_color{0, 0, 255}, "Walls");
    for (int i = 0; i < 2500; i++) {
        const int x = (i * 37) % (LAYER_W - 40), y = (i * 53) % (LAYER_H - 40);
        if (i % 2)
            layer_add(store, red, MEASURE_TOOL_POLYGON, {{x, y}, {x + 30, y + 5}, {x + 12, y + 35}, END});
        else
            layer_add(store, blue, MEASURE_TOOL_LINE, {{x, y + 20}, {x + 35, y}, END}, {}, {}, 1);
    }
}

// Sheet pixels of the layer's size with a pattern the tints multiply.
std::vector<unsigned char> patterned_sheet()
{
    std::vector<unsigned char> pattern((size_t)LAYER_W * LAYER_H * 3);
    for (size_t i = 0; i < pattern.size(); i++)
        pattern[i] = (unsigned char)(100 + (i * 29) % 156);
    return pattern;
}

} // namespace

TEST(MeasurementLayer, LaidOverTheSheetTheFrameIsTheLayerDrawnInPlaceAndTheSheetStays)
{
    // Each way the layer may draw over a sheet kept apart: with texts to
    // follow the shapes (the fixture's legend and annotations) it draws
    // into a whole copy; a store without texts takes the sheet's rows band
    // by band as it paints them, gathered in parts once it is busy; while
    // measuring, through the kept memory. The frame must be what drawing
    // into the sheet itself gives, and the sheet must stay as it was.
    MeasuringState with_texts;
    layer_fill(with_texts);
    MeasuringState busy;
    fill_busy(busy);
    const std::vector<unsigned char> pattern = patterned_sheet();
    struct way {
        const char* name;
        MeasuringState* state;
        int shapes; // 0: the first 40 measurements only
        bool measuring;
    } ways[] = {{"texts", &with_texts, 1, false},
                {"rows", &busy, 0, false},
                {"busy rows", &busy, 1, false},
                {"memory", &busy, 1, true}};
    for (const way& c : ways) {
        SCOPED_TRACE(c.name);
        vector_saved* s = c.state->store();
        const int all = s->measure_count;
        if (!c.shapes)
            s->measure_count = 40;
        c.state->v()->measuring = c.measuring;
        const sheet_xform x = layer_xform();
        const wxImage sheet = layer_image(pattern, LAYER_W, LAYER_H);
        wxImage in_place = sheet.Copy();
        rasterize__vectors(nullptr, LAYER_SHEET, &x, c.state->v(), false, &in_place, geom_point{0, 0});
        for (int again = 0; again < 2; again++) {
            const wxImage frame = rasterize__vectors_over(nullptr, LAYER_SHEET, &x, c.state->v(), false,
                                                          sheet, geom_point{0, 0});
            ASSERT_TRUE(frame.IsOk());
            EXPECT_NE(sheet.GetData(), frame.GetData());
            EXPECT_EQ(0, memcmp(in_place.GetData(), frame.GetData(), pattern.size())) << "painting " << again;
            EXPECT_EQ(0, memcmp(pattern.data(), sheet.GetData(), pattern.size())) << "painting " << again;
        }
        EXPECT_NE(0, memcmp(pattern.data(), in_place.GetData(), pattern.size()));
        s->measure_count = all;
        c.state->v()->measuring = 0;
    }
}

TEST(MeasurementLayer, BegunBeforeItsSheetIsMadeTheFrameIsTheSame)
{
    // Begun before the sheet is made, a busy sheet's measurements are
    // gathered on the pool meanwhile: the frame is the one laid over the
    // sheet at once, the sheet stays as it was, and so again on the next
    // painting. A sheet of another size than expected is painted anew; no
    // sheet made, no frame.
    MeasuringState busy;
    fill_busy(busy);
    const sheet_xform x = layer_xform();
    const wxImage sheet = layer_image(patterned_sheet(), LAYER_W, LAYER_H);
    const wxImage at_once =
        rasterize__vectors_over(nullptr, LAYER_SHEET, &x, busy.v(), false, sheet, geom_point{0, 0});
    ASSERT_TRUE(at_once.IsOk());
    const size_t bytes = (size_t)LAYER_W * LAYER_H * 3;
    struct expected {
        int w, h;
    } sizes[] = {{LAYER_W, LAYER_H}, {LAYER_W, LAYER_H}, {LAYER_H, LAYER_W}};
    for (const expected& e : sizes) {
        SCOPED_TRACE(testing::Message() << e.w << " x " << e.h << " expected");
        vector_layer_begun* begun =
            rasterize__vectors_begin(nullptr, LAYER_SHEET, &x, busy.v(), false, e.w, e.h, geom_point{0, 0});
        ASSERT_NE(nullptr, begun);
        const wxImage frame = rasterize__vectors_end(begun, sheet);
        ASSERT_TRUE(frame.IsOk());
        EXPECT_EQ(0, memcmp(at_once.GetData(), frame.GetData(), bytes));
        EXPECT_EQ(0, memcmp(patterned_sheet().data(), sheet.GetData(), bytes));
    }
    vector_layer_begun* begun =
        rasterize__vectors_begin(nullptr, LAYER_SHEET, &x, busy.v(), false, LAYER_W, LAYER_H, geom_point{0, 0});
    ASSERT_NE(nullptr, begun);
    EXPECT_FALSE(rasterize__vectors_end(begun, wxImage()).IsOk());
}
