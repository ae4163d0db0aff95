// Click scripts driven through the dispatcher into a real store: what each
// script leaves in the measurement store, the open shape and the undo list.
#include "tests/measure/engine/engine_fixture.h"

#include "core/util_string.h"
#include "measure/model/meas_modify_annot.h"
#include "tests/support/annot_window_double.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The user actions a script is made of. run() turns each step into mouse events or fixture calls,
// the dispatcher changes the real store, and the tests then read back the record, its open-shape
// count and the undo state. Measuring has to be switched on before a script runs, and points are
// given in sheet pixels.
enum step_kind { CLICK, CTRL_CLICK, MOVE, CTRL_MOVE, DOUBLE, MIDDLE, UNDO, OFF };

// UNDO and OFF have no position, so the scripts give them 0, 0 and run() ignores it.
struct step {
    step_kind kind;
    int x, y;
};

void run(Engine& e, const std::vector<step>& steps)
{
    for (const step& s : steps) {
        switch (s.kind) {
        case CLICK: e.click(s.x, s.y); break;
        case CTRL_CLICK: e.click(s.x, s.y, true); break;
        case MOVE: e.send(MOUSE_MOTION, s.x, s.y); break;
        case CTRL_MOVE: e.send(MOUSE_MOTION, s.x, s.y, false, false, true); break;
        case DOUBLE: e.double_click(s.x, s.y); break;
        case MIDDLE: e.middle_click(s.x, s.y); break;
        // The result is dropped here; tests that care whether an undo did anything call e.undo()
        // themselves.
        case UNDO: e.undo(); break;
        case OFF: e.off(); break;
        }
    }
}

// Deduct mode on measurement 0, as starting a deduction leaves it.
void deduct_from_first(Engine& e)
{
    // Measurement 0 must already be finished, with a single shape: the range set below starts at 0
    // and covers the whole record, its end marker included.
    vector* v = e.v();
    v->deduct_mode = 1;
    v->deduct_measure_index = 0;
    v->deduct_shape_start = 0;
    v->deduct_shape_count = e.record(0).point_count;
    // No point, so the first click of the deduction starts a new shape instead of drawing an edge
    // from the old one.
    v->anchor = v->rubber_end = {-1, -1};
}

// One script with the exact record it must leave. The points are compared as a whole, end markers
// included, so a stray or lost point fails the row.
struct script_case {
    const char* name;
    int tool;
    bool single_lengths;
    std::vector<step> steps;
    std::vector<geom_point> points; // of measurement 0
    int open;                       // its open-shape count
    double area;                    // its total area, sheet pixels
};

} // namespace

TEST(ClickScripts, LeaveExactlyWhatWasDrawnInTheStore)
{
    // A click at (102, 101) closes a polygon of three points begun at (100, 100), but one at (102,
    // 103) with only two points is an ordinary point. The refused edge from (300, 100) to (100,
    // 300) would cross the first one at (200, 200). Rectangles are stored as two opposite corners
    // without an end marker; with single lengths each pair of points gets one.
    const std::vector<script_case> cases = {
        {"polygon closed near its first point", MEASURE_TOOL_POLYGON, false,
         {{CLICK, 100, 100}, {CLICK, 300, 100}, {CLICK, 300, 300}, {CLICK, 102, 101}},
         {{100, 100}, {300, 100}, {300, 300}, END}, 0, 20000},
        {"two open points: a click near the first adds a point", MEASURE_TOOL_POLYGON, false,
         {{CLICK, 100, 100}, {CLICK, 300, 100}, {CLICK, 102, 103}},
         {{100, 100}, {300, 100}, {102, 103}}, 3, 0},
        {"polygon closed by a double click", MEASURE_TOOL_POLYGON, false,
         {{CLICK, 100, 100}, {CLICK, 300, 100}, {CLICK, 300, 300}, {CLICK, 100, 300}, {DOUBLE, 50, 400}},
         {{100, 100}, {300, 100}, {300, 300}, {100, 300}, END}, 0, 40000},
        {"polygon closed by the middle button", MEASURE_TOOL_POLYGON, false,
         {{CLICK, 100, 100}, {CLICK, 300, 100}, {CLICK, 300, 300}, {MIDDLE, 500, 500}},
         {{100, 100}, {300, 100}, {300, 300}, END}, 0, 20000},
        {"a crossing edge adds nothing", MEASURE_TOOL_POLYGON, false,
         {{CLICK, 100, 100}, {CLICK, 300, 300}, {CLICK, 300, 100}, {CLICK, 100, 300}},
         {{100, 100}, {300, 300}, {300, 100}}, 3, 0},
        {"line finished by a click on its last point", MEASURE_TOOL_LINE, false,
         {{CLICK, 100, 100}, {CLICK, 200, 100}, {CLICK, 200, 200}, {CLICK, 201, 201}},
         {{100, 100}, {200, 100}, {200, 200}, END}, 0, 0},
        {"line with single lengths", MEASURE_TOOL_LINE, true,
         {{CLICK, 100, 100}, {CLICK, 200, 100}, {CLICK, 300, 300}, {CLICK, 400, 300}},
         {{100, 100}, {200, 100}, END, {300, 300}, {400, 300}, END}, 0, 0},
        {"rectangle", MEASURE_TOOL_RECTANGLE, false,
         {{CLICK, 100, 100}, {CLICK, 300, 200}},
         {{100, 100}, {300, 200}}, 0, 20000},
        {"measuring off removes only the open shape", MEASURE_TOOL_POLYGON, false,
         {{CLICK, 100, 100}, {CLICK, 300, 100}, {CLICK, 300, 300}, {CLICK, 101, 101},
          {CLICK, 500, 500}, {CLICK, 600, 500}, {OFF, 0, 0}},
         {{100, 100}, {300, 100}, {300, 300}, END}, 0, 20000},
        {"undo reopens a closed polygon", MEASURE_TOOL_POLYGON, false,
         {{CLICK, 100, 100}, {CLICK, 300, 100}, {CLICK, 300, 300}, {CLICK, 101, 101}, {UNDO, 0, 0}},
         {{100, 100}, {300, 100}, {300, 300}}, 3, 0},
        {"undo of a finished rectangle keeps its first corner", MEASURE_TOOL_RECTANGLE, false,
         {{CLICK, 100, 100}, {CLICK, 300, 200}, {UNDO, 0, 0}},
         {{100, 100}}, 0, 0},
    };
    for (const script_case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e(c.tool);
        // Set before measuring starts, so that the first click already follows the row's mode.
        e.v()->single_lengths = c.single_lengths;
        e.on();
        ASSERT_TRUE(e.v()->measuring);
        run(e, c.steps);
        // Stops the row here if no measurement is left, because record(0) would not exist.
        ASSERT_GE(e.count(), 1);
        EXPECT_EQ(c.points, points_of(e.record(0)));
        EXPECT_EQ(c.open, e.record(0).open_shape_points);
        EXPECT_NEAR(c.area, e.record(0).area, 0.5);
        // The points of finished shapes are committed: the measurement file
        // holds them, and only them.
        const saved_measure& r = e.record(0);
        // A rectangle has no end marker and its open-shape count stays 0 even with a lone corner,
        // so finished points are counted in pairs: 1 / 2 * 2 = 0 after the undo. For the other
        // tools the open tail is taken off, so three open points of three leave 0.
        const int finished = c.tool == MEASURE_TOOL_RECTANGLE ? r.point_count / 2 * 2
                                                              : r.point_count - r.open_shape_points;
        EXPECT_EQ(finished, r.points_saved);
    }
}

TEST(ClickScripts, ATurnedRectangleBecomesAPolygonAndANewRectangle)
{
    Engine e(MEASURE_TOOL_RECTANGLE);
    e.on();
    e.click(500, 500);
    e.send(MOUSE_MOTION, 700, 600);
    e.send(MOUSE_MOTION, 700, 600); // the sides follow the rubber band: 200 x 100
    const double turn = 0.3;
    // The diagonal of the 200 x 100 rectangle, turned by 0.3 rad with its length kept. The pointer
    // lands at (662, 655), and a Ctrl motion there must be read as a turn, not as a new size.
    const double d = atan2(100.0, 200.0) + turn, len = hypot(200.0, 100.0);
    const int x = 500 + (int)lround(len * cos(d)), y = 500 + (int)lround(len * sin(d));
    e.send(MOUSE_MOTION, x, y, false, false, true);
    EXPECT_NEAR(turn, e.v()->rect_angle, 0.01);
    e.click(x, y, true);
    // A turned rectangle cannot be held by two corners, so it is stored as four corners and an end
    // marker. An empty rectangle measurement follows it, so drawing can go on with the same tool.
    ASSERT_EQ(2, e.count());
    EXPECT_EQ(MEASURE_TOOL_POLYGON, e.record(0).tool);
    ASSERT_EQ(5, e.record(0).point_count);
    EXPECT_EQ(END, e.record(0).points[4]);
    EXPECT_NEAR(200.0 * 100.0, e.record(0).area, 400); // corners rounded to pixels
    EXPECT_EQ(MEASURE_TOOL_RECTANGLE, e.record(1).tool);
    EXPECT_EQ(0, e.record(1).point_count);
    EXPECT_EQ(1, e.in_progress());
}

TEST(ClickScripts, ATurnedRectangleLeavingTheSheetAddsNothing)
{
    for (int tool : {MEASURE_TOOL_RECTANGLE, MEASURE_TOOL_RECTANGLE_LINE}) {
        SCOPED_TRACE(tool);
        Engine e(tool);
        e.on();
        e.click(10, 10);
        e.send(MOUSE_MOTION, 210, 110);
        // The 100 pixel side turns about (10, 10) and its end moves to x = 10 - 100 sin 1.0, about
        // -74. The pointer itself stays on the sheet, so testing the clicked point alone would not
        // be enough.
        e.v()->rect_angle = 1.0; // the far corners now fall left of the sheet
        e.click(210, 110);
        ASSERT_EQ(1, e.count());
        // The first corner stays and the tool is not changed to a polygon, so the user can try
        // another second corner.
        EXPECT_EQ(1, e.record(0).point_count);
        EXPECT_EQ(tool, e.record(0).tool);
        EXPECT_GT(e.v()->warn_radius, 0);
    }
}

TEST(ClickScripts, CountsCarryTheirMarkersAndSnapWithCtrl)
{
    Engine e(MEASURE_TOOL_COUNT);
    // A symbol's angle and flips are kept among the points, as entries with x of -1 and -2 placed
    // before the symbols they apply to.
    e.v()->symbol_angle = 90;
    e.v()->symbol_flip_h = 1;
    e.on();
    e.click(100, 100);
    e.click(200, 200);
    e.click(305, 210, true); // Ctrl: onto the horizontal through the last symbol
    const saved_measure& m = e.record(0);
    // Only symbols are counted here; point_count includes the markers as well, so the two differ.
    EXPECT_EQ(3, m.count_points);
    EXPECT_EQ((geom_point{305, 200}), m.points[m.point_count - 1]);
    int rotations = 0, flags = 0;
    for (int i = 0; i < m.point_count; i++) {
        rotations += m.points[i].x == -1;
        flags += m.points[i].x == -2;
    }
    // A lower bound, so the check holds whether the markers are written once or before each
    // symbol.
    EXPECT_GE(rotations, 1);
    EXPECT_GE(flags, 1);
    // One undo takes the last symbol with the markers in front of it.
    const int before = m.point_count;
    int markers_before_last = 0;
    // Entry before - 1 is the last symbol itself, so the search starts one earlier and stops at
    // the first entry that is no marker.
    for (int i = before - 2; i >= 0 && (m.points[i].x == -1 || m.points[i].x == -2); i--)
        markers_before_last++;
    EXPECT_TRUE(e.undo());
    EXPECT_EQ(before - 1 - markers_before_last, e.record(0).point_count);
    EXPECT_EQ(2, e.record(0).count_points);
}

TEST(ClickScripts, MeasuringOffDropsAMeasurementWithoutShapes)
{
    // Neither tool has a finished shape after one click, so no empty record may stay behind for
    // the sheet.
    for (int tool : {MEASURE_TOOL_POLYGON, MEASURE_TOOL_RECTANGLE}) {
        SCOPED_TRACE(tool);
        Engine e(tool);
        e.on();
        e.click(100, 100); // an open polygon point, or a lone first corner
        e.off();
        EXPECT_EQ(0, e.count());
        EXPECT_FALSE(e.v()->measuring);
        EXPECT_EQ(-1, e.in_progress());
    }
}

TEST(ClickScripts, UndoReopensTheLastFinishedMeasurement)
{
    Engine e(MEASURE_TOOL_POLYGON);
    e.on();
    run(e, {{CLICK, 100, 100}, {CLICK, 300, 100}, {CLICK, 300, 300}, {CLICK, 101, 101}});
    e.off(true); // keep_undo: measurement 0 goes on the undo list
    ASSERT_EQ(1, e.v()->undo_count);
    // A different tool, so that the check below shows the undo bringing back the polygon tool with
    // its measurement.
    e.v()->tool = MEASURE_TOOL_LINE;
    e.on();
    ASSERT_EQ(2, e.count());
    EXPECT_TRUE(e.undo()); // the empty measurement goes, 0 reopens without its end
    ASSERT_EQ(1, e.count());
    EXPECT_EQ(0, e.in_progress());
    EXPECT_EQ(MEASURE_TOOL_POLYGON, e.v()->tool);
    EXPECT_EQ(3, e.record(0).open_shape_points);
    EXPECT_EQ((geom_point{300, 300}), e.v()->anchor);
    // The shape is open again, and an open shape has no area.
    EXPECT_EQ(0, e.record(0).area);
    EXPECT_TRUE(e.undo());
    EXPECT_EQ((std::vector<geom_point>{{100, 100}, {300, 100}}), points_of(e.record(0)));
    // One undo has already taken the third point; these two take the rest. The record itself
    // stays, empty, and with nothing on the list the next undo reports false.
    EXPECT_TRUE(e.undo());
    EXPECT_TRUE(e.undo());
    EXPECT_EQ(0, e.record(0).point_count);
    EXPECT_FALSE(e.undo()); // empty and nothing on the list
}

TEST(ClickScripts, UndoReopensADeduction)
{
    Engine e(MEASURE_TOOL_POLYGON);
    e.on();
    // The outer square is 800 x 800 = 640000. The deduction must wait until this shape is closed,
    // because it takes the whole record as the shape to cut from.
    run(e, {{CLICK, 100, 100}, {CLICK, 900, 100}, {CLICK, 900, 900}, {CLICK, 100, 900}, {CLICK, 101, 101}});
    vector* v = e.v();
    deduct_from_first(e);
    run(e, {{CLICK, 200, 200}, {CLICK, 400, 200}, {CLICK, 400, 400}, {CLICK, 201, 201}});
    // Three corners and an end marker. The triangle takes 200 x 200 / 2 = 20000 from the area.
    ASSERT_EQ(4, e.record(0).deduct_poly_count);
    EXPECT_NEAR(640000 - 20000, e.record(0).area, 0.5);
    ASSERT_EQ(1, v->deduct_undo_count);
    // The corners go back to the list of the deduction being drawn and leave the record, so the
    // full area returns. The anchor is the last corner again, ready for the next edge.
    EXPECT_TRUE(e.undo()); // the deduction reopens
    EXPECT_EQ(0, e.record(0).deduct_poly_count);
    EXPECT_NEAR(640000, e.record(0).area, 0.5);
    EXPECT_EQ(3, v->deduct_point_count);
    EXPECT_EQ((geom_point{400, 400}), v->anchor);
    EXPECT_TRUE(e.undo());
    EXPECT_EQ(2, v->deduct_point_count);
    EXPECT_EQ((geom_point{400, 200}), v->anchor);
}

TEST(ClickScripts, ADeductPolygonTakesAtMost150PointsAndStillCloses)
{
    Engine e(MEASURE_TOOL_POLYGON);
    e.on();
    run(e, {{CLICK, 10, 10}, {CLICK, 1990, 10}, {CLICK, 1990, 1490}, {CLICK, 10, 1490}, {CLICK, 11, 11}});
    vector* v = e.v();
    deduct_from_first(e);
    std::vector<geom_point> ring;
    // The circle has radius 600 around (1000, 750) and lies inside the outer rectangle. Its points
    // are about 25 pixels apart, and there are two more of them than a deduction can take.
    for (int i = 0; i < 152; i++) {
        const double a = 6.2831853 * i / 152;
        ring.push_back({1000 + (int)lround(600 * cos(a)), 750 + (int)lround(600 * sin(a))});
    }
    for (const geom_point& p : ring) e.click(p.x, p.y);
    // The list holds 151 entries, and the last one is kept for the end marker. The two clicks
    // beyond 150 are ignored; without that reserved place a full polygon could not be closed.
    EXPECT_EQ(VECTOR_DEDUCT_POINTS - 1, v->deduct_point_count);
    // The middle button closes the shape wherever it is clicked, so (0, 0) adds no point.
    e.middle_click(0, 0);
    ASSERT_EQ(VECTOR_DEDUCT_POINTS, e.record(0).deduct_poly_count); // 150 points and the end
    EXPECT_EQ(END, e.record(0).deduct_polys[150]);
    EXPECT_EQ(0, v->deduct_point_count);
}

TEST(ClickScripts, LostReleasesAndClicksOffTheSheetAddNothingStray)
{
    Engine e(MEASURE_TOOL_POLYGON);
    e.on();
    e.click(100, 100);
    // A press whose release never arrives, then motion without buttons.
    e.send(MOUSE_MOTION, 300, 100);
    e.send(MOUSE_LEFT_DOWN, 300, 100);
    // A motion with no button held shows that the release was lost. The press is then ended
    // without placing its point, which is why the count below stays at 1.
    e.send(MOUSE_MOTION, 320, 120);
    EXPECT_FALSE(e.v()->left_down);
    EXPECT_EQ(1, e.record(0).point_count); // no point at the image corner
    // Clicks off the sheet are clamped onto it.
    e.click(5000, 50);
    // The sheet is 2000 pixels wide, so x = 5000 becomes 1999, the last column, while y stays 50.
    ASSERT_EQ(2, e.record(0).point_count);
    EXPECT_EQ((geom_point{1999, 50}), e.record(0).points[1]);
    // Releases with no press before them, at changing places. None of them may be taken for a
    // click.
    for (int k = 0; k < 30; k++) {
        e.send(MOUSE_LEFT_UP, 50 * k, 40 * k);
        e.send(MOUSE_MIDDLE_UP, 7, 7);
        e.send(MOUSE_RIGHT_UP, 7, 7);
    }
    for (int i = 0; i < e.record(0).point_count; i++) {
        const geom_point p = e.record(0).points[i];
        // An entry is either a marker without a position or a point on the sheet, 0 to 1999 by 0
        // to 1499.
        EXPECT_TRUE(geom_is_no_point(p) || (p.x >= 0 && p.x < 2000 && p.y >= 0 && p.y < 1500));
    }
}

// In plain viewing a click on a link follows it; a release that never
// arrived carries no position, and follows nothing, not even the link at
// the sheet's corner.
TEST(ClickScripts, ALostReleaseInPlainViewingFollowsNoLink)
{
    // Measuring is not switched on, so clicks go to links and not to a shape.
    Engine e;
    annot link{};
    link.annot_id = -1;
    link.sheet_id = Engine::SHEET;
    link.type = ANNOT_HIGH_RECT;
    geom_point corner[2] = {{0, 0}, {100, 100}};
    // The link only points at the corner and url variables, so they must live until the save is
    // done.
    link.points = corner;
    link.point_count = 2;
    ref_url url{};
    util_strncpy(url.url, "https://example.com/details", sizeof url.url);
    link.ref_urls = &url;
    link.ref_url_count = 1;
    ASSERT_TRUE(meas_modify__save_annot(e.v(), &link, false, nullptr, 1));
    // The recorded calls are shared by all tests of the program, so the count is set back to zero
    // before the first click.
    annot_window_double_calls() = annot_window_double_record{};
    e.click(50, 50);
    // Shows that the link works when clicked, so the unchanged count at the end means that the
    // lost release was ignored.
    ASSERT_EQ(1, annot_window_double_calls().web_menus);
    // A press far from it whose release is lost: the next motion without
    // buttons stands in for it.
    e.send(MOUSE_LEFT_DOWN, 900, 700);
    e.send(MOUSE_MOTION, 910, 700);
    EXPECT_FALSE(e.v()->left_down);
    EXPECT_EQ(1, annot_window_double_calls().web_menus);
}

TEST(ClickScripts, AClosingEdgeThatCrossesTheShapeIsRefused)
{
    Engine e(MEASURE_TOOL_POLYGON);
    e.on();
    // An inward spiral: every edge is allowed, the closing edge would cross.
    run(e, {{CLICK, 100, 100}, {CLICK, 500, 100}, {CLICK, 500, 500}, {CLICK, 100, 500},
            {CLICK, 100, 200}, {CLICK, 400, 200}, {CLICK, 400, 400}, {CLICK, 200, 400}});
    ASSERT_EQ(8, e.record(0).open_shape_points);
    // The closing edge would run from (200, 400) back to (100, 100) and cross the edge at y = 200
    // near x = 133.
    e.middle_click(600, 600);
    // Nothing is lost by the refusal: all eight points stay open, without an end marker, so the
    // user can undo or go on drawing.
    EXPECT_EQ(8, e.record(0).open_shape_points);
    EXPECT_EQ(8, e.record(0).point_count);
    EXPECT_GT(e.v()->warn_radius, 0);
    // Where the pointer went is read back on a real window
    // (CanvasMouse.ARefusedClosingEdgeWarpsThePointerToTheFirstPoint).
}
