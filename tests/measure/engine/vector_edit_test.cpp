// Edit mode driven by the pointer handlers on a real store: drags that are
// committed, drags that are refused or dropped, double clicks that insert
// or delete points, and undo.
#include "tests/measure/engine/engine_fixture.h"

#include "measure/engine/vector_edit.h"
#include "measure/engine/vector_pointer.h"
#include "tests/support/bridge_recorder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

long long g_now = 1000000;
long long fixed_clock()
{
    return g_now;
}

struct Editor : Engine {
    Editor() : Engine(MEASURE_TOOL_POLYGON)
    {
        vector_edit__set_clock(fixed_clock);
        bridge_recorder_deferred_refreshes() = 0;
    }
    ~Editor() { vector_edit__set_clock(nullptr); }
    void start() { vector_edit__start(s(), f(), w(), v(), 0); }
    void press(geom_point p) { vector_left_down(s(), f(), w(), v(), p, p, false); }
    void move(geom_point p)
    {
        vector_mouse_move(s(), f(), w(), v(), p, p, false);
    }
    void release(geom_point p) { vector_left_up(s(), f(), w(), v(), p, p, false, false); }
    // Press, move (the first motion after a warp is skipped, so twice) and
    // release.
    void drag(geom_point from, geom_point to)
    {
        press(from);
        move(to);
        move(to);
        release(to);
    }
    void double_click(geom_point p) { vector_left_double(s(), f(), w(), v(), p, p); }
    std::vector<geom_point> deduct_rects(int n)
    {
        return std::vector<geom_point>(record(n).deduct_rects, record(n).deduct_rects + record(n).deduct_rect_count);
    }
};

const std::vector<geom_point> square = {{100, 100}, {300, 100}, {300, 300}, {100, 300}, END};

struct drag_case {
    const char* name;
    int tool;
    std::vector<geom_point> points, rects;
    geom_point from, to;
    std::vector<geom_point> after; // the measurement's points after the release
    bool warned_during;            // the red cross showed before the release
};

} // namespace

TEST(EditMode, DragsAreJudgedFromTheStoredCopyAndCommittedOrRefused)
{
    const std::vector<drag_case> cases = {
        {"a rectangle corner", MEASURE_TOOL_RECTANGLE, {{100, 100}, {300, 200}}, {}, {300, 200}, {350, 260},
         {{100, 100}, {350, 260}}, false},
        {"a corner onto the other corner's x", MEASURE_TOOL_RECTANGLE, {{100, 100}, {300, 200}}, {}, {300, 200},
         {100, 260}, {{100, 100}, {300, 200}}, true},
        {"a polygon corner", MEASURE_TOOL_POLYGON, square, {}, {300, 300}, {320, 340},
         {{100, 100}, {300, 100}, {320, 340}, {100, 300}, END}, false},
        {"a polygon made non-simple", MEASURE_TOOL_POLYGON, square, {}, {300, 300}, {50, 200}, square, true},
        {"a deduct pushed out", MEASURE_TOOL_POLYGON, square, {{230, 230}, {270, 270}}, {300, 300}, {200, 200},
         square, true},
        {"a polygon edge", MEASURE_TOOL_POLYGON, square, {}, {200, 103}, {200, 73},
         {{100, 70}, {300, 70}, {300, 300}, {100, 300}, END}, false},
        // The grab moves the pointer onto the first point: (110, 120) is 10, 20
        // from it.
        {"a whole polygon with its deduct", MEASURE_TOOL_POLYGON, square, {{150, 150}, {200, 200}}, {250, 250},
         {110, 120}, {{110, 120}, {310, 120}, {310, 320}, {110, 320}, END}, false},
        {"a line corner onto its neighbour", MEASURE_TOOL_LINE, {{100, 100}, {300, 100}, {300, 300}, END}, {},
         {300, 300}, {300, 100}, {{100, 100}, {300, 100}, {300, 300}, END}, true},
        {"a count point", MEASURE_TOOL_COUNT, {{400, 400}}, {}, {400, 400}, {420, 430}, {{420, 430}}, false},
    };
    for (const drag_case& c : cases) {
        Editor e;
        const int n = fixture_add_measure(e.store(), Engine::GROUP, c.tool, 4, c.points, c.rects);
        e.start();
        e.press(c.from);
        ASSERT_EQ(1, e.v()->edit_dragging) << c.name;
        e.move(c.to);
        e.move(c.to);
        EXPECT_EQ(c.warned_during, e.v()->warn_radius != 0) << c.name;
        EXPECT_EQ(!c.warned_during, e.v()->edit_valid != 0) << c.name;
        EXPECT_EQ(c.points, points_of(e.record(n))) << c.name; // nothing written while dragging
        e.release(c.to);
        EXPECT_EQ(c.after, points_of(e.record(n))) << c.name;
        EXPECT_EQ(0, e.v()->edit_dragging) << c.name;
        EXPECT_EQ(0, e.v()->warn_radius) << c.name;
    }
}

TEST(EditMode, AWholeRectangleFollowsThePointerFromItsFirstCornerWithItsDeducts)
{
    Editor e;
    fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_RECTANGLE, 4, {{100, 100}, {500, 400}},
                        {{200, 200}, {250, 250}});
    e.start();
    e.press({300, 300});
    EXPECT_EQ(1, e.v()->edit_drag_whole);
    EXPECT_EQ((geom_point{100, 100}), e.v()->edit_press_window);
    EXPECT_EQ((geom_point{100, 100}), e.v()->pointer); // the pointer was moved onto the corner
    e.move({150, 120});
    e.move({150, 120});
    e.release({150, 120});
    EXPECT_EQ((std::vector<geom_point>{{150, 120}, {550, 420}}), points_of(e.record(0)));
    EXPECT_EQ((std::vector<geom_point>{{250, 220}, {300, 270}}), e.deduct_rects(0));
    EXPECT_NEAR(120000 - 2500, e.record(0).area, 0.5);
    // Undo restores both.
    vector_edit__undo(e.s(), e.f(), e.w(), e.v());
    EXPECT_EQ((std::vector<geom_point>{{100, 100}, {500, 400}}), points_of(e.record(0)));
    EXPECT_EQ((std::vector<geom_point>{{200, 200}, {250, 250}}), e.deduct_rects(0));
}

TEST(EditMode, AZoomDuringADragDropsIt)
{
    Editor e;
    fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_POLYGON, 4, square);
    e.start();
    e.press({300, 300});
    e.move({320, 320});
    EXPECT_EQ(1, e.v()->edit_dragging);
    e.w()->xform.zoom = 0.5;
    image_update_geometry(e.w());
    e.move({330, 330});
    EXPECT_EQ(0, e.v()->edit_dragging);
    e.release({330, 330});
    EXPECT_EQ(square, points_of(e.record(0)));
    // Pressing on nothing grabs nothing.
    e.w()->xform.zoom = 1;
    image_update_geometry(e.w());
    e.press({900, 900});
    EXPECT_EQ(0, e.v()->edit_dragging);
    EXPECT_EQ(-1, e.v()->edit_measure_index);
}

TEST(EditMode, DoubleClicksInsertAndDeletePointsAndUndo)
{
    Editor e;
    const std::vector<geom_point> triangle = {{500, 500}, {700, 500}, {700, 700}, END};
    fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_POLYGON, 4, square);
    fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_POLYGON, 4, triangle);
    e.start();
    // A triangle corner: nothing changes, the cross flashes.
    e.double_click({700, 700});
    EXPECT_EQ(triangle, points_of(e.record(1)));
    EXPECT_EQ(0, e.v()->edit_valid);
    EXPECT_NE(0, e.v()->warn_radius);
    EXPECT_EQ(1, bridge_recorder_deferred_refreshes());
    // An edge: exactly one point; undo removes it again.
    e.double_click({200, 102});
    EXPECT_EQ((std::vector<geom_point>{{100, 100}, {200, 102}, {300, 100}, {300, 300}, {100, 300}, END}),
              points_of(e.record(0)));
    // The closing edge inserts after the last point.
    e.double_click({101, 200});
    EXPECT_EQ((geom_point{101, 200}), e.record(0).points[5]);
    vector_edit__undo(e.s(), e.f(), e.w(), e.v());
    vector_edit__undo(e.s(), e.f(), e.w(), e.v());
    EXPECT_EQ(square, points_of(e.record(0)));
    // A corner of the square goes.
    e.double_click({300, 300});
    EXPECT_EQ((std::vector<geom_point>{{100, 100}, {300, 100}, {100, 300}, END}), points_of(e.record(0)));
    EXPECT_NEAR(20000, e.record(0).area, 0.5);
}

TEST(EditMode, ADoubleClickRightAfterASmallDragUndoesTheDragFirst)
{
    for (long long later : {100LL, 499LL, 600LL}) {
        Editor e;
        fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_POLYGON, 4, square);
        e.start();
        e.drag({300, 300}, {303, 302});
        ASSERT_EQ((geom_point{303, 302}), e.record(0).points[2]);
        g_now += later;
        e.double_click({200, 100});
        const bool undone = later < 500;
        const geom_point corner = undone ? geom_point{300, 300} : geom_point{303, 302};
        EXPECT_EQ(corner, e.record(0).points[3]) << later;
        EXPECT_EQ(6, e.record(0).point_count) << later; // the insertion still happened
    }
}

TEST(EditMode, DeductsOfAnAreaAreGrabbedBeforeItsOwnShape)
{
    Editor e;
    fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_POLYGON, 4,
                        {{100, 100}, {500, 100}, {500, 500}, {100, 500}, END}, {{200, 200}, {260, 260}},
                        {{300, 300}, {400, 300}, {400, 400}, END});
    e.start();
    e.drag({260, 260}, {280, 290}); // a deduct rectangle corner
    EXPECT_EQ((std::vector<geom_point>{{200, 200}, {280, 290}}), e.deduct_rects(0));
    // Inside the deduct polygon: the whole of it, the pointer put on its
    // first point (300, 300) and the polygon following it from there.
    e.drag({350, 320}, {300, 320});
    EXPECT_EQ((geom_point{300, 320}), e.record(0).deduct_polys[0]);
    e.drag({400, 420}, {600, 420}); // its corner out of the area: refused
    EXPECT_EQ((geom_point{400, 420}), e.record(0).deduct_polys[2]);
    // Double click on a deduct polygon edge inserts.
    g_now += 1000;
    e.double_click({350, 320});
    EXPECT_EQ(5, e.record(0).deduct_poly_count);
    EXPECT_EQ(1, e.v()->edit_valid);
}
