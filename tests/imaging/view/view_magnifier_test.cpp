// The magnifier's size and placement, the place-point zooms, and the
// magnifier bitmap of turned colour and black-and-white sheets.
#include "core/records/view.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"
#include "imaging/view_load.h"
#include "imaging/view_magnifier.h"
#include "imaging/view_regen.h"
#include "tests/imaging/view/view_recorders.h"
#include "tests/imaging/view/view_test_sheets.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>

// Follows the magnifier from its side length through its placement to its bitmap. Placing works
// from a sheet point and leaves the box, in canvas pixels, and the region, in sheet pixels, in
// h.vec, while zoom, pan and the bitmap belong to h.v. image_zoom_for_point starts a magnifier or
// a temporary zoom according to place_pt_zoom_action, which has to be set first;
// image_unzoom_for_point undoes the zoom, image_regen makes the bitmap and image_magnifier_off
// drops it.
TEST(ViewMagnifier, SizeFollowsTheCanvasWidth)
{
    // The small side is 0.235 of the canvas width: 235 of 1000 and 399 of 1699. By that share 500
    // would give 117 and 2000 would give 470, so the 150 and 400 show a lower and an upper limit.
    struct row {
        int width, small, large;
    } rows[] = {{1000, 235, 306}, {500, 150, 195}, {2000, 400, 521}, {1699, 399, 520}};
    for (const row& r : rows) {
        EXPECT_EQ(image_magnifier_side(r.width, false), r.small) << r.width;
        EXPECT_EQ(image_magnifier_side(r.width, true), r.large) << r.width;
    }
}

TEST(ViewMagnifier, RegionAndBoxAreHeldInsideTheSheetAndTheCanvas)
{
    view_harness h;
    view_give_blank_sheet(&h, 4000, 3000, 1000, 800);
    view_set_zoom(h, 0.25);  // 1000 x 750: the whole width, a margin of 25 down
    h.vec.place_pt_zoom_action = PLACE_MAGNIFIER;

    // 10 pixels from the sheet's left edge
    geom_point pointer;
    // Half the box is 117, so a region centred on x 10 would start at -107 and is held at 0. The
    // point then lies 10 pixels into the box.
    image_magnifier_place(&h.v, &h.vec, geom_point{10, 1500}, &pointer);
    EXPECT_EQ(h.vec.magnifier_width, 235);
    EXPECT_EQ(h.vec.magnifier_region_x, 0);
    EXPECT_EQ(h.vec.magnifier_x, 0);  // it would start left of the canvas
    EXPECT_EQ(pointer.x, 10);         // the point's offset in the box

    // near the right edge: the box is pulled in and the pointer moves with
    // it so that it stays over the same sheet point
    h.vec = vector{};
    // The fresh vector dropped the action set above, so it is set again.
    h.vec.place_pt_zoom_action = PLACE_MAGNIFIER;
    geom_point p{3990, 1500};
    bool moved = image_magnifier_place(&h.v, &h.vec, p, &pointer);
    EXPECT_TRUE(moved);
    // The region starts at 3765, which puts the point 225 pixels into it. The box starts at 765,
    // so the pointer goes to 990, although x 3990 is shown at 997.
    EXPECT_EQ(h.vec.magnifier_region_x, 4000 - 235);
    EXPECT_EQ(h.vec.magnifier_x, 1000 - 235);
    int offset_in_box = p.x - h.vec.magnifier_region_x;  // 225
    EXPECT_EQ(pointer.x - h.vec.magnifier_x, offset_in_box);

    // in the middle nothing moves and the pointer stays
    h.vec = vector{};
    moved = image_magnifier_place(&h.v, &h.vec, geom_point{2000, 1500}, &pointer);
    EXPECT_FALSE(moved);
    EXPECT_EQ(pointer.x, 500);
    EXPECT_EQ(h.vec.magnifier_x, 500 - 235 / 2);
}

TEST(ViewMagnifier, LeftEdgeOffsetIsThePointsDistanceFromTheEdge)
{
    view_harness h;
    view_give_blank_sheet(&h, 4000, 3000, 1000, 800);
    view_set_zoom(h, 1, 0.5, 0.5);  // pans: the sheet's x 10 is off the canvas
    h.v.xform.pan_x = 0;       // the left edge of the sheet at the canvas's left
    geom_point pointer;
    image_magnifier_place(&h.v, &h.vec, geom_point{10, 1500}, &pointer);
    EXPECT_EQ(h.vec.magnifier_region_x, 0);
    EXPECT_EQ(h.vec.magnifier_x, 0);
    EXPECT_EQ(pointer.x, 10);  // the offset in the box
}

TEST(ViewMagnifier, TemporaryZoomsAreUndoneOnReleaseButZoomToHalfStays)
{
    view_harness h;
    view_give_blank_sheet(&h, 4000, 3000, 1000, 800);
    // Odd pans, so that a restore to the middle instead of the saved place would be noticed.
    view_set_zoom(h, 0.3, 0.2, 0.8);
    geom_point p{1800, 1200};

    h.vec.place_pt_zoom_action = PLACE_ZOOM_50;
    image_zoom_for_point(&h.s, &h.f, &h.v, &h.vec, p, false, false);
    EXPECT_EQ(h.v.xform.zoom, 0.5);
    EXPECT_TRUE(h.v.regen_needed);
    ASSERT_EQ(recorded_view_calls().warps.size(), 1u);
    // The point can be centred exactly: at 0.5 it lies at 900, and a pan of (900 - 500) / 1000 =
    // 0.4 needs no clamping.
    geom_point centre = recorded_view_calls().warps[0];
    EXPECT_NEAR(centre.x, h.v.shown_w / 2, 1);
    EXPECT_TRUE(image_unzoom_for_point(&h.s, &h.f, &h.v, &h.vec, p, true, false));
    EXPECT_EQ(h.v.xform.zoom, 0.3);
    EXPECT_EQ(h.v.xform.pan_x, 0.2);
    EXPECT_EQ(h.v.xform.pan_y, 0.8);
    // A saved zoom of 0 stands for nothing to undo.
    EXPECT_EQ(h.vec.saved_zoom, 0.0);
    EXPECT_EQ(h.vec.pointer_raw.x, recorded_view_calls().warps.back().x);

    h.vec.place_pt_zoom_action = PLACE_ZOOM_50_KEEP;
    image_zoom_for_point(&h.s, &h.f, &h.v, &h.vec, p, false, true);
    EXPECT_FALSE(image_unzoom_for_point(&h.s, &h.f, &h.v, &h.vec, p, true, true));
    EXPECT_EQ(h.v.xform.zoom, 0.5);
}

TEST(ViewMagnifier, ImageRegionOfATurnedSheet)
{
    view_harness h;
    view_give_blank_sheet(&h, 1000, 600, 800, 700);
    // The region is given in the turned sheet's coordinates and set by hand, so the turning back
    // is checked without the placement.
    h.vec.magnifier_region_x = 100;
    h.vec.magnifier_region_y = 50;
    h.vec.magnifier_region_width = 200;
    h.vec.magnifier_region_height = 120;
    // Odd turns swap the region's sides. For rotation 1 the image x is the region's y, 50, and the
    // image y is counted from the far edge: 600 - 200 - 100 = 300.
    struct row {
        int rotation;
        geom_rect expected;  // height, width, x, y
    } rows[] = {
        {0, {120, 200, 100, 50}},
        {1, {200, 120, 50, 600 - 200 - 100}},
        {2, {120, 200, 1000 - 200 - 100, 600 - 120 - 50}},
        {3, {200, 120, 1000 - 120 - 50, 100}},
    };
    for (const row& r : rows) {
        h.v.xform.rotation = r.rotation;
        geom_rect got = image_magnifier_image_region(&h.v, &h.vec);
        EXPECT_EQ(got.height, r.expected.height) << r.rotation;
        EXPECT_EQ(got.width, r.expected.width) << r.rotation;
        EXPECT_EQ(got.x, r.expected.x) << r.rotation;
        EXPECT_EQ(got.y, r.expected.y) << r.rotation;
    }
}

TEST(ViewMagnifier, ANonSquareMagnifierOnATurnedSheetHasTheBoxSizeForColourAndMono)
{
    std::string dir = kd_test_make_dir("magnifier");
    std::string mono = dir + "/plan.tif";
    std::string colour = dir + "/plan.png";
    ASSERT_TRUE(write_g4_sheet(mono, 1600, 1200, 300));
    ASSERT_TRUE(write_png_sheet(colour, 1600, 1200));
    for (const std::string& path : {mono, colour}) {
        SCOPED_TRACE(path);
        view_harness h;
        image__load(&h.s, &h.v.images, true, VIEW_NO_ZOOM, path.c_str(), 1, -1, 0, nullptr);
        ASSERT_TRUE(image_is_loaded(&h.v.images));
        h.v.xform.image_w = 1600;
        h.v.xform.image_h = 1200;
        h.v.xform.rotation = 1;
        // A canvas 200 high cuts the 235 box to 200 in height. With unequal sides, a width and
        // height swapped by the turn would show up in the bitmap.
        image_canvas_resize(&h.s, &h.f, &h.v, &h.vec, true, 1000, 200);
        h.vec.place_pt_zoom_action = PLACE_MAGNIFIER;
        image_zoom_for_point(&h.s, &h.f, &h.v, &h.vec, geom_point{600, 800}, false, true);
        ASSERT_TRUE(h.vec.magnifier_on);
        EXPECT_EQ(h.vec.magnifier_width, 235);
        EXPECT_EQ(h.vec.magnifier_height, 200);
        image_regen(&h.s, &h.f, &h.v, &h.vec);
        ASSERT_NE(h.v.magnifier_bmp, nullptr);
        EXPECT_EQ(h.v.magnifier_bmp->GetWidth(), 235);
        EXPECT_EQ(h.v.magnifier_bmp->GetHeight(), 200);
        EXPECT_EQ(recorded_view_calls().last_offset.x, -h.vec.magnifier_region_x);
        image_magnifier_off(&h.s, &h.f, &h.v, &h.vec, true);
        EXPECT_EQ(h.v.magnifier_bmp, nullptr);
        EXPECT_FALSE(h.vec.magnifier_on);
    }
}
