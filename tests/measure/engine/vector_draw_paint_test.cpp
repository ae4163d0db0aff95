// The live overlay painter through a recording drawing context: the
// primitives it calls, in order, with their points and colours.
#include "core/bridge_text_extent.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/vector_draw.h"
#include "tests/measure/model/measuring_state_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct drawn {
    std::string what;            // "segment", "fill", "mark", "text", "caret"
    std::vector<geom_point> points;
    rgb_color color;
    double width;
    int room = 0; // texts: the length the primitive may move the label by
};

std::vector<drawn>& calls()
{
    static std::vector<drawn> list;
    return list;
}

} // namespace

// Recording primitives of the canvas bridge.
void dc_draw_thick_segment(geom_point a, geom_point b, const rgb_color* color, double width, void*,
                           double)
{
    calls().push_back({"segment", {a, b}, *color, width});
}
void dc_fill_polygon(const geom_point* points, int count, const rgb_color* color, int opaque, void*,
                     double)
{
    calls().push_back({"fill", std::vector<geom_point>(points, points + count), *color, (double)opaque});
}
void dc_draw_mark(geom_point p, double size, const rgb_color* color, bool, bool, void*, double)
{
    calls().push_back({"mark", {p}, *color, size});
}
int dc_draw_scaled_text(const char*, int size, int room, geom_point p, const rgb_color* color,
                        void*, double)
{
    calls().push_back({"text", {p}, *color, (double)size, room});
    return 40;
}
void dc_draw_segment(geom_point a, geom_point b, double width, const rgb_color* color, void*, double)
{
    calls().push_back({"band", {a, b}, *color, width});
}
void draw_text_caret(geom_point p, int size, void*, double)
{
    calls().push_back({"caret", {p}, rgb_color{0, 0, 0}, (double)size});
}

namespace {

struct Overlay : testing::Test {
    MeasuringState state;
    sheet_xform x{};
    vector* v = state.v();
    int group = -1;

    void SetUp() override
    {
        calls().clear();
        x.image_w = 1000;
        x.image_h = 800;
        x.dpi = 100;
        x.zoom = 1;
        group = fixture_add_group(state.store(), 1, 1);
        state.store()->groups[group].color = rgb_color{200, 0, 0};
        v->current_group_index = group;
        v->tmp_color = rgb_color{0, 0, 255};
        v->anchor = v->rubber_end = geom_point{-1, -1};
    }
    void run() { vector_draw__paint(nullptr, 1, &x, geom_point{0, 0}, v, 640, 480, 0, nullptr, 1); }
    std::vector<std::string> kinds() const
    {
        std::vector<std::string> out;
        for (const drawn& d : calls())
            out.push_back(d.what);
        return out;
    }
};

} // namespace

TEST_F(Overlay, PolygonBandThenWarningThenDeductInOrder)
{
    v->measuring = 1;
    v->tool = MEASURE_TOOL_POLYGON;
    v->anchor = geom_point{10, 10};
    v->rubber_end = geom_point{60, 10};
    v->warn_radius = 6;
    v->deduct_mode = 1;
    v->deduct_points[0] = geom_point{100, 100};
    v->deduct_points[1] = geom_point{150, 100};
    v->deduct_points[2] = geom_point{150, 150};
    v->deduct_point_count = 3;
    v->count_pointer = geom_point{5, 5};
    v->width_preview = geom_point{-1, -1};
    run();
    ASSERT_EQ(5u, calls().size());
    EXPECT_EQ(std::vector<std::string>(5, "segment"), kinds());
    EXPECT_EQ(10, calls()[0].points[0].x); // the band p1 -> p2 in the group colour
    EXPECT_EQ(60, calls()[0].points[1].x);
    EXPECT_EQ(200, calls()[0].color.r);
    EXPECT_DOUBLE_EQ(1.5, calls()[0].width);
    EXPECT_EQ(255, calls()[1].color.r); // the red not-allowed cross at p2
    EXPECT_DOUBLE_EQ(3, calls()[1].width);
    EXPECT_EQ(100, calls()[3].points[0].x); // the open deduct polygon
    EXPECT_EQ(200, calls()[3].color.r);
    EXPECT_EQ(150, calls()[4].points[1].y);
}

TEST_F(Overlay, NothingWhenNoModeAndNoGroups)
{
    MeasuringState empty;
    empty.v()->anchor = empty.v()->rubber_end = geom_point{-1, -1};
    vector_draw__paint(nullptr, 1, &x, geom_point{0, 0}, empty.v(), 640, 480, 0, nullptr, 1);
    EXPECT_TRUE(calls().empty());
    // The grid handle under the pointer stops everything, the touch mark
    // included when the pointers agree in y.
    v->measuring = 1;
    v->grid_hover = 1;
    v->anchor = geom_point{1, 1};
    v->rubber_end = geom_point{50, 50};
    run();
    EXPECT_TRUE(calls().empty());
    // In touch mode the mark comes first: a white plus and a black one.
    v->pointer = geom_point{100, 80};
    v->pointer_raw = geom_point{100, 120};
    run();
    ASSERT_EQ(2u, calls().size());
    EXPECT_EQ("fill", calls()[0].what);
    EXPECT_EQ(13u, calls()[0].points.size());
    EXPECT_EQ(255, calls()[0].color.r);
    EXPECT_EQ(80, v->touch_mark.y);
}

TEST_F(Overlay, DashedSegmentLengths)
{
    const rgb_color c{0, 0, 0};
    struct row {
        int length;
        std::vector<std::pair<int, int>> dashes;
    };
    const row rows[] = {{0, {}}, {7, {{0, 6}}}, {13, {{0, 6}, {12, 13}}}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.length);
        calls().clear();
        vector_draw__dashed_segment(geom_point{0, 0}, geom_point{r.length, 0}, &c, 1, nullptr, 1);
        ASSERT_EQ(r.dashes.size(), calls().size());
        for (size_t i = 0; i < r.dashes.size(); i++) {
            EXPECT_EQ(r.dashes[i].first, calls()[i].points[0].x);
            EXPECT_EQ(r.dashes[i].second, calls()[i].points[1].x);
        }
    }
}

TEST_F(Overlay, WidthCrossAtNinePixelsOnlyTurnsTheColourBlack)
{
    fixture_add_scale(state.store(), 1, 100, 1);
    v->measuring = 1;
    v->tool = MEASURE_TOOL_LINE;
    state.store()->groups[group].line_width = 0.09; // 9 pixels at 100 DPI, factor 1, zoom 1
    v->width_preview = geom_point{200, 200};
    v->anchor = geom_point{10, 10};
    v->rubber_end = geom_point{60, 10};
    // A copy ghost after the cross shows the colour of the rest of the paint.
    geom_point ghost[2] = {{0, 0}, {30, 0}};
    v->copy_mode = 1;
    v->copy_entry_count = 1;
    v->copy_entries[0].tool = MEASURE_TOOL_LINE;
    v->copy_entries[0].points = ghost;
    v->copy_entries[0].point_count = 2;
    v->ghost_point = geom_point{300, 300};
    v->place_allowed = 1;
    run();
    ASSERT_EQ(2u, calls().size()); // the band and the ghost: no cross
    EXPECT_EQ(200, calls()[0].color.r);
    EXPECT_EQ(0, calls()[1].color.r);
    EXPECT_EQ(300, calls()[1].points[0].x);
    calls().clear();
    state.store()->groups[group].line_width = 0.2; // 20 pixels: the cross
    run();
    EXPECT_GT(calls().size(), 4u);
    v->copy_entries[0].points = nullptr;
    v->copy_entry_count = 0;
}

TEST_F(Overlay, DimensionHeadsAtBothEndsLineHeadWhileNothingStored)
{
    v->annot_mode = 1;
    v->annot.type = ANNOT_DIM;
    v->annot.font = 10;
    v->annot.color = rgb_color{0, 128, 0};
    v->anchor = geom_point{10, 10};
    v->rubber_end = geom_point{200, 10};
    v->count_pointer = geom_point{0, 0};
    run();
    int heads = 0;
    for (const drawn& d : calls())
        heads += d.what == "fill" && d.points.size() == 3;
    EXPECT_EQ(2, heads);
    EXPECT_EQ("text", calls().back().what);
    EXPECT_EQ(105, calls().back().points[0].x); // the midpoint
    EXPECT_EQ(40, v->annot.size);
    for (int stored : {0, 2}) {
        SCOPED_TRACE(stored);
        calls().clear();
        v->annot.type = ANNOT_LINE;
        v->annot.arrow1 = 1;
        v->annot.stored_point_count = stored;
        run();
        heads = 0;
        for (const drawn& d : calls())
            heads += d.what == "fill" && d.points.size() == 3;
        EXPECT_EQ(stored == 0 ? 1 : 0, heads);
    }
}

TEST_F(Overlay, DimensionLabelPreviewSitsWhereThePlacedLabelWill)
{
    // A placed Dimension's label moves below its line when the line runs
    // across the screen and is too short for the text; the preview moves
    // the same way itself and never lets the primitive move it otherwise.
    v->annot_mode = 1;
    v->annot.type = ANNOT_DIM;
    v->annot.font = 10; // 13 pixels at 100 DPI
    v->count_pointer = geom_point{0, 0};
    const int below = (int)(1.5 * rasterize__line_height(1, 13));
    const struct {
        const char* name;
        geom_point end;
        geom_point label;
    } rows[] = {
        {"short, across the screen: below the line", {60, 10}, {35, 10 + below}},
        {"long, across the screen: on the line", {400, 10}, {205, 10}},
        {"short, up the screen: on the line", {10, 60}, {10, 35}},
        {"short, 0.2 rad off across: below the line", {60, 20}, {35, 15 + below}},
        {"short, 0.38 rad off across: on the line", {60, 30}, {35, 20}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        calls().clear();
        v->anchor = geom_point{10, 10};
        v->rubber_end = r.end;
        run();
        ASSERT_EQ("text", calls().back().what);
        EXPECT_EQ(r.label.x, calls().back().points[0].x);
        EXPECT_EQ(r.label.y, calls().back().points[0].y);
        EXPECT_EQ(0, calls().back().room);
    }
}

TEST_F(Overlay, TextBoxHandlesAndCaret)
{
    v->textbox_active = 1;
    v->annot.type = ANNOT_TEXTBOX;
    v->annot.point = geom_point{300, 200};
    v->annot.size = 100;
    v->annot.font = 36; // 50 pixels at 100 DPI
    v->annot.caret_point = geom_point{12, 14};
    v->caret_shown = 1;
    v->canvas_focus = 1;
    run();
    ASSERT_EQ(3u, calls().size());
    EXPECT_EQ("mark", calls()[0].what);
    EXPECT_EQ("caret", calls()[2].what);
    EXPECT_EQ(50, (int)calls()[2].width);
    calls().clear();
    v->caret_shown = 0; // the hidden phase of a focused canvas
    run();
    EXPECT_EQ(2u, calls().size());
}
