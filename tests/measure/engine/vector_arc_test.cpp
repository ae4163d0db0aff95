// Arc mode on a real store: switching it, the arc's shape and judging,
// the commit and the tangent that the next arc starts from.
#include "tests/measure/engine/engine_fixture.h"

#include "core/geom_angle.h"
#include "measure/engine/vector_arc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// An engine with an open shape and the pointer moves that arc tests need. A test places points
// with shape(), switches arc mode on with vector_arc__toggle, then either sets rubber_end and
// plots the arc directly or moves the pointer through the dispatcher. Clicks and rubber_end are in
// sheet coordinates, arc_points in window coordinates, so window() converts before the two are
// compared.
struct Arc : Engine {
    explicit Arc(int tool = MEASURE_TOOL_POLYGON) : Engine(tool) {}
    // Runs before the Engine base is destroyed, so arc mode ends while the session, frame, window
    // and vector state still exist.
    ~Arc() { vector_arc__off(s(), f(), w(), v()); }

    // Measuring with the open shape placed at these sheet points.
    void shape(std::vector<geom_point> points)
    {
        // Measuring must be on before the clicks, or they would place no points. Nothing closes
        // the shape, so its last point is where an arc can start.
        on();
        for (geom_point p : points) click(p.x, p.y);
    }
    geom_point window(geom_point sheet) { return vector__to_window(w(), sheet); }
    // The pointer at window point p (after the one motion the warp skips).
    void point_at(geom_point p)
    {
        send(MOUSE_MOTION, p.x, p.y);
        send(MOUSE_MOTION, p.x, p.y);
    }
    std::vector<geom_point> open_points()
    {
        // The open shape is the tail of the record: with 7 points of which 3 are open, entries 4
        // to 6 are copied. A measurement must be in progress, since in_progress() gives -1
        // otherwise.
        const saved_measure& r = record(in_progress());
        return std::vector<geom_point>(r.points + r.point_count - r.open_shape_points, r.points + r.point_count);
    }
};

// About 1.8e-9 short of pi / 2, which is more than the 1e-9 tolerance used with it. The checks
// therefore hold arc_angle to this rounded value and not to pi / 2 itself.
const double k_half_pi = 1.570796325;

} // namespace

TEST(Arcs, TheAKeyDoesNothingWhereArcsDoNotApply)
{
    struct row {
        int tool;
        bool single;
        int points;
    };
    // One placed point gives no direction to leave along, so the first three tools are refused for
    // that. The count tool is refused even with two points.
    const row rows[] = {
        {MEASURE_TOOL_POLYGON, false, 1},    {MEASURE_TOOL_RECTANGLE, false, 1},
        {MEASURE_TOOL_RECTANGLE_LINE, false, 1}, {MEASURE_TOOL_COUNT, false, 2},
        {MEASURE_TOOL_LINE, true, 1},
    };
    for (const row& r : rows) {
        Arc e(r.tool);
        e.on();
        e.v()->single_lengths = r.single;
        for (int i = 0; i < r.points; i++) e.click(100 + 200 * i, 500);
        vector_arc__toggle(e.s(), e.f(), e.w(), e.v());
        EXPECT_FALSE(e.v()->arc_mode) << r.tool;
    }
    // on() is not called here, so there is no measurement to attach an arc to.
    Arc off;
    vector_arc__toggle(off.s(), off.f(), off.w(), off.v()); // not measuring
    EXPECT_FALSE(off.v()->arc_mode);
}

TEST(Arcs, ToggleZoomsToOneCentresAndMovesThePointerHalfAnInchOn)
{
    Arc e;
    e.shape({{100, 500}, {300, 500}});
    e.w()->xform.zoom = 0.8;
    // The zoom was written directly into the transform, so the geometry that depends on it has to
    // be brought up to date before the toggle uses it.
    image_update_geometry(e.w());
    vector_arc__toggle(e.s(), e.f(), e.w(), e.v());
    ASSERT_TRUE(e.v()->arc_mode);
    EXPECT_EQ(1.0, e.w()->xform.zoom);
    EXPECT_EQ(0.8, e.v()->arc_saved_zoom);
    // Angles grow clockwise on the screen: right is pi / 2 and down, in the tests below, is pi.
    EXPECT_NEAR(k_half_pi, e.v()->arc_angle, 1e-9); // heading right
    // 100 DPI: half an inch is 50 pixels beyond the last point.
    EXPECT_EQ(e.window({350, 500}), e.v()->pointer);
    // Moving the pointer brings a motion event of its own, which this flag makes the engine
    // ignore. That is why point_at() sends its motion twice.
    EXPECT_TRUE(e.v()->skip_motion);
    EXPECT_EQ(2, e.v()->arc_point_count); // straight ahead
    vector_arc__toggle(e.s(), e.f(), e.w(), e.v());
    EXPECT_FALSE(e.v()->arc_mode);
    EXPECT_EQ(0.8, e.w()->xform.zoom);
    EXPECT_EQ(0, e.v()->arc_point_count);
}

TEST(Arcs, StraightWithinTheToleranceAndWhenShort)
{
    Arc e;
    e.shape({{100, 500}, {300, 500}});
    vector_arc__toggle(e.s(), e.f(), e.w(), e.v());
    struct row {
        geom_point end; // sheet, view orientation
        bool straight;
    };
    // The last segment heads right and ends at (300, 500). The end (1300, 501) is 1 pixel off over
    // 1000, so 0.001 rad. The end (303, 502) is 3.6 pixels away, about 0.04 inch at 100 DPI, and
    // stays straight although its angle is large.
    const row rows[] = {
        {{1300, 501}, true},   // 0.001 rad off the tangent
        {{1300, 503}, false},  // 0.003 rad
        {{303, 502}, true},    // an arc of under 0.05 inch
        {{330, 520}, false},
    };
    for (const row& r : rows) {
        e.v()->rubber_end = r.end;
        vector_arc__plot_arc(e.w(), e.v());
        // A straight arc is just its start and end; a curved one has at least three segments, so
        // four points.
        if (r.straight)
            EXPECT_EQ(2, e.v()->arc_point_count) << r.end;
        else
            EXPECT_GE(e.v()->arc_point_count, 4) << r.end;
        EXPECT_EQ(e.window({300, 500}), e.v()->arc_points[0]);
        const geom_point last = e.v()->arc_points[e.v()->arc_point_count - 1];
        EXPECT_NEAR(e.window(r.end).x, last.x, 1) << r.end; // the arc's end is computed
        EXPECT_NEAR(e.window(r.end).y, last.y, 1) << r.end;
    }
}

TEST(Arcs, StepsForArcLengths)
{
    struct row {
        double length; // sheet inches
        int base, steps;
    };
    // Long arcs get 8 steps an inch, so 2.0 inches give 16, and the base is the ceiling: 10 inches
    // stop at 40 instead of 80. Short arcs get more than that rate, 4 for 0.3 inch, and 0.05 inch
    // still gives none.
    const row rows[] = {
        {0.04, 3, 0},   {0.05, 40, 0},  {0.3, 40, 4},  {0.1, 3, 3},  {0.75, 40, 7},
        {2.0, 40, 16},  {4.9, 40, 39},  {5.0, 40, 40}, {10, 40, 40}, {1.0, 20, 8},
    };
    for (const row& r : rows) EXPECT_EQ(r.steps, vector_arc__steps(r.length, r.base)) << r.length;
}

TEST(Arcs, NeverMoreThanFortySteps)
{
    Arc e;
    e.shape({{900, 700}, {1000, 700}});
    vector_arc__toggle(e.s(), e.f(), e.w(), e.v());
    for (int a = 0; a < 360; a += 7)
        for (int r : {4, 40, 300, 900}) {
            // Ends all round the last point, 0.0174533 being one degree in radians. At radius 900
            // some lie above or below the sheet, and the limits must hold there too.
            e.v()->rubber_end = {1000 + (int)(r * cos(a * 0.0174533)), 700 + (int)(r * sin(a * 0.0174533))};
            vector_arc__plot_arc(e.w(), e.v());
            // Forty steps need 41 points, because the start is stored as well.
            EXPECT_LE(e.v()->arc_point_count, 41);
            EXPECT_GE(e.v()->arc_point_count, 2);
        }
}

TEST(Arcs, PastARightAngleAHalfCircleTurnsToThePointersSide)
{
    Arc e;
    e.shape({{700, 700}, {900, 700}});
    vector_arc__toggle(e.s(), e.f(), e.w(), e.v());
    const geom_point p1 = e.window({900, 700});
    for (int side : {1, -1}) {
        // The line from (900, 700) to the pointer is the diameter. For side 1 the end is (674,
        // 926), the centre (787, 813) and the radius 160, which puts the middle of the arc at
        // (900, 926). The length is about 502 pixels, just over 5 inches, so the arc gets its full
        // 40 steps and point 20 is the middle.
        e.v()->rubber_end = {900 - 226, 700 + 226 * side}; // behind, below or above
        vector_arc__plot_arc(e.w(), e.v());
        ASSERT_EQ(41, e.v()->arc_point_count);
        const geom_point middle = e.v()->arc_points[20];
        EXPECT_NEAR(p1.x, middle.x, 2) << side;
        EXPECT_NEAR(p1.y + 226 * side, middle.y, 2) << side;
    }
}

TEST(Arcs, ACommitAddsTheArcOnceAndTheNextArcIsTangent)
{
    Arc e;
    e.shape({{700, 700}, {900, 700}});
    vector_arc__toggle(e.s(), e.f(), e.w(), e.v());
    e.point_at(e.window({1100, 900}));
    const int n = e.v()->arc_point_count;
    ASSERT_GT(n, 3);
    EXPECT_EQ(0, e.v()->warn_radius);
    // Copied before the click, because the commit replaces arc_points with the next arc's.
    const geom_point before_last = e.v()->arc_points[n - 2];
    const geom_point last = e.v()->arc_points[n - 1];
    e.send(MOUSE_LEFT_DOWN, last.x, last.y);
    e.send(MOUSE_LEFT_UP, last.x, last.y);
    const std::vector<geom_point> points = e.open_points();
    ASSERT_EQ((size_t)(2 + n - 1), points.size()); // the first arc point is the last placed one
    // Storing the arc's first point again would show here as two equal neighbours.
    for (size_t i = 1; i < points.size(); i++) EXPECT_FALSE(points[i - 1] == points[i]) << i;
    EXPECT_NEAR(1100, points.back().x, 1);
    EXPECT_NEAR(900, points.back().y, 1);
    EXPECT_TRUE(e.v()->arc_mode);
    // The next arc leaves along the last arc segment.
    EXPECT_NEAR(geom_direction(before_last, last), e.v()->arc_angle, 0.03);
    // The window points above are rounded, so they give the heading only to 0.03 rad; the stored
    // sheet points give it exactly.
    EXPECT_NEAR(geom_direction(points[points.size() - 2], points.back()), e.v()->arc_angle, 1e-9);
}

TEST(Arcs, AnArcOffTheSheetWarnsAndAClickAddsNothing)
{
    Arc e;
    e.shape({{100, 60}, {300, 60}});
    vector_arc__toggle(e.s(), e.f(), e.w(), e.v());
    // The diameter runs from (300, 60) to (200, 0), so the centre is (250, 30) and the radius 58.
    // The middle of the arc falls near (280, -20), above the sheet, although both ends are on it.
    e.point_at(e.window({200, 0})); // behind and above: the half circle rises off the sheet
    EXPECT_GT(e.v()->warn_radius, 0);
    const size_t before = e.open_points().size();
    const geom_point p = e.window({200, 0});
    e.send(MOUSE_LEFT_DOWN, p.x, p.y);
    e.send(MOUSE_LEFT_UP, p.x, p.y);
    EXPECT_EQ(before, e.open_points().size());
}

TEST(Arcs, UndoBelowTwoPointsEndsArcMode)
{
    Arc e;
    e.shape({{100, 500}, {300, 500}, {300, 700}});
    vector_arc__toggle(e.s(), e.f(), e.w(), e.v());
    EXPECT_NEAR(3.14159265, e.v()->arc_angle, 1e-9); // heading down
    // Two points remain and the last segment heads right again, so the tangent is worked out anew.
    // The next undo leaves one point and no tangent, which ends arc mode.
    EXPECT_TRUE(e.undo());
    EXPECT_TRUE(e.v()->arc_mode);
    EXPECT_NEAR(k_half_pi, e.v()->arc_angle, 1e-9);
    EXPECT_TRUE(e.undo());
    EXPECT_FALSE(e.v()->arc_mode);
}

TEST(Arcs, TheAngleFollowsATurnOfTheView)
{
    Arc e;
    e.shape({{100, 500}, {300, 500}});
    vector_arc__toggle(e.s(), e.f(), e.w(), e.v());
    e.w()->xform.rotation = 1;
    // Writing the rotation does not touch arc_angle, which is kept as seen in the view. After a
    // quarter turn the segment that headed right heads down, so pi / 2 becomes pi.
    vector_arc__sync_angle(e.w(), e.v());
    EXPECT_NEAR(3.14159265, e.v()->arc_angle, 1e-6);
}
