// The view geometry: derived sizes, mapping, pan, wheel zoom, fit, turns.
#include "core/geom_quarter_turn.h"
#include "core/records/view.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"
#include "tests/imaging/view/view_recorders.h"

#include <gtest/gtest.h>

#include <cstring>

// Checks the arithmetic that lays a sheet on the canvas and the calls that change it. A harness
// holds a blank sheet of chosen size and a canvas; view_set_zoom puts in a zoom and pan fractions,
// after which the tests read derived sizes, map points or zoom, pan, resize and turn the view. Two
// side effects matter besides the numbers: regen_needed, which a test clears by hand before
// looking for a new request, and the hook calls in recorded_view_calls(). Those counts are
// compared with fixed numbers, so they have to start at zero in a new test.
TEST(ViewGeometry, ShownSizesMarginsAndPanRangesPerAxis)
{
    // The scaled size is the image side times the zoom. The shown size is the smaller of that and
    // the canvas, the pan range is scaled less shown, and a margin is half of what is left over.
    // At 1001 wide and 0.3 the scaled width is 300.3: shown 300, range 0.3 and margin 249, since
    // (800 - 300.3) / 2 is 249.85 cut down. The rounded 300 would give 250.
    struct row {
        int image_w, image_h, rotation;
        double zoom;
        int shown_w, shown_h, margin_x, margin_y;
        double range_x, range_y;
        int shown_image_w, shown_image_h;
    } rows[] = {
        // smaller than the canvas on both axes: centred, nothing to pan
        {1000, 500, 0, 0.5, 500, 250, 150, 175, 0, 0, 500, 250},
        // wider than the canvas, lower: pans across only
        {1000, 500, 0, 1, 800, 500, 0, 50, 200, 0, 800, 500},
        // a fraction of a pixel left over: the range stays below 1
        {1001, 500, 0, 0.3, 300, 150, 249, 225, 0.3, 0, 300, 150},
        // a quarter turn swaps the view axes; the shown image size is in
        // image orientation
        {1000, 500, 1, 1, 500, 600, 150, 0, 0, 400, 600, 500},
        {1000, 500, 3, 1, 500, 600, 150, 0, 0, 400, 600, 500},
        {1000, 500, 2, 1, 800, 500, 0, 50, 200, 0, 800, 500},
    };
    for (const row& r : rows) {
        view_harness h;
        view_give_blank_sheet(&h, r.image_w, r.image_h, 800, 600);
        // The turn has to be in place before view_set_zoom, because the derived sizes depend on
        // it: with rotation 1 the 1000 x 500 image lies 500 wide and 1000 high, which leaves 1000
        // - 600 = 400 to pan down.
        h.v.xform.rotation = r.rotation;
        view_set_zoom(h, r.zoom);
        SCOPED_TRACE(testing::Message() << r.image_w << " rot " << r.rotation << " zoom " << r.zoom);
        EXPECT_EQ(h.v.shown_w, r.shown_w);
        EXPECT_EQ(h.v.shown_h, r.shown_h);
        EXPECT_EQ(h.v.margin_x, r.margin_x);
        EXPECT_EQ(h.v.margin_y, r.margin_y);
        // 1001 * 0.3 has no exact double, so the ranges get a tolerance while the whole-pixel
        // sizes must match exactly.
        EXPECT_NEAR(h.v.xform.pan_range_x, r.range_x, 1e-9);
        EXPECT_NEAR(h.v.xform.pan_range_y, r.range_y, 1e-9);
        EXPECT_EQ(h.v.shown_image_w, r.shown_image_w);
        EXPECT_EQ(h.v.shown_image_h, r.shown_image_h);
    }
}

TEST(ViewGeometry, MappingRoundTripsAndClampsOffTheSheet)
{
    view_harness h;
    view_give_blank_sheet(&h, 2000, 1000, 800, 600);
    view_set_zoom(h, 0.5, 0.25, 0.5);  // 1000 x 500 scaled: pans across, margin 50 down
    geom_point sheet{1200, 300};
    geom_point c;
    image_sheet_to_screen(&h.v.xform, geom_point{h.v.margin_x, h.v.margin_y}, sheet, &c);
    // Across there is no margin, so the screen x is the scaled x less the part panned away: 600 -
    // 50 = 550. Down there is no range, and the margin is added instead: 150 + 50 = 200.
    EXPECT_EQ(c.x, (int)(1200 * 0.5 - 200 * 0.25));
    EXPECT_EQ(c.y, 150 + 50);
    geom_point back;
    ASSERT_TRUE(image_screen_to_sheet(&h.v, c, &back));
    // One canvas pixel covers two sheet pixels at zoom 0.5, so the way back cannot be more exact
    // than that.
    EXPECT_NEAR(back.x, 1200, 2);
    EXPECT_NEAR(back.y, 300, 2);

    // above the sheet (in the top margin) and past its right end
    geom_point p;
    ASSERT_TRUE(image_screen_to_sheet_clamped(&h.v, geom_point{5, 10}, &p));
    EXPECT_EQ(p.y, 0);
    view_set_zoom(h, 0.3);  // 600 x 300: margins on both axes
    // The 600 wide sheet has a margin of 100 at either side, so x 2 lies left of it and x 799 lies
    // past its end at 700.
    ASSERT_TRUE(image_screen_to_sheet_clamped(&h.v, geom_point{2, 300}, &p));
    EXPECT_EQ(p.x, 0);
    ASSERT_TRUE(image_screen_to_sheet_clamped(&h.v, geom_point{799, 300}, &p));
    // Clamping ends at the last pixel, 1999, and not at the width 2000, so the result can still
    // serve as a pixel index.
    EXPECT_EQ(p.x, 1999);

    // zoom 0 writes nothing
    h.v.xform.zoom = 0;
    // Marks the point so that a write on the failing path would show. A caller must look at the
    // result before it uses the point.
    geom_point untouched{-7, -7};
    EXPECT_FALSE(image_screen_to_sheet(&h.v, geom_point{1, 1}, &untouched));
    EXPECT_EQ(untouched.x, -7);
}

// The rectangle is in image orientation while the canvas shows the turned sheet. At zoom 0.5 the
// scaled sheet is 1500 x 1000, or 1000 x 1500 when turned, which is larger than the canvas both
// ways, so no margin enters the expected size.
TEST(ViewGeometry, VisibleRectHoldsTheCentrePointInEveryRotation)
{
    for (int rotation = 0; rotation < 4; rotation++) {
        view_harness h;
        view_give_blank_sheet(&h, 3000, 2000, 800, 600);
        h.v.xform.rotation = rotation;
        view_set_zoom(h, 0.5, 0.25, 0.75);
        geom_rect r;
        image_visible_rect(&h.v, &r);
        SCOPED_TRACE(rotation);
        bool turned = rotation % 2 == 1;
        // An odd turn exchanges the canvas sides: 600 / 0.5 = 1200 wide and 800 / 0.5 = 1600 high,
        // instead of 1600 x 1200.
        EXPECT_EQ(r.width, (int)((turned ? 600 : 800) / 0.5));
        EXPECT_EQ(r.height, (int)((turned ? 800 : 600) / 0.5));
        // The canvas centre and the canvas corners, turned back into image
        // orientation, lie inside the rectangle.
        geom_point corners[] = {{h.v.shown_w / 2, h.v.shown_h / 2},
                                {1, 1},
                                {h.v.shown_w - 2, h.v.shown_h - 2}};
        for (geom_point c : corners) {
            geom_point viewp, imagep;
            ASSERT_TRUE(image_screen_to_sheet(&h.v, c, &viewp));
            // The mapping answers in the turned sheet's coordinates. Without this step back the
            // point could not be compared with the rectangle for rotations 1 to 3.
            geom_unrotate_point(&h.v.xform, viewp, &imagep);
            EXPECT_GE(imagep.x, r.x - 2);
            EXPECT_LE(imagep.x, r.x + r.width + 2);
            EXPECT_GE(imagep.y, r.y - 2);
            EXPECT_LE(imagep.y, r.y + r.height + 2);
        }
    }
}

TEST(ViewZoom, WheelStepsCapsAndFit)
{
    view_harness h;
    view_give_blank_sheet(&h, 2000, 1000, 1000, 500);  // fit zoom 0.5
    view_set_zoom(h, 1);
    image_zoom(&h.s, &h.f, &h.v, &h.vec, false, 120, nullptr);
    EXPECT_NEAR(h.v.xform.zoom, 1.125004, 1e-9);
    image_zoom(&h.s, &h.f, &h.v, &h.vec, false, -120, nullptr);
    // A step down is not the exact inverse of a step up, so 1 comes back as about 1.000007. A test
    // for a zoom of exactly 1 would fail after such a round trip.
    EXPECT_NEAR(h.v.xform.zoom, 1.000007, 1e-6);

    view_set_zoom(h, 3.9);
    // Even one step up from 3.9 would pass 4, so the cap answers with exactly 4.
    image_zoom(&h.s, &h.f, &h.v, &h.vec, false, 360, nullptr);
    EXPECT_EQ(h.v.xform.zoom, 4.0);

    view_set_zoom(h, 0.55, 0.1, 0.9);
    // Ten steps down would go far below the fit zoom. The zoom stops at 0.5, where the sheet fills
    // the canvas and no range is left, so the pans 0.1 and 0.9 go back to the middle.
    image_zoom(&h.s, &h.f, &h.v, &h.vec, false, -1200, nullptr);
    EXPECT_EQ(h.v.xform.zoom, 0.5);
    EXPECT_EQ(h.v.xform.pan_x, 0.5);
    EXPECT_EQ(h.v.xform.pan_y, 0.5);

    view_set_zoom(h, 3);
    // A delta of 0 takes no step but still applies a limit: 3 comes down to 2, while a zoom of 1.5
    // is left alone in a later test.
    image_zoom(&h.s, &h.f, &h.v, &h.vec, false, 0, nullptr);
    EXPECT_EQ(h.v.xform.zoom, 2.0);

    view_set_zoom(h, 1.7);
    image_zoom(&h.s, &h.f, &h.v, &h.vec, false, VIEW_WHEEL_FIT, nullptr);
    EXPECT_EQ(h.v.xform.zoom, 0.5);
}

TEST(ViewZoom, ActualSizeKeepsTheSheetPointUnderThePointer)
{
    view_harness h;
    view_give_blank_sheet(&h, 4000, 3000, 1000, 800);
    view_set_zoom(h, 0.4, 0.3, 0.6);
    geom_point pointer{700, 250};
    geom_point before;
    // The pointer lies over x (700 + 600 * 0.3) / 0.4 = 2200 and y (250 + 400 * 0.6) / 0.4 = 1225.
    // At zoom 1 the ranges are 3000 and 2200, so pans of (2200 - 700) / 3000 = 0.5 and about 0.44
    // hold that point in place, and neither needs clamping.
    ASSERT_TRUE(image_screen_to_sheet(&h.v, pointer, &before));
    image_zoom(&h.s, &h.f, &h.v, &h.vec, false, VIEW_WHEEL_ACTUAL, &pointer);
    EXPECT_EQ(h.v.xform.zoom, 1.0);
    geom_point after;
    ASSERT_TRUE(image_screen_to_sheet(&h.v, pointer, &after));
    EXPECT_NEAR(after.x, before.x, 1);
    EXPECT_NEAR(after.y, before.y, 1);
    EXPECT_TRUE(h.v.regen_needed);
    EXPECT_EQ(recorded_view_calls().view_changed, 1);
}

TEST(ViewZoom, UnchangedZoomCallsNoHookAndAsksNoRegeneration)
{
    view_harness h;
    view_give_blank_sheet(&h, 2000, 1000, 1000, 500);
    view_set_zoom(h, 1.5);
    image_zoom(&h.s, &h.f, &h.v, &h.vec, false, 0, nullptr);
    EXPECT_EQ(h.v.xform.zoom, 1.5);
    EXPECT_FALSE(h.v.regen_needed);
    EXPECT_EQ(recorded_view_calls().view_changed, 0);
    EXPECT_EQ(recorded_view_calls().ruler_forgotten, 0);

    // keep-hooks leaves the engine alone but still forgets the ruler's end
    image_zoom(&h.s, &h.f, &h.v, &h.vec, true, 120, nullptr);
    EXPECT_EQ(recorded_view_calls().view_changed, 0);
    EXPECT_EQ(recorded_view_calls().ruler_forgotten, 1);
    // The zoom did change, so the view bitmap is out of date even though the engine is not told.
    EXPECT_TRUE(h.v.regen_needed);
}

TEST(ViewZoom, NothingHappensUntilTheCanvasHasASizeAndTheFirstSizeFits)
{
    view_harness h;
    view_give_blank_sheet(&h, 2000, 1000, 0, 0);
    image_zoom(&h.s, &h.f, &h.v, &h.vec, false, VIEW_WHEEL_FIT, nullptr);
    EXPECT_EQ(h.v.xform.zoom, 0.0);
    EXPECT_FALSE(h.v.regen_needed);

    h.v.content_scale = 2;
    // The client size is multiplied by content_scale, so 500 x 300 becomes 1000 x 600. The fit
    // zoom is the smaller of 1000 / 2000 and 600 / 1000.
    image_canvas_resize(&h.s, &h.f, &h.v, &h.vec, false, 500, 300);
    EXPECT_EQ(h.v.phy_client_w, 1000);
    EXPECT_EQ(h.v.phy_client_h, 600);
    EXPECT_EQ(h.v.xform.zoom, 0.5);
    EXPECT_EQ(h.v.fit_zoom, 0.5);

    // a later resize only re-clamps, but the view bitmap must be made anew
    // for the new canvas size even when the zoom stays
    image_zoom(&h.s, &h.f, &h.v, &h.vec, false, 240, nullptr);
    double zoom = h.v.xform.zoom;
    h.v.regen_needed = 0;
    // The new canvas is 1200 x 600 with a fit zoom of 0.6. The two steps up from 0.5 gave about
    // 0.63, still above it, which is why the zoom can stay.
    image_canvas_resize(&h.s, &h.f, &h.v, &h.vec, false, 600, 300);
    EXPECT_EQ(h.v.xform.zoom, zoom);
    EXPECT_TRUE(h.v.regen_needed);
    h.v.regen_needed = 0;
    image_canvas_resize(&h.s, &h.f, &h.v, &h.vec, false, 600, 300);  // same size again
    EXPECT_FALSE(h.v.regen_needed);
}

TEST(ViewPan, TheSheetMovesAsFarAsThePointerAndStopsAtTheEdges)
{
    view_harness h;
    view_give_blank_sheet(&h, 2000, 1000, 800, 600);
    view_set_zoom(h, 1);  // ranges 1200 x 400
    const geom_point mark{1000, 500};
    geom_point before{0, 0}, after{0, 0};
    image_sheet_to_screen(&h.v.xform, geom_point{h.v.margin_x, h.v.margin_y}, mark, &before);
    image__pan(&h.s, &h.f, &h.v, &h.vec, false, 60, -40, false);
    image_sheet_to_screen(&h.v.xform, geom_point{h.v.margin_x, h.v.margin_y}, mark, &after);
    EXPECT_EQ(after.x - before.x, 60);
    EXPECT_EQ(after.y - before.y, -40);
    // Pan is a fraction of the range and runs against the sheet's movement: 60 pixels to the right
    // take off 60 / 1200, giving 0.45, and 40 upwards add 40 / 400, giving 0.6.
    EXPECT_NEAR(h.v.xform.pan_x, 0.5 - 60.0 / 1200, 1e-12);
    EXPECT_NEAR(h.v.xform.pan_y, 0.5 + 40.0 / 400, 1e-12);
    EXPECT_EQ(recorded_view_calls().view_changed, 1);
    // The move is far longer than the range, so the pan stops at 1. That is still a change and
    // makes the second hook call.
    image__pan(&h.s, &h.f, &h.v, &h.vec, false, -100000, 0, false);
    EXPECT_EQ(h.v.xform.pan_x, 1.0);
    h.v.regen_needed = 0;
    image__pan(&h.s, &h.f, &h.v, &h.vec, false, -10, 0, false);  // already at the edge
    EXPECT_FALSE(h.v.regen_needed);
    EXPECT_EQ(recorded_view_calls().view_changed, 2);
}

TEST(ViewTurn, ATurnAndBackKeepsTheCentrePoint)
{
    for (bool first_clockwise : {true, false}) {
        view_harness h;
        view_give_blank_sheet(&h, 3000, 2000, 900, 700);
        // The scaled sheet is 2400 x 1600, or the reverse when turned. The centre point stays far
        // enough from the edges in both positions that no clamping shifts it.
        view_set_zoom(h, 0.8, 0.3, 0.7);
        geom_point before = image_center_sheet_point(&h.v);
        image_rotate_flag(&h.s, &h.f, &h.v, &h.vec, false, first_clockwise);
        // A turn anticlockwise from 0 has to wrap to 3, not go to -1.
        EXPECT_EQ(h.v.xform.rotation, first_clockwise ? 1 : 3);
        EXPECT_EQ(h.v.rot_image_w, 2000);
        image_rotate_flag(&h.s, &h.f, &h.v, &h.vec, false, !first_clockwise);
        EXPECT_EQ(h.v.xform.rotation, 0);
        geom_point after = image_center_sheet_point(&h.v);
        EXPECT_NEAR(after.x, before.x, 2);
        EXPECT_NEAR(after.y, before.y, 2);
    }
}

TEST(ViewClose, CloseKeepsWideLinesAndThePathsOfFreedImagesStay)
{
    view_harness h;
    view_give_blank_sheet(&h, 2000, 1000, 800, 600);
    view_set_zoom(h, 1);
    h.v.xform.wide_lines = 1;
    strcpy(h.v.images.full_path, "/x/sheet.tif");
    strcpy(h.v.images.half_path, "/x/sheet.tif.50");
    // Freeing drops the images but leaves their paths, so a path that is set is no sign of a
    // loaded image; image_is_loaded has to be asked.
    image__free(&h.v.images);
    EXPECT_STREQ(h.v.images.full_path, "/x/sheet.tif");
    EXPECT_STREQ(h.v.images.half_path, "/x/sheet.tif.50");
    EXPECT_FALSE(image_is_loaded(&h.v.images));
    view_give_blank_sheet(&h, 2000, 1000, 800, 600);
    view_set_zoom(h, 1);
    // wide_lines was set before the free and is not set again, so it has to outlast the free, the
    // second blank sheet and the close, while the zoom and the image size go to 0.
    image_close(&h.s, &h.f, &h.v);
    EXPECT_EQ(h.v.xform.zoom, 0.0);
    EXPECT_EQ(h.v.xform.image_w, 0);
    EXPECT_EQ(h.v.xform.wide_lines, 1);
    EXPECT_EQ(recorded_view_calls().preview_closed, 1);
    // with no image pan and zoom do nothing
    image_zoom(&h.s, &h.f, &h.v, &h.vec, false, 120, nullptr);
    EXPECT_EQ(h.v.xform.zoom, 0.0);
}

TEST(ViewZoom, ZoomingInFromASheetWithAMarginMovesThePointerWithItsSheetPoint)
{
    view_harness h;
    view_give_blank_sheet(&h, 2000, 1000, 1000, 800);
    view_set_zoom(h, 0.4);  // 800 x 400: margins on both axes
    ASSERT_GT(h.v.margin_y, 0);
    h.s.touch_mode = 1;
    h.f.display_dpi = 100;
    geom_point pointer{300, 300};
    geom_point sheet;
    ASSERT_TRUE(image_screen_to_sheet_clamped(&h.v, pointer, &sheet));
    // While the sheet has margins there is no pan range to hold the sheet point under a still
    // pointer, so the pointer is moved to the point instead.
    image_zoom(&h.s, &h.f, &h.v, &h.vec, false, 120, &pointer);
    ASSERT_EQ(recorded_view_calls().warps.size(), 1u);
    geom_point moved = recorded_view_calls().warps[0];
    geom_point expected;
    // Worked out after the zoom, because it needs the new zoom and margins together with the sheet
    // point taken before it.
    image_sheet_to_screen(&h.v.xform, geom_point{h.v.margin_x, h.v.margin_y}, sheet, &expected);
    EXPECT_EQ(moved.x, expected.x);
    EXPECT_EQ(moved.y, expected.y);
    EXPECT_EQ(h.vec.pointer_raw.x, moved.x);
    EXPECT_EQ(h.vec.pointer.y, moved.y + 75);  // the touch pen draws above the pointer
    EXPECT_TRUE(h.vec.skip_motion);

    // zooming out never moves the pointer
    image_zoom(&h.s, &h.f, &h.v, &h.vec, false, -120, &pointer);
    EXPECT_EQ(recorded_view_calls().warps.size(), 1u);
}
