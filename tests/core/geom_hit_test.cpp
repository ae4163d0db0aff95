/*
 * Checks hit tests for segments, polygons, rectangles and polylines, then scale comparison and
 * sheet bounds, against small tables whose answers can be worked by hand. The square and the
 * self-crossing bow tie are constants shared between tests, so the tests can run in any order.
 * Segments, rectangles and outlines count mere touching as a hit, while point in polygon follows a
 * half-open rule so that a point on a border gets one definite answer.
 */
#include "core/geom_hit.h"

#include <gtest/gtest.h>

namespace {

// The last entry, (-1, -1), is an end mark and not a vertex. Passing a count of 5 includes it and
// 4 leaves it out; both must give the same answer. Here y grows downward, so the edge at y = 0 is
// the top one.
const geom_point SQUARE[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {-1, -1}};
// The square's corners with the second and third swapped, which makes the two diagonals into edges
// that cross at (5, 5).
const geom_point BOW_TIE[] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {-1, -1}};

} // namespace

TEST(SegmentsCross, TouchingCountsCollinearDisjointDoesNot)
{
    // The long "miss" pair shows why width matters: the cross product for the point (100000,
    // 100000) is 100000 * 100000 - 99999 * 100000, so two values near 1e10 differ by just 100000.
    // Rounding or wrapping there would lose the sign that decides the side. In the extreme cases
    // one product is 4e9 * 4e9 = 1.6e19, above the signed 64-bit limit of about 9.2e18.
    struct {
        const char* name;
        geom_point p1, p2, q1, q2;
        bool cross;
    } cases[] = {
        {"proper crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {"touch at end points", {0, 0}, {5, 5}, {5, 5}, {9, 0}, true},
        {"end on the other's middle", {0, 0}, {10, 0}, {5, 0}, {5, 7}, true},
        {"collinear overlapping", {0, 0}, {10, 0}, {5, 0}, {15, 0}, true},
        {"collinear disjoint", {0, 0}, {4, 0}, {5, 0}, {9, 0}, false},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false},
        {"would cross if longer", {0, 0}, {4, 4}, {0, 10}, {10, 0}, false},
        {"a point on a segment", {3, 3}, {3, 3}, {0, 0}, {6, 6}, true},
        // Products beyond 32 bits: nearly parallel long segments that miss by one pixel.
        {"large coordinates miss", {0, 0}, {100000, 99999}, {0, 1}, {100000, 100000}, false},
        {"large coordinates cross", {0, 0}, {100000, 100001}, {0, 1}, {100000, 100000}, true},
        // Differences of 4e9 whose products pass 64 bits.
        {"extreme diagonals cross", {-2000000000, -2000000000}, {2000000000, 2000000000},
         {-2000000000, 2000000000}, {2000000000, -2000000000}, true},
        {"extreme parallels miss", {-2000000000, -2000000000}, {2000000000, 2000000000},
         {-2000000000, -1999999999}, {2000000000, 2000000001}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.cross, geom_segments_cross(c.p1, c.p2, c.q1, c.q2));
        EXPECT_EQ(c.cross, geom_segments_cross(c.q2, c.q1, c.p1, c.p2)); // order does not matter
    }
}

// Top and left borders belong to the polygon, bottom and right ones do not. The square thus owns 0
// to 9 in both directions, and two squares sharing an edge would not both claim a point on it.
TEST(PointInPolygon, HalfOpenRuleOnEdgesAndVertices)
{
    struct {
        geom_point point;
        bool inside;
    } cases[] = {
        {{5, 5}, true},    // the centre: each vertex row counted once
        {{15, 5}, false},
        {{5, 0}, true},    // top edge
        {{5, 10}, false},  // bottom edge
        {{0, 5}, true},    // left edge
        {{10, 5}, false},  // right edge
        {{0, 0}, true},    // top-left vertex
        {{10, 10}, false}, // bottom-right vertex
        {{-1, -1}, false},
        {{5, -3}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.point.x << ", " << c.point.y << ")");
        EXPECT_EQ(c.inside, geom_point_in_polygon(SQUARE, 5, c.point));
        EXPECT_EQ(c.inside, geom_point_in_polygon(SQUARE, 4, c.point)); // without the end mark
    }
    // A row through a vertex where the outline turns back (the diamond's
    // left and right tips) and where it passes on (the concave notch).
    const geom_point diamond[] = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    // At each tip one edge lies above row 5 and the other below, so the half-open rule counts the
    // pair once. From the centre there is one tip on either side, an odd count; from (-3, 5) both
    // tips lie to the right, an even count.
    EXPECT_TRUE(geom_point_in_polygon(diamond, 4, geom_point{5, 5}));
    EXPECT_FALSE(geom_point_in_polygon(diamond, 4, geom_point{-3, 5}));
    EXPECT_FALSE(geom_point_in_polygon(diamond, 4, geom_point{12, 5}));
    const geom_point notch[] = {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}};
    // Both edges at (5, 5) lie on the same side of row 5, so together they add zero or two
    // crossings and leave the parity alone. At (5, 8) the outline is met at x = 8 and x = 10 on
    // the right, an even count, so the gap between the arms is outside.
    EXPECT_TRUE(geom_point_in_polygon(notch, 5, geom_point{2, 5}));
    EXPECT_FALSE(geom_point_in_polygon(notch, 5, geom_point{5, 8}));
    EXPECT_TRUE(geom_point_in_polygon(notch, 5, geom_point{8, 5}));
    // Self-crossing: even-odd.
    EXPECT_TRUE(geom_point_in_polygon(BOW_TIE, 5, geom_point{2, 5}));
    // Row 2 meets the outline at x = 0, 2, 8 and 10. Two of these lie on either side of x = 5, so
    // the point is outside, although it is within the bounds of the vertices.
    EXPECT_FALSE(geom_point_in_polygon(BOW_TIE, 5, geom_point{5, 2}));
    const geom_point huge[] = {{-2000000000, -2000000000}, {2000000000, -2000000000},
                               {2000000000, 2000000000}, {-2000000000, 2000000000}};
    // The distance from the left edge is 3999999999, more than a signed 32-bit value holds, so
    // coordinate differences need a wider type.
    EXPECT_TRUE(geom_point_in_polygon(huge, 4, geom_point{1999999999, 0}));
    EXPECT_FALSE(geom_point_in_polygon(huge, 4, geom_point{2000000001, 0}));
    EXPECT_FALSE(geom_point_in_polygon(nullptr, 4, geom_point{5, 5}));
    EXPECT_FALSE(geom_point_in_polygon(SQUARE, 0, geom_point{5, 5}));
}

TEST(RectHits, OverlapWithNegativeSizesAndSharedCorners)
{
    // The initialisers of geom_rect give the two sizes first and the corner position last: this is
    // a 2 by 2 rectangle at (0, 0) whose far corner is (2, 2). A negative size extends back from
    // the position, so {-2, -2, 4, 4} covers 2 to 4.
    geom_rect a{2, 2, 0, 0};
    struct {
        geom_rect b;
        bool overlap;
    } cases[] = {
        {{2, 2, 2, 2}, true},   // shares the corner (2, 2)
        {{2, 2, 3, 2}, false},
        {{-2, -2, 4, 4}, true}, // reaches back to (2, 2)
        {{-2, -2, 5, 5}, false},
        {{50, 50, -10, -10}, true}, // encloses
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.b.x << " w " << c.b.width);
        EXPECT_EQ(c.overlap, geom_rects_overlap(&a, &c.b));
        EXPECT_EQ(c.overlap, geom_rects_overlap(&c.b, &a));
    }
    // The first two describe the same area, 3 to 5 in both directions, once from each corner. The
    // probe starts at (5, 5), right on the shared corner, where a mistake in handling the sign
    // would show.
    geom_rect negative{-2, -2, 5, 5}, positive{2, 2, 3, 3}, probe{1, 1, 5, 5};
    EXPECT_EQ(geom_rects_overlap(&positive, &probe), geom_rects_overlap(&negative, &probe));
    EXPECT_FALSE(geom_rects_overlap(nullptr, &a));
}

TEST(RectHits, RectangleAgainstPolygons)
{
    // The two flags differ when one shape lies wholly within the other: they touch, but no edges
    // meet. The 2 by 20 strip is the opposite extreme: it starts 5 before the square and ends 5
    // beyond it, so neither shape holds a corner of the other and just the edge test can find it.
    struct {
        const char* name;
        geom_rect rect;
        bool touches;
        bool edges_cross;
    } cases[] = {
        {"holds a vertex", {4, 4, -2, -2}, true, true},
        {"inside the polygon", {2, 2, 4, 4}, true, false},
        {"encloses the polygon", {30, 30, -10, -10}, true, false},
        {"crosses an edge only", {2, 20, -5, 4}, true, true},
        {"touches the right edge", {2, 2, 10, 4}, true, true},
        {"outside", {2, 2, 20, 20}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.touches, geom_rect_touches_polygon(&c.rect, SQUARE, 5));
        EXPECT_EQ(c.edges_cross, geom_polygon_hits_rect_edges(&c.rect, SQUARE, 5));
    }
    geom_rect r{2, 2, 4, 4};
    EXPECT_TRUE(geom_segment_hits_rect(&r, geom_point{0, 5}, geom_point{10, 5}));
    EXPECT_FALSE(geom_segment_hits_rect(&r, geom_point{0, 0}, geom_point{10, 0}));
    EXPECT_FALSE(geom_rect_touches_polygon(&r, SQUARE, 0));
}

TEST(PolygonShape, SelfCrossingOutlines)
{
    // Neighbouring edges share a vertex, and touching counts as crossing, so such pairs must be
    // left out or even the square would fail. In the triangle below, each pair of edges is a
    // neighbouring one.
    EXPECT_TRUE(geom_polygon_is_simple(SQUARE, 5));
    EXPECT_FALSE(geom_polygon_is_simple(BOW_TIE, 5));
    const geom_point triangle[] = {{0, 0}, {10, 0}, {5, 8}, {-1, -1}};
    EXPECT_TRUE(geom_polygon_is_simple(triangle, 4));
    // A vertex touching a non-neighbouring edge counts as a crossing.
    const geom_point pinched[] = {{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}, {-1, -1}};
    EXPECT_FALSE(geom_polygon_is_simple(pinched, 6));
    // Without the closing mark the last point still joins the first.
    EXPECT_FALSE(geom_polygon_is_simple(BOW_TIE, 4));
}

TEST(PolygonShape, SegmentsAndPolygonsAgainstPolygons)
{
    EXPECT_TRUE(geom_segment_hits_polygon(SQUARE, 5, geom_point{5, 5}, geom_point{15, 5}));
    // Lies inside without reaching an edge: the test is against the outline, not the area.
    EXPECT_FALSE(geom_segment_hits_polygon(SQUARE, 5, geom_point{2, 2}, geom_point{8, 8}));
    EXPECT_TRUE(geom_segment_hits_polygon(SQUARE, 5, geom_point{-5, 10}, geom_point{0, 10})); // touches a vertex
    const geom_point two[] = {{0, 0}, {10, 0}, {-1, -1}};
    // The segment passes through (5, 0) on the line between the two points, yet fewer than three
    // vertices make no polygon to hit.
    EXPECT_FALSE(geom_segment_hits_polygon(two, 3, geom_point{5, -5}, geom_point{5, 5}));

    const geom_point overlapping[] = {{5, 5}, {15, 5}, {15, 15}, {-1, -1}};
    const geom_point inside[] = {{2, 2}, {8, 2}, {5, 8}, {-1, -1}};
    const geom_point far_away[] = {{50, 50}, {60, 50}, {55, 60}, {-1, -1}};
    EXPECT_TRUE(geom_polygons_cross(overlapping, 4, SQUARE, 5));
    // Containment is no crossing here either; a caller that needs it must also test a point.
    EXPECT_FALSE(geom_polygons_cross(inside, 4, SQUARE, 5));
    EXPECT_FALSE(geom_polygons_cross(far_away, 4, SQUARE, 5));
}

TEST(PolylineNearPoint, CrossingsAndClosingOnTheFirstPoint)
{
    // A line drawn so far (0,0) -> (10,0) -> (10,10); the new segment starts
    // at the last point.
    const geom_point line[] = {{0, 0}, {10, 0}, {10, 10}};
    // The new segment starts where the last drawn one ends, so that one is left out; otherwise
    // even "clear of the line" would report a touch. An end point one pixel off, such as (4, 1),
    // is already near. With snapping at 3, (1, 1) is about 1.4 from the first point and counts as
    // closing the line, not as hitting it.
    struct {
        const char* name;
        geom_point b;
        double snap;
        bool near;
    } cases[] = {
        {"crosses the first segment", {5, -5}, 0, true},
        {"clear of the line", {0, 20}, 0, false},
        {"ends next to the first segment", {4, 1}, 0, true},
        {"ends on the first point, no snapping", {0, 0}, 0, true},
        {"ends on the first point, snapping", {0, 0}, 3, false},
        {"near the first point, snapping", {1, 1}, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.near, geom_polyline_near_point(line, 3, geom_point{10, 10}, c.b, c.snap));
    }
    // With four points and snapping, the second segment is still tested.
    const geom_point longer[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(geom_polyline_near_point(longer, 4, geom_point{0, 10}, geom_point{20, 5}, 3));
    EXPECT_FALSE(geom_polyline_near_point(longer, 4, geom_point{0, 10}, geom_point{0, 1}, 3));
    // With two points the sole segment is also the last one, so nothing remains to test against.
    EXPECT_FALSE(geom_polyline_near_point(line, 2, geom_point{10, 0}, geom_point{5, -5}, 0));
}

TEST(ScaleAndSheet, ToleranceBandsAndSheetBounds)
{
    // The allowed gap grows with the scale: 0.000002 passes at 1, 0.00005 at 20. It also steps at
    // 60: a gap of 0.0015 from exactly 60 fails, while 0.0018 passes when both values are just
    // above 60.
    struct {
        double a, b;
        bool match;
    } cases[] = {
        {60.0005, 60, true}, {60.0015, 60, false}, {60.0019, 60.0001, true}, {20.00005, 20, true},
        {20.0001, 20, false}, {1.000002, 1, true}, {1.000003, 1, false}, {0.1000002, 0.1, true},
        {0.1000003, 0.1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(c.match, geom_scale_matches(c.a, c.b));
    }

    sheet_xform xform{};
    xform.image_w = 100;
    xform.image_h = 50;
    EXPECT_FALSE(geom_point_off_sheet(&xform, geom_point{99, 49}));
    EXPECT_TRUE(geom_point_off_sheet(&xform, geom_point{100, 10}));
    EXPECT_TRUE(geom_point_off_sheet(&xform, geom_point{10, -1}));
    // One rotation step swaps the bounds to 50 wide and 100 high, so x = 60 is now off the sheet
    // and y = 99 is on it.
    xform.rotation = 1;
    EXPECT_FALSE(geom_point_off_sheet(&xform, geom_point{49, 99}));
    EXPECT_TRUE(geom_point_off_sheet(&xform, geom_point{60, 10}));
}
