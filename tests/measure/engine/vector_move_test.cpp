// Move mode on a real store: offsets per quarter turn, shapes moved with
// their deductions once, invalid positions writing nothing.
#include "tests/measure/engine/engine_fixture.h"

#include "measure/engine/vector_move.h"
#include "measure/engine/vector_select.h"
#include "tests/measure/model/store_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Move : Engine {
    ~Move() { vector_select__free(v()); }

    // Selects the shapes and starts moving (the Move command on group 0).
    void start(std::vector<std::pair<int, int>> shapes)
    {
        for (const auto& p : shapes) vector_select__toggle(v(), 0, p.first, p.second, false);
        vector_move__start(s(), f(), w(), v(), 0);
    }
    // The pointer moves by (dx, dy) window pixels from the press point.
    void move_by(int dx, int dy)
    {
        const geom_point p = v()->move_press_window;
        send(MOUSE_MOTION, p.x + dx, p.y + dy);
    }
    void release()
    {
        const geom_point p = v()->move_pointer_window;
        send(MOUSE_LEFT_DOWN, p.x, p.y);
        send(MOUSE_LEFT_UP, p.x, p.y);
    }
};

using Points = std::vector<geom_point>;

} // namespace

TEST(MoveMode, OffsetPerQuarterTurnAtHalfZoom)
{
    struct row {
        int rotation;
        geom_point pointer;
        geom_point offset;
    };
    const row rows[] = {
        {0, {110, 100}, {20, 0}},  {1, {110, 100}, {0, -20}}, {2, {110, 100}, {-20, 0}},
        {3, {110, 100}, {0, 20}},  {0, {103, 97}, {6, -6}},   {1, {103, 97}, {-6, -6}},
        {0, {99, 100}, {-2, 0}},   {2, {101, 101}, {-2, -2}},
    };
    for (const row& r : rows)
        EXPECT_EQ(r.offset, vector_move__offset({100, 100}, r.pointer, 0.5, r.rotation))
            << r.rotation << " " << r.pointer;
}

TEST(MoveMode, TenPixelsRightAtHalfZoomOnATurnedView)
{
    // The whole path: Move command, pointer warp, motion, release.
    for (int rotation : {0, 1}) {
        Move e;
        e.w()->xform.zoom = 0.5;
        e.w()->xform.rotation = rotation;
        image_update_geometry(e.w());
        const int m = fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_RECTANGLE, 4,
                                          {{400, 400}, {600, 500}});
        e.start({{m, 0}});
        EXPECT_TRUE(e.v()->move_mode);
        e.move_by(10, 0);
        e.release();
        const Points expected = rotation == 0 ? Points{{420, 400}, {620, 500}}
                                              : Points{{400, 380}, {600, 480}};
        EXPECT_EQ(expected, points_of(e.record(m))) << rotation;
        EXPECT_EQ(0, e.v()->select_count);
        EXPECT_FALSE(e.v()->move_mode); // clearing the selection finished it
        EXPECT_EQ(0, e.v()->edit_undo_count); // a committed move is not undone
    }
}

TEST(MoveMode, DeductionsMoveOnceWithTheirMeasurementAndCountsAlone)
{
    Move e;
    // A polygon measurement of two shapes, both selected, with a deduct
    // rectangle and a deduct polygon; a count beside it.
    const int poly = fixture_add_measure(
        e.store(), Engine::GROUP, MEASURE_TOOL_POLYGON, 4,
        {{100, 100}, {300, 100}, {300, 300}, {100, 300}, {-1, -1}, {500, 100}, {700, 100}, {600, 300}, {-1, -1}},
        {{150, 150}, {200, 200}}, {{220, 220}, {260, 220}, {240, 260}, {-1, -1}});
    const int count = fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_COUNT, 4,
                                          {{-1, 90}, {900, 900}, {950, 950}});
    const double area_before = e.record(poly).area;
    e.start({{poly, 0}, {poly, 5}});
    e.move_by(30, 40);
    e.release();
    EXPECT_EQ((Points{{130, 140}, {330, 140}, {330, 340}, {130, 340}, {-1, -1}, {530, 140}, {730, 140},
                      {630, 340}, {-1, -1}}),
              points_of(e.record(poly)));
    const saved_measure& r = e.record(poly);
    EXPECT_EQ((Points{{180, 190}, {230, 240}}), Points(r.deduct_rects, r.deduct_rects + r.deduct_rect_count));
    EXPECT_EQ((Points{{250, 260}, {290, 260}, {270, 300}, {-1, -1}}),
              Points(r.deduct_polys, r.deduct_polys + r.deduct_poly_count));
    EXPECT_DOUBLE_EQ(area_before, r.area);

    // A count symbol moves alone: its marker and the other symbol stay.
    e.start({{count, 2}});
    EXPECT_EQ((geom_point{950, 950}), e.v()->move_press_window);
    e.move_by(-50, 0);
    e.release();
    EXPECT_EQ((Points{{-1, 90}, {900, 900}, {900, 950}}), points_of(e.record(count)));
}

TEST(MoveMode, AnInvalidReleaseLeavesEveryShapeInPlace)
{
    Move e;
    const int a = fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_RECTANGLE, 4,
                                      {{1700, 400}, {1900, 500}});
    const int b = fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_RECTANGLE, 4,
                                      {{100, 100}, {200, 200}});
    // A polygon whose deduction lies nearer the edge than its points.
    const int c = fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_POLYGON, 4,
                                      {{100, 1000}, {300, 1000}, {300, 1200}, {-1, -1}}, {{20, 1100}, {60, 1150}});
    const Points before_a = points_of(e.record(a)), before_b = points_of(e.record(b));
    e.start({{a, 0}, {b, 0}});
    e.move_by(150, 0); // the first rectangle's far corner leaves the sheet
    EXPECT_FALSE(e.v()->move_valid);
    EXPECT_GT(e.v()->warn_radius, 0);
    e.release();
    EXPECT_EQ(before_a, points_of(e.record(a)));
    EXPECT_EQ(before_b, points_of(e.record(b)));
    EXPECT_EQ(0, e.v()->warn_radius);
    EXPECT_TRUE(e.v()->move_valid);

    // The points would stay on the sheet, the deduction would not.
    e.start({{c, 0}});
    e.move_by(-40, 0);
    EXPECT_FALSE(e.v()->move_valid);
    e.release();
    EXPECT_EQ(20, e.record(c).deduct_rects[0].x);
}

TEST(MoveMode, AZoomDuringTheMoveRecomputesThePressPoint)
{
    Move e;
    const int m = fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_RECTANGLE, 4,
                                      {{400, 400}, {600, 500}});
    e.start({{m, 0}});
    EXPECT_EQ((geom_point{400, 400}), e.v()->move_press_window);
    e.w()->xform.zoom = 0.5;
    image_update_geometry(e.w());
    e.send(MOUSE_MOTION, 250, 200);
    // The press point's sheet position (400, 400) is now at window (200, 200) + margins.
    EXPECT_EQ(vector__to_window(e.w(), {400, 400}), e.v()->move_press_window);
    const geom_point press = e.v()->move_press_window;
    e.release();
    const geom_point d = vector_move__offset(press, {250, 200}, 0.5, 0);
    EXPECT_EQ((Points{{400 + d.x, 400 + d.y}, {600 + d.x, 500 + d.y}}), points_of(e.record(m)));
}

TEST(MoveMode, MeasuringOffStopsIt)
{
    Move e;
    const int m = fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_RECTANGLE, 4,
                                      {{400, 400}, {600, 500}});
    e.start({{m, 0}});
    e.off();
    EXPECT_FALSE(e.v()->move_mode);
    EXPECT_EQ(0, e.v()->select_count);
    EXPECT_EQ(-1, e.v()->select_group_index);
}
