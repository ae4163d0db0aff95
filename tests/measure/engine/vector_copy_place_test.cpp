// Placing copies by clicks in copy mode: a stamped shape equals the same
// shape drawn by hand, selections restart measuring where sizes change,
// deductions land on a measurement of their own, and a ghost that does
// not fit places nothing.
#include "tests/measure/engine/engine_fixture.h"

#include "measure/engine/vector_copy.h"
#include "measure/engine/vector_deduct.h"
#include "measure/engine/vector_key.h"
#include "tests/support/bridge_recorder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The destructor releases the copy buffer, the saved copy and the selection pairs. Because
// select_pairs goes to free(), a test that fills it has to allocate it with the C allocator;
// free() accepts null, so an empty selection needs no special case.
struct Copier : Engine {
    explicit Copier(int tool) : Engine(tool) {}
    ~Copier()
    {
        vector_copy__clear(v());
        vector_copy__free_saved(v());
        free(v()->select_pairs);
    }
    // Clicks run strictly in list order, because the engine builds a shape from the sequence: the
    // same points in another order give another shape.
    void clicks(const std::vector<geom_point>& pts)
    {
        for (geom_point p : pts) click(p.x, p.y);
    }
    void key(int k) { vector_key(s(), f(), w(), v(), k); }
};

// Every field a hand-drawn measurement and its stamped copy must share.
void expect_same_measure(const saved_measure& a, const saved_measure& b, const char* name)
{
    // These checks are non-fatal, so one run reports each field that differs, tagged with the case
    // name. The point lists are compared whole, so the order of points and the END separators
    // count too.
    EXPECT_EQ(points_of(a), points_of(b)) << name;
    EXPECT_EQ(a.tool, b.tool) << name;
    EXPECT_EQ(a.group_id, b.group_id) << name;
    EXPECT_EQ(a.sheet_id, b.sheet_id) << name;
    EXPECT_EQ(a.points_saved, b.points_saved) << name;
    EXPECT_EQ(a.open_shape_points, b.open_shape_points) << name;
    EXPECT_DOUBLE_EQ(a.scale, b.scale) << name;
    EXPECT_DOUBLE_EQ(a.line_thickness, b.line_thickness) << name;
    EXPECT_DOUBLE_EQ(a.symbol_size, b.symbol_size) << name;
    EXPECT_DOUBLE_EQ(a.length, b.length) << name;
    EXPECT_DOUBLE_EQ(a.perimeter, b.perimeter) << name;
    EXPECT_DOUBLE_EQ(a.area, b.area) << name;
    EXPECT_EQ(a.area_shapes, b.area_shapes) << name;
    EXPECT_EQ(a.line_shapes, b.line_shapes) << name;
    EXPECT_EQ(a.count_points, b.count_points) << name;
}

} // namespace

// Two engines draw the same original. One then stamps a copy and the other draws it by hand, so
// record 0 on both sides should hold the same two shapes.
TEST(CopyPlace, AStampedCopyEqualsTheShapeDrawnByHand)
{
    struct stamp_case {
        const char* name;
        int tool;
        // For the closed shapes the last click lands beside the first point and closes the shape
        // instead of adding a corner: (101, 101) closes the square begun at (100, 100). The line's
        // last click lands beside its own last point.
        std::vector<geom_point> drawn;  // clicks of the original
        std::vector<geom_point> copied; // clicks drawing the copy by hand
        // Equal to the first point of copied, because the buffer keeps offsets from the first
        // point. The rectangle line drawn from (300, 100) to (150, 180) has the offset (-150, 80),
        // so a stamp at (900, 600) ends at (750, 680).
        geom_point at;                  // where the copy is stamped
    } cases[] = {
        {"polygon", MEASURE_TOOL_POLYGON, {{100, 100}, {300, 100}, {300, 300}, {100, 300}, {101, 101}},
         {{600, 500}, {800, 500}, {800, 700}, {600, 700}, {601, 501}}, {600, 500}},
        {"polygon line", MEASURE_TOOL_POLYGON_LINE, {{100, 100}, {300, 120}, {200, 300}, {102, 100}},
         {{700, 900}, {900, 920}, {800, 1100}, {702, 900}}, {700, 900}},
        {"rectangle", MEASURE_TOOL_RECTANGLE, {{100, 100}, {250, 180}}, {{1000, 50}, {1150, 130}}, {1000, 50}},
        {"rectangle line", MEASURE_TOOL_RECTANGLE_LINE, {{300, 100}, {150, 180}}, {{900, 600}, {750, 680}},
         {900, 600}},
        {"line", MEASURE_TOOL_LINE, {{100, 100}, {200, 100}, {200, 200}, {201, 201}},
         {{400, 400}, {500, 400}, {500, 500}, {501, 501}}, {400, 400}},
    };
    for (const stamp_case& c : cases) {
        Copier stamped(c.tool), drawn(c.tool);
        stamped.on();
        drawn.on();
        stamped.clicks(c.drawn);
        drawn.clicks(c.drawn);
        drawn.clicks(c.copied);
        // Nothing is selected here, so the key picks up the shape just finished; it has to follow
        // the drawing clicks.
        stamped.key('c');
        // Fatal, because with copy mode off the next click would start a new shape and the later
        // comparisons would mean nothing.
        ASSERT_EQ(1, stamped.v()->copy_mode) << c.name;
        stamped.click(c.at.x, c.at.y);
        ASSERT_EQ(drawn.count(), stamped.count()) << c.name; // no new measurement
        expect_same_measure(drawn.record(0), stamped.record(0), c.name);
        EXPECT_EQ(1, stamped.v()->copy_mode) << c.name; // stays on for the next stamp
        stamped.key('c');
        EXPECT_EQ(0, stamped.v()->copy_mode) << c.name;
    }
}

TEST(CopyPlace, CountsAndTurnedViewsStampInSheetOrientation)
{
    Copier e(MEASURE_TOOL_POLYGON);
    // The rotation is written straight into the transform, so the geometry is updated before any
    // point is mapped through it.
    e.w()->xform.rotation = 1;
    image_update_geometry(e.w());
    fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_POLYGON, 4,
                        {{100, 100}, {300, 100}, {300, 200}, END});
    e.on();
    ASSERT_TRUE(vector_copy__last_single(nullptr, e.v(), false, 0, -1));
    // The key handler is bypassed here, so its steps are done by hand: fill the buffer, reset the
    // positions, then switch copy mode on.
    vector_copy__reset_positions(e.v());
    e.v()->copy_mode = 1;
    e.click(400, 500);
    geom_point p;
    // The expected base point takes the click through the view's own mapping. The offsets (200, 0)
    // and (200, 100) are then added unturned, which shows that turning the view does not turn the
    // copy.
    image_screen_to_sheet_clamped(e.w(), {400, 500}, &p);
    geom_point s = vector__stored_point(e.w(), p);
    EXPECT_EQ((std::vector<geom_point>{s, {s.x + 200, s.y}, {s.x + 200, s.y + 100}, END}),
              points_of(e.record(e.in_progress())));
}

TEST(CopyPlace, ASelectionOfTwoThicknessesMakesTwoMeasurementsPerClick)
{
    Copier e(MEASURE_TOOL_LINE);
    // Thickness 3 and 1 sheet pixels at 100 DPI; measuring draws at 0.01 in.
    const int a = fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_LINE, 4, {{100, 100}, {200, 100}, END});
    const int b = fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_LINE, 4, {{100, 200}, {200, 200}, END});
    const int c = fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_LINE, 4, {{100, 300}, {200, 300}, END});
    e.record(a).line_thickness = e.record(c).line_thickness = 3;
    e.record(b).line_thickness = 1;
    vector* v = e.v();
    v->select_pairs = (select_pair*)calloc(3, sizeof(select_pair));
    // A pair holds a measurement index and the index of a point in it; 0 picks the shape that
    // starts the list.
    v->select_pairs[0] = {a, 0};
    v->select_pairs[1] = {b, 0};
    v->select_pairs[2] = {c, 0};
    v->select_count = 3;
    ASSERT_TRUE(vector_copy__from_selection(v, nullptr));
    vector_copy__reset_positions(v);
    e.on();
    v->copy_mode = 1;
    const int before = e.count(); // the three and the empty one in progress
    // The base is (100, 100), the first point of the first selected line. The line at y 200
    // therefore lands at y 1100 and the one at y 300 at y 1200.
    e.click(1000, 1000);
    EXPECT_EQ(1, v->copy_entry_count); // measuring restarts kept the buffer
    e.off();
    ASSERT_EQ(before + 1, e.count());
    // Sizes are placed in ascending order: the thin line fills the measurement that was already in
    // progress, and the two thick ones share the new one after it.
    const saved_measure& thin = e.record(before - 1);
    const saved_measure& thick = e.record(before);
    EXPECT_EQ((std::vector<geom_point>{{1000, 1100}, {1100, 1100}, END}), points_of(thin));
    EXPECT_DOUBLE_EQ(1, thin.line_thickness);
    EXPECT_EQ((std::vector<geom_point>{{1000, 1000}, {1100, 1000}, END, {1000, 1200}, {1100, 1200}, END}),
              points_of(thick));
    EXPECT_DOUBLE_EQ(3, thick.line_thickness);
}

TEST(CopyPlace, AShapeWithADeductionIsSplitOffBeforeTheDeductionIsAdded)
{
    Copier e(MEASURE_TOOL_POLYGON);
    fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_POLYGON, 4,
                        {{100, 100}, {400, 100}, {400, 400}, {100, 400}, END}, {{200, 200}, {250, 250}});
    e.on();
    // Taken before the click, since the split moves the measurement in progress on to later
    // indices.
    const int hand = e.in_progress();
    e.clicks({{1000, 100}, {1200, 100}, {1200, 300}, {1001, 101}});
    // Names measurement 0 explicitly; the shape drawn last is the triangle, which has no
    // deduction.
    ASSERT_TRUE(vector_copy__last_single(nullptr, e.v(), false, 0, -1));
    vector_copy__reset_positions(e.v());
    e.v()->copy_mode = 1;
    e.click(500, 600);
    // The hand-drawn triangle stays alone; the stamped square is a
    // measurement of its own with the deduction; a fresh one is in progress.
    EXPECT_EQ((std::vector<geom_point>{{1000, 100}, {1200, 100}, {1200, 300}, END}), points_of(e.record(hand)));
    const saved_measure& copy = e.record(hand + 1);
    EXPECT_EQ((std::vector<geom_point>{{500, 600}, {800, 600}, {800, 900}, {500, 900}, END}), points_of(copy));
    // The deduction keeps its offset from the shape's first corner: (200, 200) less (100, 100) is
    // (100, 100), which added to (500, 600) gives (600, 700).
    EXPECT_EQ((std::vector<geom_point>{{600, 700}, {650, 750}}),
              std::vector<geom_point>(copy.deduct_rects, copy.deduct_rects + copy.deduct_rect_count));
    // The square is 300 by 300 and the deduction 50 by 50, leaving 87500.
    EXPECT_NEAR(90000 - 2500, copy.area, 0.5);
    EXPECT_EQ(hand + 2, e.in_progress());
    EXPECT_EQ(0, e.record(hand + 2).point_count);
    // The next click stamps into the fresh measurement without a split.
    e.click(1300, 900);
    const saved_measure& second = e.record(hand + 2);
    // Four corners and the closing END.
    EXPECT_EQ(5, second.point_count);
    EXPECT_EQ(2, second.deduct_rect_count);
    EXPECT_EQ(hand + 3, e.in_progress());
}

TEST(CopyPlace, CopyDeductPlacesOneDeductionWithOneUndoEntry)
{
    Copier e(MEASURE_TOOL_POLYGON);
    fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_POLYGON, 4,
                        {{100, 100}, {900, 100}, {900, 900}, {100, 900}, END}, {{200, 200}, {260, 240}});
    vector* v = e.v();
    ASSERT_TRUE(vector_deduct__start_copy(e.s(), e.f(), e.w(), v, 0, 0, 0, false));
    EXPECT_EQ(1, v->copy_mode);
    EXPECT_EQ(1, v->deduct_mode);
    // The tool follows the kind of the copied deduction, not the polygon it is cut from.
    EXPECT_EQ(MEASURE_TOOL_RECTANGLE, v->tool);
    // Read after copying has started, so the later comparison counts only what the placement adds.
    const int undo = v->deduct_undo_count;
    // Over the existing deduction, and outside the area: refused.
    for (geom_point p : {geom_point{210, 210}, geom_point{880, 500}, geom_point{50, 50}}) {
        // The ghost is 60 by 40. At (210, 210) it overlaps the deduction ending at (260, 240), at
        // (880, 500) it reaches x 940 beyond the edge at 900, and (50, 50) lies outside the area.
        e.click(p.x, p.y);
        EXPECT_NE(0, v->warn_radius) << p;
        EXPECT_EQ(2, e.record(0).deduct_rect_count) << p;
    }
    e.click(500, 500);
    EXPECT_EQ(0, v->warn_radius);
    // Each rectangle takes two corners, so entries 2 and 3 are the new one.
    ASSERT_EQ(4, e.record(0).deduct_rect_count);
    EXPECT_EQ((geom_point{500, 500}), e.record(0).deduct_rects[2]);
    EXPECT_EQ((geom_point{560, 540}), e.record(0).deduct_rects[3]);
    EXPECT_EQ(undo + 1, v->deduct_undo_count);
    // The area is 800 by 800 and each deduction 60 by 40, or 2400, leaving 635200.
    EXPECT_NEAR(640000 - 2 * 2400, e.record(0).area, 0.5);
    // Undo takes the copied deduction off again.
    EXPECT_TRUE(e.undo());
    EXPECT_EQ(2, e.record(0).deduct_rect_count);
    // Undo also leaves copy mode, so a further click would not stamp again.
    EXPECT_EQ(0, v->copy_mode);
}

TEST(CopyPlace, AGhostReachingTheEdgeIsNotPlaced)
{
    Copier e(MEASURE_TOOL_RECTANGLE);
    fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_RECTANGLE, 4, {{100, 100}, {300, 200}});
    e.on();
    ASSERT_TRUE(vector_copy__last_single(nullptr, e.v(), false, 0, -1));
    vector_copy__reset_positions(e.v());
    e.v()->copy_mode = 1;
    const int points = e.record(e.in_progress()).point_count;
    // Moving the pointer alone already decides whether the ghost fits, before any click.
    e.send(MOUSE_MOTION, 1800, 500); // 1800 + 200 reaches width 2000
    EXPECT_EQ(0, e.v()->place_allowed);
    EXPECT_EQ(13, e.v()->warn_radius);
    e.click(1800, 500);
    EXPECT_EQ(points, e.record(e.in_progress()).point_count);
    // One pixel further left the far edge is at 1999, still inside the width, so the copy is
    // placed and the warning cleared.
    e.click(1799, 500);
    EXPECT_EQ(0, e.v()->warn_radius);
    // A rectangle adds just its two corners, with no END.
    EXPECT_EQ(points + 2, e.record(e.in_progress()).point_count);
}
