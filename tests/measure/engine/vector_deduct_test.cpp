// Deducts drawn by clicks on a real store: which are refused with the
// warning cross, how accepted ones are stored, splitting the target shape,
// and the fit check.
#include "tests/measure/engine/engine_fixture.h"

#include "measure/engine/vector_copy.h"
#include "measure/engine/vector_deduct.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A 800 x 800 area with a deduct rectangle and a deduct polygon, and
// deduct mode of `kind` on it.
struct Deducts : Engine {
    // The Engine is set up with the Polygon tool whatever the area is; area_tool only picks the
    // form of record 0. A Polygon area is stored as four corners and an END, a Rectangle area as
    // two opposite corners, and both cover 100 to 900 each way.
    explicit Deducts(int kind, int area_tool = MEASURE_TOOL_POLYGON) : Engine(MEASURE_TOOL_POLYGON)
    {
        const std::vector<geom_point> outline =
            area_tool == MEASURE_TOOL_POLYGON
                ? std::vector<geom_point>{{100, 100}, {900, 100}, {900, 900}, {100, 900}, END}
                : std::vector<geom_point>{{100, 100}, {900, 900}};
        // The deducts begin as two rectangle entries and four polygon entries (a triangle and its
        // END). A refused deduct must leave both counts like that.
        fixture_add_measure(store(), GROUP, area_tool, 4, outline, {{200, 200}, {300, 300}},
                            {{600, 600}, {700, 600}, {700, 700}, END});
        vector__start_deduct(s(), f(), w(), v(), kind, 0, 0, -1);
    }
    ~Deducts() { vector_copy__clear(v()); }
    void clicks(const std::vector<geom_point>& pts)
    {
        for (geom_point p : pts) click(p.x, p.y);
    }
};

struct deduct_case {
    const char* name;
    int kind;
    int area_tool;
    double angle; // set before the last click
    // In the polygon row that is accepted, the last click (401,151) lands next to the first corner
    // (400,150). It closes the shape instead of adding a corner, so three corners and an END are
    // stored.
    std::vector<geom_point> clicks;
    // These count entries, not shapes. From the starting 2 and 4, an upright rectangle adds two
    // corners and gives 4 and 4. An angled one is stored as a polygon of four corners and an END
    // and gives 2 and 9.
    int rects, polys; // deduct entries after the clicks
    bool warned;
};

} // namespace

TEST(Deducts, TheCheckRefusesWhatDoesNotFitAndStoresTheRest)
{
    const std::vector<deduct_case> cases = {
        {"second corner outside the area", 1, MEASURE_TOOL_POLYGON, 0, {{400, 400}, {950, 500}}, 2, 4, true},
        {"second corner inside another deduct", 1, MEASURE_TOOL_POLYGON, 0, {{400, 400}, {250, 250}}, 2, 4, true},
        {"overlapping a deduct rectangle", 1, MEASURE_TOOL_POLYGON, 0, {{150, 150}, {350, 350}}, 2, 4, true},
        {"touching a deduct polygon", 1, MEASURE_TOOL_POLYGON, 0, {{500, 500}, {650, 650}}, 2, 4, true},
        {"a rectangle that fits", 1, MEASURE_TOOL_POLYGON, 0, {{400, 400}, {500, 500}}, 4, 4, false},
        {"outside a Rectangle area", 1, MEASURE_TOOL_RECTANGLE, 0, {{400, 400}, {905, 500}}, 2, 4, true},
        {"an angled rectangle", 1, MEASURE_TOOL_POLYGON, 0.3, {{400, 400}, {500, 450}}, 2, 9, false},
        // An angled rectangle has the corners (x, y) given, then C and D:
        // (150,150) (359,160) (350,350) (141,340) holds the deduct rectangle.
        {"an angled rectangle around a deduct rectangle", 1, MEASURE_TOOL_POLYGON, 0.05,
         {{150, 150}, {350, 350}}, 2, 4, true},
        {"an angled rectangle around a deduct polygon", 1, MEASURE_TOOL_POLYGON, 0.05,
         {{550, 550}, {750, 750}}, 2, 4, true},
        // (150,240) (350,250) (350,260) (150,250): a band through it.
        {"an angled band across a deduct rectangle", 1, MEASURE_TOOL_POLYGON, 0.05,
         {{150, 240}, {350, 260}}, 2, 4, true},
        {"an angled band across a deduct polygon", 1, MEASURE_TOOL_POLYGON, 0.05,
         {{550, 640}, {750, 660}}, 2, 4, true},
        // (800,400) (911,461) (890,500) (779,439): a turned corner outside.
        {"an angled corner outside a Rectangle area", 1, MEASURE_TOOL_RECTANGLE, 0.5,
         {{800, 400}, {890, 500}}, 2, 4, true},
        {"an angled corner outside a Polygon area", 1, MEASURE_TOOL_POLYGON, 0.5,
         {{800, 400}, {890, 500}}, 2, 4, true},
        {"a self-crossing polygon", 2, MEASURE_TOOL_POLYGON, 0,
         {{400, 200}, {500, 300}, {500, 200}, {400, 300}}, 2, 4, true},
        {"closing around a deduct", 2, MEASURE_TOOL_POLYGON, 0,
         {{150, 150}, {350, 150}, {350, 350}, {150, 350}, {151, 151}}, 2, 4, true},
        {"a polygon that fits", 2, MEASURE_TOOL_POLYGON, 0, {{400, 150}, {500, 150}, {500, 250}, {401, 151}}, 2, 8,
         false},
        {"a polygon point outside the area", 2, MEASURE_TOOL_POLYGON, 0, {{400, 150}, {500, 50}}, 2, 4, true},
    };
    for (const deduct_case& c : cases) {
        // Each row gets its own store, so the counts start from 2 and 4 again and a deduct
        // accepted in one row cannot block the next.
        Deducts e(c.kind, c.area_tool);
        // The mode reads 1 for kind 1 and kind 2 alike, so this only shows that it is on.
        ASSERT_EQ(1, e.v()->deduct_mode) << c.name;
        for (size_t i = 0; i < c.clicks.size(); i++) {
            // The angle changes only before the last click, so the earlier clicks are handled at
            // the angle the mode started with and the finished shape is judged at the row's angle.
            if (i + 1 == c.clicks.size()) e.v()->rect_angle = c.angle;
            e.click(c.clicks[i].x, c.clicks[i].y);
        }
        EXPECT_EQ(c.rects, e.record(0).deduct_rect_count) << c.name;
        EXPECT_EQ(c.polys, e.record(0).deduct_poly_count) << c.name;
        EXPECT_EQ(c.warned, e.v()->warn_radius != 0) << c.name;
    }
}

// The deduct rectangle's first corner is judged when it is placed; a
// caller that hands both corners at once (copy mode, Draw Row) has the
// angled rectangle's first corner judged against a Rectangle area too.
TEST(Deducts, AnAngledRectangleHasEveryCornerInARectangleArea)
{
    Deducts e(1, MEASURE_TOOL_RECTANGLE);
    // 0.785 is about an eighth of a turn. Two level points 195 apart then become the left and
    // right tips of a diamond that reaches about 97 above and below its middle.
    e.v()->rect_angle = 0.785;
    // (105,500) (203,597) (300,500) (202,403): a diamond inside.
    EXPECT_TRUE(vector_deduct__check(e.w(), e.v(), nullptr, 0, {105, 500}, {300, 500}, 4.5, false));
    // (95,500) (198,602) (300,500) (197,398): only its first corner outside.
    EXPECT_FALSE(vector_deduct__check(e.w(), e.v(), nullptr, 0, {95, 500}, {300, 500}, 4.5, false));
    EXPECT_NE(0, e.v()->warn_radius);
}

TEST(Deducts, FinishedDeductsKeepTheirUndoEntryAndTheirStart)
{
    Deducts e(1);
    vector* v = e.v();
    e.clicks({{400, 400}, {500, 500}});
    ASSERT_EQ(1, v->deduct_undo_count);
    // prior_count is the length of the list before the new entries went in: one rectangle, so 2.
    // The same number is the index of the first new entry, which last_deduct_start holds.
    EXPECT_EQ(2, v->deduct_undo_list[0].prior_count);
    // 0 goes with the rectangle list; the angled rectangle further down gives 1, for the polygon
    // list.
    EXPECT_EQ(0, v->last_deduct_kind);
    EXPECT_EQ(2, v->last_deduct_start);
    // The 800 x 800 area loses the old rectangle (10000), the triangle (half of 100 x 100) and the
    // new rectangle (10000), which leaves 615000.
    EXPECT_NEAR(640000 - 10000 - 5000 - 10000, e.record(0).area, 0.5);
    // An angled rectangle becomes a five-entry polygon after the existing one.
    e.click(400, 700);
    v->rect_angle = 0.2;
    e.click(500, 800);
    // The four old entries, four corners and an END make 9, so the new polygon starts at index 4
    // and its END is at 8.
    ASSERT_EQ(9, e.record(0).deduct_poly_count);
    EXPECT_EQ(END, e.record(0).deduct_polys[8]);
    EXPECT_EQ(1, v->last_deduct_kind);
    EXPECT_EQ(4, v->last_deduct_start);
    EXPECT_EQ(2, v->deduct_undo_count);
    EXPECT_EQ(4, v->deduct_undo_list[1].prior_count);
    // A full deduct polygon is never closed past its end.
    v->tool = MEASURE_TOOL_POLYGON;
    // The count is set by hand to the full capacity, which leaves no slot for an END. The call has
    // to return false with the last slot and the undo list unchanged.
    v->deduct_point_count = VECTOR_DEDUCT_POINTS;
    const geom_point guard = v->deduct_points[VECTOR_DEDUCT_POINTS - 1];
    EXPECT_FALSE(vector_deduct__finish_polygon(e.s(), e.w(), v));
    EXPECT_EQ(guard, v->deduct_points[VECTOR_DEDUCT_POINTS - 1]);
    EXPECT_EQ(2, v->deduct_undo_count);
}

TEST(Deducts, ADeductOnTheSecondShapeSplitsItOff)
{
    Engine e(MEASURE_TOOL_POLYGON);
    // The first shape takes entries 0 to 3 with its END, so the second starts at entry 4 and is 5
    // entries long, the 4 and 5 passed to vector__start_deduct.
    fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_POLYGON, 4,
                        {{100, 100}, {400, 100}, {400, 400}, END, {600, 100}, {900, 100}, {900, 400}, {600, 400}, END});
    vector__start_deduct(e.s(), e.f(), e.w(), e.v(), 1, 0, 4, 5);
    e.click(650, 150);
    e.click(700, 200);
    // The index is read after the clicks because the split moves the deduct target to another
    // record.
    const int split = e.v()->deduct_measure_index;
    ASSERT_NE(0, split);
    EXPECT_EQ((std::vector<geom_point>{{100, 100}, {400, 100}, {400, 400}, END}), points_of(e.record(0)));
    EXPECT_EQ(5, e.record(split).point_count);
    EXPECT_EQ(2, e.record(split).deduct_rect_count);
    EXPECT_EQ(0, e.record(0).deduct_rect_count);
    // Alone in its record the shape begins at entry 0, so the start has to change from 4 along
    // with the record index.
    EXPECT_EQ(0, e.v()->deduct_shape_start);
    // A group that is not found starts nothing.
    e.record(0).group_id = 77;
    e.off();
    vector__start_deduct(e.s(), e.f(), e.w(), e.v(), 1, 0, 0, -1);
    EXPECT_EQ(0, e.v()->deduct_mode);
}

// No Engine is needed here: the check gets a measure built on the stack and judges its stored
// deducts against the area and against each other.
TEST(Deducts, TheFitCheck)
{
    struct fit_case {
        const char* name;
        int tool;
        std::vector<geom_point> rects, polys;
        bool fits;
    } cases[] = {
        {"no deducts", MEASURE_TOOL_POLYGON, {}, {}, true},
        {"inside", MEASURE_TOOL_POLYGON, {{200, 200}, {300, 300}}, {{500, 500}, {600, 500}, {600, 600}, END}, true},
        {"a rectangle poking out", MEASURE_TOOL_POLYGON, {{200, 200}, {950, 300}}, {}, false},
        {"a polygon poking out", MEASURE_TOOL_POLYGON, {}, {{500, 500}, {950, 500}, {600, 600}, END}, false},
        {"two rectangles overlapping", MEASURE_TOOL_POLYGON, {{200, 200}, {300, 300}, {250, 250}, {350, 350}}, {},
         false},
        {"a rectangle touching a polygon", MEASURE_TOOL_POLYGON, {{200, 200}, {520, 520}},
         {{500, 500}, {600, 500}, {600, 600}, END}, false},
        {"a polygon around a rectangle", MEASURE_TOOL_POLYGON, {{200, 200}, {300, 300}},
         {{150, 150}, {359, 160}, {350, 350}, {141, 340}, END}, false},
        {"a polygon inside another", MEASURE_TOOL_POLYGON, {},
         {{300, 300}, {700, 300}, {700, 700}, END, {600, 400}, {650, 400}, {650, 450}, END}, false},
        {"inside a Rectangle", MEASURE_TOOL_RECTANGLE, {{200, 200}, {900, 900}}, {}, true},
        {"outside a Rectangle", MEASURE_TOOL_RECTANGLE, {{200, 200}, {901, 900}}, {}, false},
    };
    for (const fit_case& c : cases) {
        // Both outlines cover 100 to 900. In a Rectangle the far edge still counts as inside: a
        // deduct ending at (900,900) fits, one ending at (901,900) does not.
        std::vector<geom_point> pts = c.tool == MEASURE_TOOL_POLYGON
                                          ? std::vector<geom_point>{{100, 100}, {900, 100}, {900, 900}, {100, 900}, END}
                                          : std::vector<geom_point>{{100, 100}, {900, 900}};
        // The rows are const, so these copies provide writable points. The measure only borrows
        // them, and they must outlive the check.
        std::vector<geom_point> rects = c.rects, polys = c.polys;
        measure m{};
        m.tool = c.tool;
        m.points = pts.data();
        m.point_count = (int)pts.size();
        // data() on an empty vector may or may not be null, so a row without deducts passes null
        // explicitly with a count of 0.
        m.deduct_rects = rects.empty() ? nullptr : rects.data();
        m.deduct_rect_count = (int)rects.size();
        m.deduct_polys = polys.empty() ? nullptr : polys.data();
        m.deduct_poly_count = (int)polys.size();
        EXPECT_EQ(c.fits, vector_deduct__fit_check(&m)) << c.name;
    }
}
