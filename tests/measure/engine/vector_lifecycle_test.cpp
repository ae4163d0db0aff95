// The lifecycle beyond the click scripts: turned views, the place-point
// zoom threshold, tool and sizes, the Ctrl key (also on the known-distance
// line), the view hook, deduction undo limits, touch mode and the small
// helpers.
#include "measure/engine/vector_key.h"
#include "measure/engine/vector_pointer.h"
#include "tests/measure/engine/engine_fixture.h"
#include "tests/support/bridge_windows_double.h"
#include "tests/support/gui_test.h"

#include "core/geom_quarter_turn.h"
#include "core/util_config.h"
#include "measure/model/meas_file.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include <cstdlib>
#include <string>
#include <vector>

// Clicks arrive in the turned view, but the record has to hold unturned sheet positions, or a
// measurement would move when the view is turned. Turning each stored point back must give exactly
// the clicked one.
TEST(Lifecycle, ATurnedViewStoresPointsInSheetOrientation)
{
    for (int turns = 0; turns < 4; turns++) {
        SCOPED_TRACE(turns);
        Engine e(MEASURE_TOOL_POLYGON);
        e.w()->xform.rotation = turns;
        e.on();
        const geom_point shown[3] = {{100, 100}, {700, 120}, {650, 900}};
        for (const geom_point& p : shown) e.click(p.x, p.y);
        // This click adds no point of its own: it is close enough to the first one to close the
        // polygon, which stores the end marker as the fourth entry.
        e.click(102, 99); // near the first point as shown
        const saved_measure& m = e.record(0);
        ASSERT_EQ(4, m.point_count);
        EXPECT_EQ(END, m.points[3]);
        for (int i = 0; i < 3; i++) {
            geom_point back;
            geom_rotate_point(&e.w()->xform, m.points[i], &back);
            EXPECT_EQ(shown[i], back);
            // The bounds are those of the unturned 2000 x 1500 sheet, whatever the turn of the
            // view.
            EXPECT_TRUE(m.points[i].x >= 0 && m.points[i].x < 2000 && m.points[i].y >= 0 &&
                        m.points[i].y < 1500);
        }
    }
}

// The limit is strict: at 0.39 the press leaves the zoom alone, at 0.389 it saves the old zoom for
// the release. A saved zoom of 0 means that no temporary zoom is active.
TEST(Lifecycle, ThePlacePointZoomStartsBelowZoom039)
{
    for (double zoom : {0.39, 0.389}) {
        SCOPED_TRACE(zoom);
        Engine e(MEASURE_TOOL_POLYGON);
        e.v()->place_pt_zoom_action = 1;
        e.w()->xform.zoom = zoom;
        e.on();
        e.send(MOUSE_MOTION, 100, 100);
        e.send(MOUSE_LEFT_DOWN, 100, 100);
        EXPECT_EQ(zoom < 0.39 ? zoom : 0, e.v()->saved_zoom);
        e.send(MOUSE_LEFT_UP, 100, 100);
        EXPECT_EQ(0, e.v()->saved_zoom); // the release restores it
        // The point is placed either way, so the temporary zoom does not swallow the click.
        EXPECT_EQ(1, e.record(0).point_count);
    }
    Engine none(MEASURE_TOOL_POLYGON);
    // Action 9 starts no zoom, although 0.2 is well below the limit.
    none.v()->place_pt_zoom_action = 9;
    none.w()->xform.zoom = 0.2;
    none.on();
    none.send(MOUSE_LEFT_DOWN, 10, 10);
    EXPECT_EQ(0, none.v()->saved_zoom);
}

// A measurement holds its sizes in pixels and the tool holds them in inches, so 3 pixels at 200
// DPI become 0.015. With a resolution of 0 or 1 there is no such conversion, and the thickness
// comes out as 0.02.
TEST(Lifecycle, TheToolTakesItsSizesFromAMeasurementAndStoresThem)
{
    const struct {
        int dpi;
        double expected;
        int stored;
    } cases[] = {{200, 0.015, 15}, {0, 0.02, 20}, {1, 0.02, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        Engine e;
        e.session->config = kd_test_config();
        measure m{};
        m.line_thickness = 3;
        m.symbol_size = 30;
        vector__set_tool(e.s(), e.f(), e.w(), e.v(), &m, MEASURE_TOOL_LINE, c.dpi, false);
        EXPECT_NEAR(c.expected, e.v()->line_thickness, 1e-12);
        EXPECT_EQ(MEASURE_TOOL_LINE, e.v()->tool);
        // Choosing a tool from a measurement also starts measuring; the test does not call e.on()
        // itself.
        EXPECT_TRUE(e.v()->measuring);
        int stored = 0, tool = 0;
        util_wx_config_read_int(kd_test_config(), "/UserPreferences/Line_Thickness", &stored, -1);
        util_wx_config_read_int(kd_test_config(), "/UserPreferences/Tool", &tool, -1);
        EXPECT_EQ(c.stored, stored);
        EXPECT_EQ(MEASURE_TOOL_LINE, tool);
        // The new measurement is drawn at that thickness on this 100 DPI sheet.
        EXPECT_NEAR(100 * c.expected, e.record(0).line_thickness, 1e-9);
    }
}

TEST(Lifecycle, MeasuringNeedsAGroupAndOffEndsEveryMode)
{
    Engine e;
    // The only group is moved to another sheet, so switching on finds nothing to measure into and
    // has to leave the state off and the store empty.
    e.store()->groups[0].sheet_id = 99; // no group on this sheet
    e.v()->current_group_index = -1;
    e.on();
    EXPECT_FALSE(e.v()->measuring);
    EXPECT_EQ(0, e.count());

    Engine m;
    // The modes are set together by hand, a mix that clicks might not reach, to show that
    // switching off clears each of them and not just the current one.
    m.v()->known_distance = 2;
    m.v()->edit_mode = 1;
    m.v()->move_mode = 1;
    m.v()->select_count = 3;
    m.v()->select_group_index = 0;
    m.off();
    EXPECT_EQ(0, m.v()->known_distance);
    EXPECT_EQ(0, m.v()->edit_mode);
    EXPECT_EQ(0, m.v()->move_mode);
    EXPECT_EQ(-1, m.v()->select_group_index);
    EXPECT_FALSE(vector__mode_active(m.v()));
}

// Pressing Ctrl has to move the pointer without waiting for the next mouse motion. From the count
// at (100, 100) the pointer is 200 pixels across and 10 down, so it snaps to the horizontal.
TEST(Lifecycle, TheCtrlKeySnapsTheCountPointerAtOnce)
{
    Engine e(MEASURE_TOOL_COUNT);
    e.on();
    e.click(100, 100);
    e.send(MOUSE_MOTION, 300, 110);
    EXPECT_EQ((geom_point{300, 110}), e.v()->count_pointer);
    vector__control_key(e.s(), e.f(), e.w(), e.v(), true);
    EXPECT_EQ((geom_point{300, 100}), e.v()->count_pointer);
    // The length follows the snapped pointer: 200 pixels at 100 DPI are 2 inches, or 8 feet at 4
    // feet per inch.
    EXPECT_NEAR(200 / 100.0 * 4, e.v()->cur_length, 1e-9);
}

// The known-distance line ends where its band showed it: with Ctrl on the
// horizontal through its first point, so the dialog reports (and the scale
// takes) the length the user saw.
TEST(Lifecycle, TheKnownDistanceLineEndsWhereItsBandShowedIt)
{
    for (bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl);
        const geom_point end = ctrl ? geom_point{305, 100} : geom_point{305, 110};
        Engine e;
        // The double's record is shared, so it is cleared in each round for the dialog count of 1
        // to hold.
        bridge_windows_calls() = {};
        // The value is a step counter: 1 waits for the first point, 2 for the second, and 3 means
        // that the line is complete and the dialog was opened.
        e.v()->known_distance = 1;
        e.click(100, 100);
        ASSERT_EQ(2, e.v()->known_distance);
        e.send(MOUSE_MOTION, 305, 110, false, false, ctrl);
        EXPECT_EQ(end, e.v()->rubber_end);
        e.send(MOUSE_LEFT_DOWN, 305, 110, false, false, ctrl);
        e.send(MOUSE_LEFT_UP, 305, 110, false, false, ctrl);
        EXPECT_EQ(3, e.v()->known_distance);
        EXPECT_EQ((geom_point{100, 100}), e.v()->anchor);
        EXPECT_EQ(end, e.v()->rubber_end);
        EXPECT_EQ(1, bridge_windows_calls().known_distance_dialogs);
    }
}

TEST(Lifecycle, TheViewHookCancelsARowStartedAtAnotherTurn)
{
    Engine e;
    e.on();
    e.v()->row_mode = 1;
    // A row remembers the turn at which it was started. A view change at the same turn keeps it,
    // and only a different turn cancels it.
    e.v()->row_rotation = 0;
    vector__view_changed(e.s(), e.f(), e.w(), e.v());
    EXPECT_EQ(1, e.v()->row_mode);
    e.w()->xform.rotation = 1;
    vector__view_changed(e.s(), e.f(), e.w(), e.v());
    EXPECT_EQ(0, e.v()->row_mode);
}

TEST(Lifecycle, UndoLeavesDeductPolygonsTooLongToReopenInTheStore)
{
    Engine e(MEASURE_TOOL_POLYGON);
    std::vector<geom_point> outline = {{0, 0}, {1900, 0}, {1900, 1400}, {0, 1400}, END};
    std::vector<geom_point> deduct;
    // The points zigzag by 5 pixels so that no three in a row lie on one line. With the end marker
    // the polygon has 161 entries.
    for (int i = 0; i < 160; i++) deduct.push_back({100 + i, 100 + (i % 2) * 5});
    deduct.push_back(END);
    fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_POLYGON, 4, outline, {}, deduct);
    vector* v = e.v();
    // The deduction state is set up by hand because the long polygon was put straight into the
    // store and not clicked.
    v->measuring = 1;
    v->deduct_mode = 1;
    v->deduct_measure_index = 0;
    v->anchor = v->rubber_end = {-1, -1};
    // An entry as if the long polygon had been added after it.
    v->deduct_undo_list = static_cast<deduct_undo_entry*>(calloc(VECTOR_UNDO_MAX, sizeof(deduct_undo_entry)));
    v->deduct_undo_list[0] = deduct_undo_entry{1, 0, 0};
    v->deduct_undo_count = 1;
    EXPECT_FALSE(e.undo());
    // Undo drops the entry but leaves the polygon as it was. Removing the points without being
    // able to reopen them would lose the user's work.
    EXPECT_EQ(161, e.record(0).deduct_poly_count);
    EXPECT_EQ(0, v->deduct_undo_count);
    EXPECT_EQ(0, v->deduct_point_count);
    // An entry that names no points after its count is dropped too.
    vector_undo__push_deduct(v, 1, 0);
    // The entry records the count at the time of the push. As nothing was added since, it equals
    // the current 161 and there is nothing to undo.
    EXPECT_EQ(161, v->deduct_undo_list[0].prior_count);
    EXPECT_FALSE(e.undo());
    EXPECT_EQ(0, v->deduct_undo_count);
    EXPECT_EQ(161, e.record(0).deduct_poly_count);
    // The list keeps at most 1,000 entries.
    for (int i = 0; i < VECTOR_UNDO_MAX + 5; i++) vector_undo__push_deduct(v, i % 2, 0);
    EXPECT_EQ(VECTOR_UNDO_MAX, v->deduct_undo_count);
    EXPECT_EQ(1, v->deduct_undo_list[VECTOR_UNDO_MAX - 1].kind);
}

TEST(Lifecycle, TouchModeMeasuresAboveThePointer)
{
    Engine e(MEASURE_TOOL_COUNT);
    e.session->touch_mode = 1;
    // The distance is three quarters of an inch on the display, and 0.75 x 96 = 72 pixels, so the
    // y of 500 becomes 428.
    e.frame->display_dpi = 96; // 72 pixels above
    e.on();
    e.click(400, 500);
    // The raw position is kept next to the shifted one. The stored point has to come from the
    // shifted one, where the user sees the pointer.
    EXPECT_EQ((geom_point{400, 500}), e.v()->pointer_raw);
    EXPECT_EQ((geom_point{400, 428}), e.v()->pointer);
    const saved_measure& m = e.record(0);
    EXPECT_EQ((geom_point{400, 428}), m.points[m.point_count - 1]);
}

TEST(Lifecycle, SmallHelpers)
{
    char word[32];
    // The first and last entries are for tool numbers 0 and 7, which lie outside the six tools and
    // give an empty word.
    const char* words[] = {"", "Rectangle", "Polygon", "RectangleLine", "PolygonLine", "Line", "Count", ""};
    for (int tool = 0; tool <= 7; tool++) {
        vector__tool_name(tool, word, sizeof word);
        EXPECT_STREQ(words[tool], word);
    }
    EXPECT_DOUBLE_EQ(1.570796325 + 1.0, vector__turn_angle(1, 1.0));
    // Three quarter turns added to half a turn pass a full turn, so 6.2831853 is taken off and
    // about 1.5708 remains.
    EXPECT_NEAR(3.14159265 + 4.712388975 - 6.2831853, vector__turn_angle(3, 3.14159265), 1e-12);
    geom_rect r;
    // The points are an upper right and a lower left corner, which shows that the rectangle takes
    // the smaller x and y as its origin and keeps its sizes positive.
    vector__rect_from_points({30, 5}, {10, 25}, &r);
    EXPECT_EQ(10, r.x);
    EXPECT_EQ(5, r.y);
    EXPECT_EQ(20, r.width);
    EXPECT_EQ(20, r.height);
    Engine e;
    for (int turns = 0; turns < 4; turns++) {
        e.w()->xform.rotation = turns;
        EXPECT_EQ(turns, vector__sync_rotation(e.w(), e.v()));
        // The symbol is turned against the view so that it appears upright: one quarter turn of
        // the view gives 270 degrees.
        EXPECT_EQ((4 - turns) % 4 * 90, e.v()->symbol_angle);
    }
    EXPECT_FALSE(vector__sheet_has_annotations(e.w(), e.v()));
    e.on();
    EXPECT_FALSE(vector__can_close_shape(e.f(), e.w(), e.v()));
    e.click(10, 10);
    EXPECT_TRUE(vector__can_close_shape(e.f(), e.w(), e.v()));
    EXPECT_FALSE(vector__new(e.s(), e.f(), e.w(), e.v(), false, false)); // one point
    e.click(100, 10);
    EXPECT_FALSE(vector__new(e.s(), e.f(), e.w(), e.v(), false, false)); // two points of a polygon
    // The refused calls must leave the shape as it was, still open with both points, so that the
    // user can go on with it.
    EXPECT_EQ(2, e.record(0).open_shape_points);
}

// Only finished points reach the file. A closed polygon is written with its end marker as a fourth
// line, an open one is left out altogether, and a rectangle's unpaired third corner is dropped.
TEST(Lifecycle, FinishedShapesReachTheMeasurementFileAndAnOpenOneDoesNot)
{
    struct Case {
        const char* name;
        int tool;
        std::vector<geom_point> clicks;
        const char* written; // the point lines of the file
    } cases[] = {
        {"a closed polygon", MEASURE_TOOL_POLYGON,
         {{100, 100}, {300, 100}, {300, 300}, {102, 99}},
         "point_count=4\n100,100\n300,100\n300,300\n-1,-1\n"},
        {"a polygon still open", MEASURE_TOOL_POLYGON, {{100, 100}, {300, 100}, {300, 300}}, ""},
        {"a rectangle and a half", MEASURE_TOOL_RECTANGLE, {{100, 100}, {300, 300}, {400, 400}},
         "point_count=2\n100,100\n300,300\n"},
        {"two counts", MEASURE_TOOL_COUNT, {{500, 500}, {600, 600}},
         "point_count=2\n500,500\n600,600\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e(c.tool);
        e.on();
        for (const geom_point& p : c.clicks) e.click(p.x, p.y);
        int length = 0;
        // The rendered text comes in an allocated buffer that the caller has to free. It is copied
        // first with its length, so the buffer is gone before the checks run.
        char* text = meas_file__render(e.store(), &length);
        ASSERT_NE(nullptr, text);
        const std::string file(text, (size_t)length);
        free(text);
        // An empty expected text also stands for a measurement count of 0 in the file.
        EXPECT_NE(std::string::npos, file.find(std::string("measure_count=") + (c.written[0] ? "1" : "0")));
        if (c.written[0]) EXPECT_NE(std::string::npos, file.find(c.written)) << file;
    }
}
