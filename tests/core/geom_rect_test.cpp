/*
 * Checks rectangle arithmetic and the turning of points, offsets and rectangles on a sheet against
 * fixed expected numbers. Braced rectangles read height, width, x, y, so the size comes before the
 * position. The Rectangle tests start from a cleared or literal rectangle, change it in place and
 * compare its members. The QuarterTurn tests turn a value, compare it, then turn it back to the
 * start, which ties the two directions together.
 */
#include "core/geom_quarter_turn.h"
#include "core/geom_rect.h"

#include <gtest/gtest.h>

namespace {

geom_rect cleared()
{
    geom_rect r;
    geom_rect_clear(&r);
    return r;
}

bool same(const geom_rect& a, const geom_rect& b)
{
    return a.height == b.height && a.width == b.width && a.x == b.x && a.y == b.y;
}

// Same order as the braces of geom_rect, so a failure message can be read against the expected
// literal.
std::string text(const geom_rect& r)
{
    return "h " + std::to_string(r.height) + " w " + std::to_string(r.width) + " x " + std::to_string(r.x) +
           " y " + std::to_string(r.y);
}

} // namespace

// The far edge is x + width and counts as inside. A first point makes a 1 by 1 rectangle, so 5
// alone already reaches 6 and adding 6 changes nothing, while 7 widens it to 7 - 5 = 2. Growing to
// the left keeps that edge: 7 alone reaches 8, and adding 5 gives 8 - 5 = 3.
TEST(Rectangle, GrowingByPointsKeepsTheFarEdgeRule)
{
    struct {
        const char* name;
        std::vector<int> xs; // points (x, 0) added in order to a cleared rectangle
        int x, width;
    } cases[] = {
        {"one point", {5}, 5, 1},
        {"right by one stays 1 wide", {5, 6}, 5, 1},
        {"right by two", {5, 7}, 5, 2},
        {"left keeps the far edge", {7, 5}, 5, 3},
        {"inside changes nothing", {5, 9, 7}, 5, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        geom_rect r = cleared();
        for (int x : c.xs)
            EXPECT_EQ(&r, geom_rect_add_point(&r, geom_point{x, 0}));
        EXPECT_EQ(c.x, r.x);
        EXPECT_EQ(c.width, r.width);
        EXPECT_EQ(0, r.y);
        EXPECT_EQ(1, r.height);
    }
    // The return value is the rectangle passed in, which for null is null.
    EXPECT_EQ(nullptr, geom_rect_add_point(nullptr, geom_point{1, 1}));
}

TEST(Rectangle, EmptinessClearingAndNullRectangles)
{
    geom_rect r = cleared();
    EXPECT_TRUE(same(geom_rect{0, 0, -1, -1}, r));
    EXPECT_TRUE(geom_rect_is_empty(&r));
    geom_rect_add_xy(&r, 3, 4);
    EXPECT_FALSE(geom_rect_is_empty(&r));
    EXPECT_TRUE(same(geom_rect{1, 1, 3, 4}, r));
    // One zero side is enough to be empty, even with a width of 5.
    geom_rect flat{0, 5, 1, 1};
    EXPECT_TRUE(geom_rect_is_empty(&flat));
    EXPECT_TRUE(geom_rect_is_empty(nullptr));
    // Null rectangles are ignored, not dereferenced.
    geom_rect_clear(nullptr);
    geom_rect_set_point(nullptr, geom_point{1, 1});
    geom_rect_inflate(nullptr, 2);
    geom_rect_add_rect(nullptr, &r);
    EXPECT_FALSE(geom_point_in_rect(nullptr, geom_point{0, 0}));
}

TEST(Rectangle, AddRectInflateAndInclusivePointTest)
{
    geom_rect sum{2, 2, 0, 0};
    geom_rect other{3, 4, 10, 20};
    // The far edges are 10 + 4 = 14 and 20 + 3 = 23, measured from the unchanged corner (0, 0).
    geom_rect_add_rect(&sum, &other);
    EXPECT_TRUE(same(geom_rect{23, 14, 0, 0}, sum)) << text(sum);

    // A cleared rectangle holds no point and must not stretch the sum to (-1, -1).
    geom_rect none = cleared();
    geom_rect_add_rect(&sum, &none);
    EXPECT_TRUE(same(geom_rect{23, 14, 0, 0}, sum)) << text(sum);

    geom_rect r{10, 10, 0, 0};
    // Inflating moves all four edges, so a side grows by twice the amount: 10 + 2 * 2 = 14. The
    // negative amount below shrinks the same way, 14 - 2 * 3 = 8.
    geom_rect_inflate(&r, 2);
    EXPECT_TRUE(same(geom_rect{14, 14, -2, -2}, r)) << text(r);
    geom_rect_inflate(&r, -3);
    EXPECT_TRUE(same(geom_rect{8, 8, 1, 1}, r)) << text(r);
    // A huge shape's rectangle stops at the ends of the int range.
    geom_rect huge{2000000000, 1999999990, -5, 10};
    // Both sides would pass INT32_MAX, for example 2000000000 + 2 * 208333332 = 2416666664, and
    // are held there; x and y still fit and move by the full amount.
    geom_rect_inflate(&huge, 208333332);
    EXPECT_TRUE(same(geom_rect{INT32_MAX, INT32_MAX, -208333337, -208333322}, huge)) << text(huge);

    geom_rect box{10, 10, 0, 0};
    EXPECT_TRUE(geom_point_in_rect(&box, geom_point{0, 0}));
    // Both edges are inclusive: 10 is x + width and still inside, 11 is not.
    EXPECT_TRUE(geom_point_in_rect(&box, geom_point{10, 10}));
    EXPECT_FALSE(geom_point_in_rect(&box, geom_point{11, 5}));
    EXPECT_FALSE(geom_point_in_rect(&box, geom_point{5, -1}));
}

// Bounds are plain differences between the extreme points, so one point gives a 0 by 0 rectangle
// where geom_rect_add_point gives 1 by 1. The point (-1, -1) is an ordinary one here: x runs from
// -1 to 8 and y from -1 to 9, giving width 9 and height 10.
TEST(Rectangle, BoundsOfAPointListCountEveryPoint)
{
    const geom_point points[] = {{5, 7}, {2, 9}, {-1, -1}, {8, 3}};
    geom_rect r{99, 99, 99, 99};
    // A count of 0 leaves the output as it was, so a caller has to give it a value first.
    geom_points_bounds(points, 0, &r);
    EXPECT_TRUE(same(geom_rect{99, 99, 99, 99}, r));
    geom_points_bounds(points, 1, &r);
    EXPECT_TRUE(same(geom_rect{0, 0, 5, 7}, r)) << text(r);
    geom_points_bounds(points, 4, &r);
    EXPECT_TRUE(same(geom_rect{10, 9, -1, -1}, r)) << text(r);
}

// One turn maps (x, y) to (60 - y, x), so (10, 20) becomes (40, 10); an offset has no origin and
// maps to (-y, x). A rectangle swaps its sides, and its far edge becomes the near one: x is 60 -
// 20 - 5 = 35.
TEST(QuarterTurn, PointsDeltasAndRectanglesForEveryRotation)
{
    // A sheet 100 wide, 60 high; the point (10, 20), the offset (3, -4) and
    // the rectangle x 10, y 20, width 30, height 5 in sheet orientation.
    struct {
        int rotation;
        geom_point point;
        geom_point delta;
        geom_rect rect;
    } cases[] = {
        {0, {10, 20}, {3, -4}, {5, 30, 10, 20}},
        {1, {40, 10}, {4, 3}, {30, 5, 35, 10}},
        {2, {90, 40}, {-3, 4}, {5, 30, 60, 35}},
        {3, {20, 90}, {-4, -3}, {30, 5, 20, 60}},
        {7, {10, 20}, {3, -4}, {5, 30, 10, 20}}, // not a quarter turn: unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation);
        sheet_xform xform{};
        xform.image_w = 100;
        xform.image_h = 60;
        xform.rotation = c.rotation;
        geom_point turned, back, delta;
        geom_rotate_point(&xform, geom_point{10, 20}, &turned);
        EXPECT_EQ(c.point.x, turned.x);
        EXPECT_EQ(c.point.y, turned.y);
        geom_unrotate_point(&xform, turned, &back);
        EXPECT_EQ(10, back.x);
        EXPECT_EQ(20, back.y);
        geom_rotate_delta(&xform, geom_point{3, -4}, &delta);
        EXPECT_EQ(c.delta.x, delta.x);
        EXPECT_EQ(c.delta.y, delta.y);

        geom_rect r{5, 30, 10, 20};
        geom_rotate_rect(100, 60, c.rotation, &r);
        EXPECT_TRUE(same(c.rect, r)) << text(r);
        geom_unrotate_rect(100, 60, c.rotation, &r);
        EXPECT_TRUE(same(geom_rect{5, 30, 10, 20}, r)) << text(r);

        // The turned rectangle covers the turned corners of the original.
        geom_point corner;
        // (40, 25) is the far corner, x + width and y + height, which the inclusive point test
        // accepts.
        geom_rotate_point(&xform, geom_point{40, 25}, &corner);
        geom_rect turned_rect{5, 30, 10, 20};
        geom_rotate_rect(100, 60, c.rotation, &turned_rect);
        EXPECT_TRUE(geom_point_in_rect(&turned_rect, corner));

        // "No point" passes through both point transforms.
        geom_rotate_point(&xform, geom_point{-1, -1}, &turned);
        // Turned as a position, (-1, -1) would become (61, -1) for rotation 1, so it has to be
        // recognised first.
        EXPECT_EQ(-1, turned.x);
        EXPECT_EQ(-1, turned.y);
        geom_unrotate_point(&xform, geom_point{-1, -1}, &turned);
        EXPECT_EQ(-1, turned.x);
        EXPECT_EQ(-1, turned.y);
    }
}

// Coordinates are mirrored with 60 - y and not 59 - y, so the origin lands on the edge, one past
// the last pixel column.
TEST(QuarterTurn, OriginLandsOnTheEdgeCoordinate)
{
    sheet_xform xform{};
    xform.image_w = 100;
    xform.image_h = 60;
    xform.rotation = 1;
    geom_point p;
    geom_rotate_point(&xform, geom_point{0, 0}, &p);
    EXPECT_EQ(60, p.x);
    EXPECT_EQ(0, p.y);
}
