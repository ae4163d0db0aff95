/*
 * Tests picking by point: which measurement, deduction, annotation or legend row lies under a
 * given spot. The shape primitives and the tolerance are checked on their own first, then the
 * picks that search a whole store. Each store test builds its own records in memory and compares
 * the answer with literal indexes, so the order of the fixture calls matters: a record's index is
 * its place in that order, and a record added later lies on top. Most tests walk a table of cases,
 * with SCOPED_TRACE naming the case that failed.
 */
#include "measure/model/meas_hit.h"

#include "tests/measure/model/hit_fixture.h"

#include <gtest/gtest.h>

namespace {

// Sheet 1 with groups 1 and 2, and one measurement of each tool kind
// spread apart so that each pick meets one of them.
Store pick_store()
{
    // The tests count on the indexes 0 to 5 noted below, and measurements they add themselves
    // start at 6. Insert a new one only at the end, and then renumber those later indexes.
    Store store(vector_saved__new(1));
    fixture_add_scale(store.get(), 1, 72, 48);
    fixture_add_group(store.get(), 1, 1);
    fixture_add_group(store.get(), 2, 1);
    fixture_add_group(store.get(), 3, 2);
    // 0: a Rectangle with two corner pairs.
    fixture_add_measure(store.get(), 1, MEASURE_TOOL_RECTANGLE, 48,
                        {{10, 10}, {110, 60}, {10, 200}, {60, 250}});
    // 1: a RectangleLine.
    fixture_add_measure(store.get(), 1, MEASURE_TOOL_RECTANGLE_LINE, 48, {{200, 10}, {300, 60}});
    // 2: a Polygon (triangle) and a second run.
    fixture_add_measure(store.get(), 1, MEASURE_TOOL_POLYGON, 48,
                        {{400, 10}, {500, 10}, {450, 100}, END, {400, 200}, {500, 200}, {450, 300}, END});
    // 3: a Line: one ended run and a last run without its end.
    fixture_add_measure(store.get(), 2, MEASURE_TOOL_LINE, 48,
                        {{600, 10}, {700, 10}, END, {600, 100}, {700, 100}, {700, 200}});
    // 4: Count points with rotation and flag markers.
    saved_measure& count = store->measurements[fixture_add_measure(
        store.get(), 2, MEASURE_TOOL_COUNT, 48,
        {{800, 50}, {-1, 90}, {-2, 3}, {850, 50}, {-1, 45}, {900, 50}})];
    // Set before the next measurement is added, so the reference is not used after a call that may
    // move the array.
    count.symbol_size = 20;
    // 5: a measurement of sheet 2 exactly over the Rectangle.
    fixture_add_measure(store.get(), 3, MEASURE_TOOL_RECTANGLE, 48, {{10, 10}, {110, 60}});
    return store;
}

} // namespace

// The width is that of the whole band, half of it on each side of an edge: with width 4, (11, 5)
// is 1 from the right edge and hits, while (12, 5) is exactly 2 away and misses.
TEST(MeasureHit, PolygonCrossingRuleVertexAndEdgeBand)
{
    const geom_point square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        geom_point p;
        int width;
        bool hit;
    } cases[] = {
        {{5, 5}, 0, true},    {{5, 0}, 0, true},   // top edge counts as inside
        {{5, 10}, 0, false},                        // bottom edge does not
        {{5, 10}, 2, true},                         // but the edge band finds it
        {{10, 10}, 0, true},                        // a vertex, whatever the crossings
        {{13, 5}, 0, false},  {{11, 5}, 4, true},
        {{12, 5}, 4, false},  // the band's far edge follows the crossing rule too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << " width " << c.width);
        EXPECT_EQ(c.hit, meas_hit__polygon(square, 4, c.p, c.width));
    }
    // The count rules, not the array: (5, 5) is inside the four points, yet with a count of 0
    // there is no polygon to hit.
    EXPECT_FALSE(meas_hit__polygon(square, 0, {5, 5}, 0));
    EXPECT_FALSE(meas_hit__segment({3, 3}, {3, 3}, {3, 3}, 10)); // no band for a point
}

TEST(MeasureHit, PrimitiveBoxes)
{
    EXPECT_TRUE(meas_hit__rect({10, 10}, {20, 20}, {23, 20}, 7));  // half of 7 is 3
    EXPECT_FALSE(meas_hit__rect({10, 10}, {20, 20}, {24, 20}, 7));
    EXPECT_TRUE(meas_hit__rect({20, 20}, {10, 10}, {10, 10}, 0));  // corners in any order
    // Side 9 around (100, 100): left = trunc(95.5) = 95, right = 104.
    EXPECT_TRUE(meas_hit__count_point({100, 100}, 9, {95, 104}));
    EXPECT_FALSE(meas_hit__count_point({100, 100}, 9, {94, 100}));
    EXPECT_FALSE(meas_hit__count_point({100, 100}, 9, {105, 100}));
    EXPECT_FALSE(meas_hit__count_point({-1, 100}, 9, {-1, 100}));  // markers are no symbols
    // A label 40 wide at 72 dpi and 10 points: 10 pixels high; turned a quarter.
    EXPECT_TRUE(meas_hit__label({100, 100}, 10, 40, 0, 72, {120, 105}));
    // The box reaches 5 below its anchor, half the height of 10, so 105 hits and 106 misses. With
    // the quarter turn the offsets swap: 20 along and 5 across become 5 along and 20 across.
    EXPECT_FALSE(meas_hit__label({100, 100}, 10, 40, 0, 72, {100, 106}));
    EXPECT_TRUE(meas_hit__label({100, 100}, 10, 40, 1, 72, {105, 120}));
    // A font size or a width of zero leaves no box, so even the anchor point itself misses.
    EXPECT_FALSE(meas_hit__label({100, 100}, 0, 40, 0, 72, {100, 100}));
    EXPECT_FALSE(meas_hit__label({100, 100}, 10, 0, 0, 72, {100, 100}));
}

TEST(MeasureHit, ToleranceFollowsZoomDisplayAndLineThickness)
{
    sheet_xform normal = fixture_view(0.5), wide = fixture_view(0.5, true);
    // The tolerance is fixed on the screen and so grows on the sheet as the view shrinks: 8 / 0.5
    // = 16, or 10 / 0.5 = 20 on the wide display. A line thicker than that takes over, as 25 does
    // against 16.
    EXPECT_DOUBLE_EQ(16, meas_hit__tolerance(&normal, 3));
    EXPECT_DOUBLE_EQ(20, meas_hit__tolerance(&wide, 3));
    EXPECT_DOUBLE_EQ(25, meas_hit__tolerance(&normal, 25));
}

TEST(MeasureHit, PicksAtSeveralZooms)
{
    // Half the tolerance counts on each side of an edge: 8 sheet pixels at zoom 0.5, 4 at zoom 1
    // and 2 at zoom 2. The point (113, 30) is 3 right of the edge at 110, so it hits at zoom 1 and
    // misses at zoom 2. Count symbols get no such band: size 20 around (850, 50) ends at 860, and
    // 862 misses although it is only 2 further.
    Store store = pick_store();
    struct Case {
        const char* what;
        double zoom;
        // In sheet pixels whatever the zoom, so the same point can be repeated at several zooms.
        geom_point p;
        int measure;  // -1: nothing
        int start;
        // Number of array entries from start, with the END marker included: 4 for a triangle, but
        // 3 for the last line run of three points, which has no END.
        int length;
    } cases[] = {
        {"inside a rectangle", 1, {50, 30}, 0, 0, 2},
        {"inside the second rectangle", 0.5, {30, 220}, 0, 2, 2},
        {"beside a rectangle within the band", 1, {113, 30}, 0, 0, 2},
        {"beside a rectangle, band too narrow at zoom 2", 2, {113, 30}, -1, -1, 0},
        {"beside a rectangle at zoom 0.5", 0.5, {117, 30}, 0, 0, 2},
        {"far from a rectangle", 0.5, {140, 30}, -1, -1, 0},
        {"near a rectangle's corner", 1, {7, 7}, 0, 0, 2},
        {"near a rectangle's corner at zoom 2", 2, {7, 7}, -1, -1, 0},
        {"inside an outline only", 1, {250, 35}, -1, -1, 0},
        {"on an outline's edge", 2, {300, 35}, 1, 0, 2},
        {"beside an outline's edge", 1, {303, 35}, 1, 0, 2},
        {"beside an outline's edge at zoom 2", 2, {304, 35}, -1, -1, 0},
        {"inside a triangle", 1, {450, 40}, 2, 0, 4},
        {"inside the second triangle", 1, {450, 230}, 2, 4, 4},
        {"on a triangle's vertex", 4, {450, 100}, 2, 0, 4},
        {"near a triangle's slanted edge", 1, {476, 60}, 2, 0, 4},
        {"on an ended line run", 1, {650, 12}, 3, 0, 3},
        {"on a last line run without its end", 1, {702, 150}, 3, 3, 3},
        {"between two line runs", 1, {650, 50}, -1, -1, 0},
        {"on a count symbol", 1, {855, 55}, 4, 3, 1},
        {"beside a count symbol", 1, {862, 50}, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheet_xform view = fixture_view(c.zoom);
        measure_hit hit;
        EXPECT_EQ(c.measure != -1, meas_hit__measure(&view, 1, -1, 0, store.get(), c.p, &hit));
        EXPECT_EQ(c.measure, hit.measure_index);
        EXPECT_EQ(c.start, hit.shape_start);
        EXPECT_EQ(c.length, hit.shape_length);
    }
}

TEST(MeasureHit, CountPointsCarryTheirMarkers)
{
    Store store = pick_store();
    sheet_xform view = fixture_view(1);
    measure_hit hit;
    // A marker holds for the points after it until one of the same kind replaces it. The point at
    // entry 5 takes angle 45 from entry 4, which replaced the 90 of entry 1, and still has the
    // flags 3 of entry 2.
    ASSERT_TRUE(meas_hit__measure(&view, 1, -1, 0, store.get(), {900, 50}, &hit));
    EXPECT_EQ(5, hit.shape_start);
    EXPECT_EQ(45, hit.symbol_angle);
    EXPECT_EQ(3, hit.symbol_flags);
    // No marker comes before the first point. The same hit still holds 45 and 3 from the pick
    // above, so the zeros also show that old values are cleared.
    ASSERT_TRUE(meas_hit__measure(&view, 1, -1, 0, store.get(), {800, 50}, &hit));
    EXPECT_EQ(0, hit.symbol_angle);
    EXPECT_EQ(0, hit.symbol_flags);
}

TEST(MeasureHit, TopmostWinsAndReportsSeveralGroups)
{
    Store store = pick_store();
    sheet_xform view = fixture_view(1);
    // A count point under a later rectangle of another group.
    fixture_add_measure(store.get(), 1, MEASURE_TOOL_RECTANGLE, 48, {{780, 30}, {880, 70}});
    measure_hit hit;
    ASSERT_TRUE(meas_hit__measure(&view, 1, -1, 0, store.get(), {850, 50}, &hit));
    EXPECT_EQ(6, hit.measure_index);
    EXPECT_EQ(1, hit.several_groups);
    // The count symbol underneath has angle 90 and flags 3; neither may show up in a hit won by
    // the rectangle.
    EXPECT_EQ(0, hit.symbol_angle);
    EXPECT_EQ(0, hit.symbol_flags);
    // A later rectangle of the same group over the first one.
    fixture_add_measure(store.get(), 1, MEASURE_TOOL_RECTANGLE, 48, {{20, 20}, {40, 40}},
                        {{22, 22}, {30, 30}});
    ASSERT_TRUE(meas_hit__measure(&view, 1, -1, 0, store.get(), {30, 30}, &hit));
    EXPECT_EQ(7, hit.measure_index);
    EXPECT_EQ(0, hit.several_groups);
    // The point is also a corner of the deduct rectangle from (22, 22) to (30, 30). A deduction
    // does not take its area out of the pick; it is only reported.
    EXPECT_EQ(1, hit.has_deducts);
}

TEST(MeasureHit, GroupAndKindFilters)
{
    Store store = pick_store();
    sheet_xform view = fixture_view(1);
    measure_hit hit;
    EXPECT_FALSE(meas_hit__measure(&view, 1, 1, 0, store.get(), {50, 30}, &hit)); // group index 1 is group 2
    // The fourth argument narrows the pick by kind of tool: 1 lets the rectangle through, 2
    // rejects it, and 0 leaves out none of the kinds picked in the tests above.
    EXPECT_TRUE(meas_hit__measure(&view, 1, 0, 1, store.get(), {50, 30}, &hit));
    EXPECT_FALSE(meas_hit__measure(&view, 1, 0, 2, store.get(), {50, 30}, &hit));
    EXPECT_TRUE(meas_hit__measure(&view, 1, -1, 3, store.get(), {850, 50}, &hit));
    EXPECT_FALSE(meas_hit__measure(&view, 1, 7, 0, store.get(), {50, 30}, &hit)); // no such group
    EXPECT_TRUE(meas_hit__measure(&view, 2, -1, 0, store.get(), {50, 30}, &hit));
    EXPECT_EQ(5, hit.measure_index);
    // The same point hits with a result to fill; without one the call answers false.
    EXPECT_FALSE(meas_hit__measure(&view, 1, -1, 0, store.get(), {50, 30}, nullptr));
}

TEST(MeasureHit, Deductions)
{
    Store store = pick_store();
    const int m = fixture_add_measure(
        store.get(), 1, MEASURE_TOOL_POLYGON, 48, {{0, 400}, {300, 400}, {300, 700}, {0, 700}, END},
        {{10, 410}, {100, 500}, {50, 450}, {150, 550}},
        {{10, 410}, {200, 410}, {200, 600}, END, {0, 0}, {5, 5}, END, {220, 610}, {290, 610}, {290, 690}, END});
    // Left unset on purpose of the check: all three are compared after every call, so the function
    // must write them on a miss too, as false, -1 and 0.
    bool poly;
    int index, count;
    struct Case {
        geom_point p;
        bool found, poly;
        // Position in the array of its own kind, rectangles or polygons. Runs that are skipped
        // still take up entries: the third polygon starts at 7, after 4 entries of the first and 3
        // of the short one.
        int index, count;
    } cases[] = {
        {{60, 460}, true, false, 0, 2},    // both rectangles: the first wins
        {{140, 540}, true, false, 2, 2},   // only the second
        {{150, 420}, true, true, 0, 4},    // a polygon, rectangles missed
        {{285, 650}, true, true, 7, 4},    // the third run (the short run is no deduction)
        {{250, 450}, false, false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(c.found, meas_hit__deduct(store.get(), m, c.p, &poly, &index, &count));
        EXPECT_EQ(c.poly, poly);
        EXPECT_EQ(c.index, index);
        EXPECT_EQ(c.count, count);
    }
    // There is no measurement 99, which counts as a miss like any other.
    EXPECT_FALSE(meas_hit__deduct(store.get(), 99, {60, 460}, &poly, &index, &count));
    EXPECT_EQ(-1, index);
}

TEST(MeasureHit, AnnotationShapes)
{
    Store store(vector_saved__new(1));
    fixture_add_annot(store.get(), 1, ANNOT_HIGH_RECT, {{100, 100}, {200, 150}});
    saved_annot& box = fixture_add_annot(store.get(), 1, ANNOT_TEXTBOX, {{300, 300}});
    box.size = 100;
    box.font = 10;
    box.text = strdup("ab\ncd");
    saved_annot& stamp = fixture_add_annot(store.get(), 1, ANNOT_LABEL, {{500, 500}});
    stamp.font = 10;
    stamp.size = 60;
    saved_annot& dim = fixture_add_annot(store.get(), 1, ANNOT_DIM, {{0, 600}, {200, 600}, {100, 650}});
    dim.font = 10;
    dim.rot = 1;
    util_strncpy(dim.title, "12 ft", sizeof dim.title);
    saved_annot& mark = fixture_add_annot(store.get(), 1, ANNOT_SYM, {{700, 700}});
    mark.size = 40;
    mark.timestamp = 1;
    util_strncpy(mark.title, "2026-01-01", sizeof mark.title);
    saved_annot& circle = fixture_add_annot(store.get(), 1, ANNOT_HIGH_CIR, {{900, 100}});
    circle.size = 40;
    fixture_add_annot(store.get(), 1, ANNOT_LINE, {{600, 300}, {700, 300}, END});
    // Added last and covering every point tested below, this would win each case as index 7 if the
    // pick ignored the sheet.
    fixture_add_annot(store.get(), 2, ANNOT_HIGH_RECT, {{0, 0}, {999, 799}});

    // At zoom 1 half the tolerance is 4. The circle of size 40 has radius 20 and so reaches 24
    // from its centre: (900, 124) hits and (900, 126) does not.
    sheet_xform view = fixture_view(1);
    struct Case {
        const char* what;
        geom_point p;
        int index;
    } cases[] = {
        {"inside a highlight", {150, 120}, 0},
        {"in a text box of two lines (30 high)", {300, 328}, 1},
        {"below a text box", {300, 335}, -1},
        {"in a label stamp", {525, 504}, 2},
        {"below a label stamp", {525, 507}, -1},
        {"on a dimension line", {50, 603}, 3},
        {"in a dimension's turned title box", {100, 612}, 3},
        {"on a symbol mark", {715, 715}, 4},
        {"in a symbol mark's stamp box", {725, 729}, 4},
        {"within a circle's radius and half the tolerance", {900, 124}, 5},
        {"beyond a circle", {900, 126}, -1},
        {"near a line", {650, 303}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.index, meas_hit__annot(&view, 1, false, 0, store.get(), c.p));
    }
    // Without a title the dimension's title box is gone; without a stamp
    // the box below the mark.
    store->annotations[3].title[0] = 0;
    store->annotations[4].timestamp = 0;
    // Both points hit just before through the title and stamp alone: (100, 612) is 12 from the
    // dimension line, and (725, 729) is 29 below the centre of a mark of size 40.
    EXPECT_EQ(-1, meas_hit__annot(&view, 1, false, 0, store.get(), {100, 612}));
    EXPECT_EQ(-1, meas_hit__annot(&view, 1, false, 0, store.get(), {725, 729}));
}

TEST(MeasureHit, AnnotationHistoryAndHiddenRecords)
{
    Store store(vector_saved__new(1));
    // Annotation 1: revision 0 at time 100, moved by revision 1 at time 200.
    saved_annot& r0 = fixture_add_annot(store.get(), 1, ANNOT_RECT, {{0, 0}, {50, 50}});
    r0.annot_id = 1;
    r0.when = 100;
    r0.last = 0;
    saved_annot& r1 = fixture_add_annot(store.get(), 1, ANNOT_RECT, {{100, 0}, {150, 50}});
    r1.annot_id = 1;
    r1.rev = 1;
    r1.when = 200;
    // A hidden annotation with its newest record last; an older one on top
    // of the same place that is hidden but not the newest.
    saved_annot& h = fixture_add_annot(store.get(), 1, ANNOT_RECT, {{300, 0}, {350, 50}});
    h.hidden = 1;
    h.when = 100;
    h.when_hid = 300;
    saved_annot& old = fixture_add_annot(store.get(), 1, ANNOT_RECT, {{300, 0}, {350, 50}});
    old.hidden = 1;
    // Being on top, this record would win the show-hidden pick at index 3 if that did not ask for
    // the newest record. Its hiding time of 50 keeps it out of the picks at 250 and 300.
    old.last = 0;
    old.when_hid = 50;

    sheet_xform view = fixture_view(1);
    struct Case {
        const char* what;
        bool show_hidden;
        // The time to look back to, with 0 for the present state. Changes count from their own
        // moment on: the record hidden at 300 is still found at 250 but no longer at 300.
        unsigned int t;
        geom_point p;
        int index;
    } cases[] = {
        {"before the move", false, 150, {25, 25}, 0},
        {"not yet moved there", false, 150, {125, 25}, -1},
        {"replaced by the move", false, 250, {25, 25}, -1},
        {"after the move", false, 250, {125, 25}, 1},
        {"hidden now", false, 0, {325, 25}, -1},
        {"shown before it was hidden", false, 250, {325, 25}, 2},
        {"hidden at that time", false, 300, {325, 25}, -1},
        {"show hidden: the newest hidden record", true, 0, {325, 25}, 2},
        {"show hidden: nothing else", true, 0, {125, 25}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.index, meas_hit__annot(&view, 1, c.show_hidden, c.t, store.get(), c.p));
    }
    // Revision 1 dates from 200, so revision 0 is current up to 199 and the two never hold at the
    // same time.
    EXPECT_TRUE(meas_hit__annot_rev_current_at(store.get(), 199, 1, 1, 0));
    EXPECT_FALSE(meas_hit__annot_rev_current_at(store.get(), 200, 1, 1, 0));
    EXPECT_TRUE(meas_hit__annot_rev_current_at(store.get(), 200, 1, 1, 1));
}

TEST(MeasureHit, NewestOverlappingAnnotationWins)
{
    Store store(vector_saved__new(1));
    fixture_add_annot(store.get(), 1, ANNOT_HIGH_RECT, {{0, 0}, {100, 100}});
    fixture_add_annot(store.get(), 1, ANNOT_HIGH_RECT, {{50, 50}, {150, 150}});
    sheet_xform view = fixture_view(1);
    EXPECT_EQ(1, meas_hit__annot(&view, 1, false, 0, store.get(), {75, 75}));
    // Only the first highlight covers this point, so the search has to go on past the newer one
    // that misses.
    EXPECT_EQ(0, meas_hit__annot(&view, 1, false, 0, store.get(), {25, 25}));
}

TEST(MeasureHit, LegendRows)
{
    // The answer is a group index, not a row number: walls is 0 and doors is 1, though doors has
    // the first row. The names differ in case because plain byte order would put "Walls" before
    // "doors".
    Store store(vector_saved__new(1));
    const int walls = fixture_add_group(store.get(), 1, 1);
    const int doors = fixture_add_group(store.get(), 2, 1);
    fixture_add_group(store.get(), 3, 1); // no measurements: no row
    util_strncpy(store->groups[walls].work_type, "Walls", VS_WORK_TYPE_SIZE);
    util_strncpy(store->groups[doors].work_type, "doors", VS_WORK_TYPE_SIZE);
    fixture_add_measure(store.get(), 1, MEASURE_TOOL_LINE, 48, {{0, 0}, {10, 0}, END});
    fixture_add_measure(store.get(), 2, MEASURE_TOOL_LINE, 48, {{0, 0}, {10, 0}, END});
    // Centre (500, 100), 200 wide, 12 points at 72 dpi: rows 12 pixels
    // high starting 18 below the top edge; "doors" sorts before "Walls".
    fixture_add_legend(store.get(), sheet_legend{1, 0, 12, 500, 100, 200, 100});

    struct Case {
        const char* what;
        double zoom;
        int rotation;
        // In view pixels, unlike the points of the measurement picks: (900, 270) at zoom 2 is
        // (450, 135) on the sheet. There the rows span 118 to 130 and 130 to 142, so 143 would hit
        // if the empty group had a row. At zoom 0.25 a row is only 3 pixels high, and (120, 30)
        // misses although it falls on the first row.
        geom_point p;
        int group;
    } cases[] = {
        {"first row", 1, 0, {450, 120}, doors},
        {"second row", 1, 0, {599, 135}, walls},
        {"title area", 1, 0, {450, 110}, -1},
        {"below the rows", 1, 0, {450, 143}, -1},
        {"left of the box", 1, 0, {399, 120}, -1},
        {"second row at zoom 2", 2, 0, {900, 270}, walls},
        {"rows under four screen pixels", 0.25, 0, {120, 30}, -1},
        // Legend turned with the view: centre (500, 100) lands on (700, 500).
        {"first row, view and legend turned", 1, 1, {700, 520}, doors},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheet_xform view = fixture_view(c.zoom, false, c.rotation);
        // All cases share one legend, so its rotation is set afresh each time to match the view.
        // Turned together, the rows stay upright: (700, 520) is 20 below the moved anchor, just as
        // 120 is below 100.
        store->legends[0].rotation = c.rotation;
        EXPECT_EQ(c.group, meas_hit__legend_row(&view, 1, store.get(), c.p));
    }
    sheet_xform view = fixture_view(1);
    // The point finds a row on sheet 1, but sheet 2 has no legend.
    EXPECT_EQ(-1, meas_hit__legend_row(&view, 2, store.get(), {450, 120}));
}
