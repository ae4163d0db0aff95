/*
 * Checks label placement in small whole pixels around the point (100, 200), once for each quarter
 * turn. The offset cases also pass degrees, which one function ignores and the other accepts. Box
 * corners are compared as ordered pairs, so the order in which they come back is checked too.
 */
#include "measure/model/label_geometry.h"

#include "tests/measure/model/measuring_state_fixture.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

using Corners = std::pair<geom_point, geom_point>;

} // namespace

// Quarter turns count clockwise and symbol degrees counter-clockwise, so
// turn 1 pairs with 270 degrees and turn 3 with 90.
TEST(LabelGeometry, OffsetsFollowTheRotation)
{
    const geom_point at{100, 200};
    struct Case {
        int rotation;
        geom_point moved;
        geom_point down;
    } cases[] = {
        {0, {103, 207}, {100, 205}},   {1, {93, 203}, {105, 200}},
        {2, {97, 193}, {100, 195}},    {3, {107, 197}, {95, 200}},
        {90, {0, 0}, {95, 200}},       {180, {0, 0}, {100, 195}},
        {270, {0, 0}, {105, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        geom_point moved{0, 0}, down{0, 0};
        rasterizer__offset_point(at, &moved, c.rotation, 3, 7);
        rasterizer__offset_point_down(&down, c.rotation, at, 5);
        EXPECT_EQ(c.moved, moved); // degrees leave the output unwritten
        EXPECT_EQ(c.down, down);
    }
}

TEST(LabelGeometry, BoxesHangFromOrCentreOnTheirPoint)
{
    // The box is 11 by 7 and its halves are cut to whole pixels: at turn 0, 11 / 2 = 5 gives x 95
    // to 105, and centring uses 7 / 2 = 3 for y 197 to 203.
    const geom_point at{100, 200};
    struct Case {
        int rotation;
        Corners hanging;
        Corners centred;
    } cases[] = {
        {0, {{95, 200}, {105, 207}}, {{95, 197}, {105, 203}}},
        {1, {{100, 205}, {107, 195}}, {{97, 205}, {103, 195}}},
        {2, {{105, 200}, {95, 193}}, {{105, 203}, {95, 197}}},
        {3, {{100, 195}, {93, 205}}, {{103, 195}, {97, 205}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        geom_point a, b;
        rasterizer__label_rect(&a, &b, c.rotation, at, 11, 7);
        EXPECT_EQ(c.hanging, Corners(a, b));
        rasterizer__label_rect_centered(&a, &b, c.rotation, at, 11, 7);
        EXPECT_EQ(c.centred, Corners(a, b));
        // At turns 1 and 2 the first corner has the larger y, so the check cannot rely on sorted
        // corners.
        EXPECT_TRUE(label_box_holds(a, b, at));
    }
    geom_point a, b, c, d;
    rasterizer__label_rect_centered(&a, &b, 90, at, 11, 7);
    rasterizer__label_rect_centered(&c, &d, 1, at, 11, 7);
    EXPECT_EQ(Corners(c, d), Corners(a, b));
    EXPECT_FALSE(label_box_holds({95, 197}, {105, 203}, {106, 200}));
}

TEST(LabelGeometry, FontPixelsAtTheSheetDpi)
{
    // With 72 points to the inch, 12 * 300 / 72 = 50.
    EXPECT_EQ(50, rasterizer__font_pixels(300, 12));
    EXPECT_EQ(25, rasterizer__font_pixels(1, 12)); // an unknown dpi counts as 150
}
