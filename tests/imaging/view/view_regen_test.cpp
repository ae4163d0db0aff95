// Regeneration: the working image from the right resolution, the three
// shortcut slots, offscreen views, rendered rectangles and the quick
// frames of a wheel burst.
#include "core/records/view.h"
#include "imaging/view_change.h"
#include "imaging/view_geometry.h"
#include "imaging/view_load.h"
#include "imaging/view_regen.h"
#include "imaging/wx/view_regen_wx.h"
#include "tests/imaging/view/view_recorders.h"
#include "tests/imaging/view/view_test_sheets.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/image.h>

#include <cstdio>

namespace {

class ViewRegen : public testing::Test {
protected:
    void load_and_show(const std::string& path, double wanted, int cw = 1000, int ch = 800)
    {
        image__load(&h.s, &h.v.images, true, wanted, path.c_str(), 1, -1, 0, nullptr);
        ASSERT_TRUE(image_is_loaded(&h.v.images));
        h.v.xform.image_w = h.v.images.width;
        h.v.xform.image_h = h.v.images.height;
        h.v.xform.dpi = h.v.images.dpi;
        image_canvas_resize(&h.s, &h.f, &h.v, &h.vec, true, cw, ch);
    }
    void set_zoom(double zoom, double px = 0.5, double py = 0.5)
    {
        h.v.xform.zoom = zoom;
        h.v.xform.pan_x = px;
        h.v.xform.pan_y = py;
        image_update_geometry(&h.v);
    }
    wxImage regen()
    {
        h.v.regen_needed = 0;
        image_regen(&h.s, &h.f, &h.v, &h.vec);
        return h.v.client_bmp ? h.v.client_bmp->ConvertToImage() : wxImage();
    }
    // The paint's regeneration when wheel notches of a burst asked for it
    // (VIEW_REGEN_QUICK); how many sharp regenerations it ran.
    int paint_after_notches()
    {
        h.v.regen_needed = VIEW_REGEN_QUICK;
        h.clear_log();
        image_regen_for_paint(&h.s, &h.f, &h.v, &h.vec);
        return h.count_and_clear("image_regen top");
    }
    std::string mono_sheet(int w, int hgt)
    {
        std::string path = kd_test_make_dir("regen") + "/plan.tif";
        EXPECT_TRUE(write_g4_sheet(path, w, hgt, 300));
        return path;
    }

    view_harness h;
};

bool same_pixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetWidth() == b.GetWidth() &&
           a.GetHeight() == b.GetHeight() &&
           memcmp(a.GetData(), b.GetData(), (size_t)a.GetWidth() * a.GetHeight() * 3) == 0;
}

// The red pixel the recording layer paints at the origin.
bool is_marker(const wxImage& image)
{
    return image.GetRed(0, 0) == 255 && image.GetGreen(0, 0) == 0 && image.GetBlue(0, 0) == 0;
}

const char* USED = "image_regen, using shortcut, calling rasterize__vectors";

// Whether pixel (x, y) of `image` is the blue of the layer double's box.
bool is_box(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) == 0 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 255;
}

} // namespace

TEST_F(ViewRegen, TheSecondRegenerationAtAnUnchangedViewTakesTheShortcut)
{
    load_and_show(mono_sheet(2400, 1600), VIEW_NO_ZOOM);
    for (double zoom : {h.v.fit_zoom, 0.3, 1.0}) {
        SCOPED_TRACE(zoom);
        set_zoom(zoom, 0.4, 0.6);
        h.clear_log();
        wxImage first = regen();
        ASSERT_TRUE(first.IsOk());
        EXPECT_EQ(first.GetWidth(), h.v.shown_w);
        EXPECT_EQ(first.GetHeight(), h.v.shown_h);
        EXPECT_EQ(h.count_and_clear(USED), 0);
        wxImage second = regen();
        EXPECT_EQ(h.count_and_clear(USED), 1);
        EXPECT_TRUE(same_pixels(first, second));
    }
    EXPECT_NE(h.v.zoom_min_image, nullptr);
    EXPECT_NE(h.v.shortcut_low, nullptr);
    EXPECT_NE(h.v.shortcut_high, nullptr);
}

TEST_F(ViewRegen, APanInvalidatesTheZoomSlotsButNotTheFitSlot)
{
    load_and_show(mono_sheet(2400, 1600), VIEW_NO_ZOOM);
    set_zoom(1.0);
    regen();
    image__pan(&h.s, &h.f, &h.v, &h.vec, true, 1, 0, false);
    h.clear_log();
    regen();
    EXPECT_EQ(h.count_and_clear(USED), 0);

    image_zoom(&h.s, &h.f, &h.v, &h.vec, true, VIEW_WHEEL_FIT, nullptr);
    regen();
    image__pan(&h.s, &h.f, &h.v, &h.vec, true, 1, 1, false);  // nothing to pan at fit
    h.v.xform.pan_x = 0.3;  // the fit slot does not compare the pan
    h.clear_log();
    regen();
    EXPECT_EQ(h.count_and_clear(USED), 1);

    // a turn clears every slot
    image_rotate_flag(&h.s, &h.f, &h.v, &h.vec, true, true);
    EXPECT_EQ(h.v.zoom_min_image, nullptr);
    EXPECT_EQ(h.v.shortcut_high, nullptr);
}

TEST_F(ViewRegen, TheSlotsHoldSheetPixelsOnlyNeverTheMeasurementLayer)
{
    load_and_show(mono_sheet(2400, 1600), VIEW_NO_ZOOM);
    set_zoom(h.v.fit_zoom);
    recorded_view_calls().paint_marker = true;
    wxImage first = regen();
    ASSERT_TRUE(first.IsOk());
    EXPECT_TRUE(is_marker(first));
    ASSERT_NE(h.v.zoom_min_image, nullptr);
    EXPECT_FALSE(is_marker(*h.v.zoom_min_image));
    // A measurement deleted meanwhile: the shortcut shows the sheet again.
    recorded_view_calls().paint_marker = false;
    wxImage second = regen();
    EXPECT_FALSE(is_marker(second));
    EXPECT_EQ(recorded_view_calls().rasterized, 2);
    EXPECT_FALSE(recorded_view_calls().last_render_other);
}

TEST_F(ViewRegen, AQuarterImageServesZoomPointTwoFromAQuarterOfTheOrigin)
{
    std::string path = kd_test_make_dir("quarter") + "/big.jpg";
    ASSERT_TRUE(write_jpeg_sheet(path, 4000, 3200, 300));
    load_and_show(path, VIEW_NO_ZOOM, 600, 400);
    ASSERT_NE(h.v.images.quarter_image, nullptr);
    set_zoom(0.2, 0.3, 0.7);
    double x = 0, y = 0;
    image_shown_origin(&h.v, &x, &y);
    h.clear_log();
    wxImage out = regen();
    ASSERT_TRUE(out.IsOk());
    EXPECT_EQ(h.v.images.color_image, nullptr);  // nothing larger was loaded
    char line[300];
    snprintf(line, sizeof line,
             "src_w = 1000, src_h = 800, zoom = 0.8, grab_offset_x = %g, grab_offset_y = %g, "
             "width = %d, height = %d",
             x / 4, y / 4, h.v.shown_image_w, h.v.shown_image_h);
    EXPECT_EQ(h.count_and_clear(line), 1) << line;
}

TEST_F(ViewRegen, AMonoSheetHeldAtHalfResolutionIsReducedByHalfTheFactor)
{
    std::string path = kd_test_make_dir("monohalf") + "/plan.tif";
    ASSERT_TRUE(write_g4_sheet(path + ".50", 1200, 800, 150));
    load_and_show(path, VIEW_NO_ZOOM);
    ASSERT_TRUE(h.v.images.mono_half);
    set_zoom(0.2);
    h.clear_log();
    wxImage out = regen();
    ASSERT_TRUE(out.IsOk());
    EXPECT_EQ(out.GetWidth(), h.v.shown_w);
    EXPECT_EQ(h.count_and_clear("image_regen, calling image_mono_render, step = 2.5"), 1);
}

TEST_F(ViewRegen, AnOffscreenViewMakesItsImageButNoBitmapAndNoShortcuts)
{
    load_and_show(mono_sheet(2400, 1600), VIEW_NO_ZOOM);
    set_zoom(0.3);
    view_harness borrower;
    image_copy_state(&h.v, &borrower.v);
    borrower.v.offscreen = 1;
    borrower.v.content_scale = 1;
    borrower.v.xform.rotation = 1;
    image_canvas_resize(&borrower.s, &borrower.f, &borrower.v, &borrower.vec, true, 400, 300);
    image_regen(&borrower.s, &borrower.f, &borrower.v, &borrower.vec);
    EXPECT_EQ(borrower.v.client_bmp, nullptr);
    ASSERT_NE(borrower.v.offscreen_image, nullptr);
    EXPECT_EQ(borrower.v.offscreen_image->GetWidth(), borrower.v.shown_w);
    EXPECT_EQ(borrower.v.zoom_min_image, nullptr);
    EXPECT_EQ(borrower.v.shortcut_low, nullptr);
    image_adopt_state(&h.v, &borrower.v);
    // the images are the main view's again; the borrower must not free them
    memset(&borrower.v.images, 0, sizeof borrower.v.images);
    EXPECT_NE(h.v.images.mono_image, nullptr);
}

TEST_F(ViewRegen, NoBitmapWithoutAnImageOrACanvasSize)
{
    wxImage none = regen();
    EXPECT_FALSE(none.IsOk());
    EXPECT_NE(h.log().find("image_regen, error, null image"), std::string::npos);
    std::string path = mono_sheet(800, 600);
    image__load(&h.s, &h.v.images, true, VIEW_NO_ZOOM, path.c_str(), 1, -1, 0, nullptr);
    h.v.xform.image_w = 800;
    h.v.xform.image_h = 600;
    EXPECT_FALSE(regen().IsOk());  // the canvas has no size yet
}

TEST_F(ViewRegen, RenderRectHoldsTheRectangleInsideTheSheet)
{
    load_and_show(mono_sheet(1200, 900), VIEW_NO_ZOOM);
    wxImage out = image_render_rect(&h.s, &h.f, &h.v, &h.vec, &h.v.images,
                                    geom_rect{300, 200, 1100, 800}, 1, true);
    ASSERT_TRUE(out.IsOk());
    EXPECT_EQ(out.GetWidth(), 200);
    EXPECT_EQ(out.GetHeight(), 300);
    // moved up and left to end at the sheet's edges
    EXPECT_EQ(recorded_view_calls().last_offset.x, -1000);
    EXPECT_EQ(recorded_view_calls().last_offset.y, -600);
    EXPECT_TRUE(recorded_view_calls().last_render_other);
    EXPECT_EQ(recorded_view_calls().last_xform.zoom, 1.0);

    wxImage half = image_render_rect(&h.s, &h.f, &h.v, &h.vec, &h.v.images,
                                     geom_rect{900, 1200, 0, 0}, 0.5, false);
    EXPECT_EQ(half.GetWidth(), 600);
    EXPECT_EQ(half.GetHeight(), 450);
}

TEST_F(ViewRegen, APreviewShowsTheWholeTurnedSheetCentredOnGrey)
{
    // The sheet at `path`, as a project's sheet loader brings it.
    auto file = [&](const std::string& path) {
        return [&h = h, path](sheet_images* images, bool full_size) {
            image__load(&h.s, images, false, full_size ? 1 : 0.2, path.c_str(), 1, -1, 0, nullptr);
            return true;
        };
    };
    std::string path = mono_sheet(1200, 600);
    wxImage* preview = sheet_preview_from(&h.s, &h.f, &h.v, &h.vec, file(path), 1, 300, 400, true);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetWidth(), 300);
    EXPECT_EQ(preview->GetHeight(), 400);
    // turned a quarter: 600 x 1200 scaled by 1/3 to 200 x 400, grey beside it
    EXPECT_EQ(preview->GetRed(10, 200), 94);
    EXPECT_EQ(preview->GetRed(290, 200), 94);
    EXPECT_NE(preview->GetRed(150, 200), 94);
    delete preview;

    wxImage* black = sheet_preview_from(&h.s, &h.f, &h.v, &h.vec, file("/no/such/sheet.tif"), 0,
                                        50, 40, true);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->GetWidth(), 50);
    EXPECT_EQ(black->GetRed(25, 20), 0);
    delete black;
}

TEST_F(ViewRegen, AMissingHalfCopyIsWrittenFromTheColourImage)
{
    std::string path = kd_test_make_dir("halfcopy") + "/sheet.png";
    ASSERT_TRUE(write_png_sheet(path, 801, 600));
    load_and_show(path, VIEW_NO_ZOOM);
    snprintf(h.v.images.half_path, sizeof h.v.images.half_path, "%s.50", path.c_str());
    image_write_half_copy(&h.v);
    int mono = 0, w = 0, hgt = 0, dpi = 0;
    ASSERT_EQ(c_jpeg_read_header((path + ".50").c_str(), &mono, &w, &hgt, &dpi), 1);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(hgt, 300);
    EXPECT_EQ(dpi, 150);

    // a folder that cannot take the copy: the path is emptied
    snprintf(h.v.images.half_path, sizeof h.v.images.half_path, "/no/such/folder/x.50");
    image_write_half_copy(&h.v);
    EXPECT_EQ(h.v.images.half_path[0], 0);
}

// The quick frame of a wheel notch against the sharp frame of the same
// view: the sheet pixels exactly the same, the layer's box at the same
// place but for its edge pixels (nearest pixel of the last sharp frame),
// where that frame reached.
TEST_F(ViewRegen, AQuickFrameIsTheFreshSheetWithTheLastSharpLayerAtTheNewZoom)
{
    load_and_show(mono_sheet(2400, 1600), VIEW_NO_ZOOM);
    geom_rect& box = recorded_view_calls().paint_box;
    box.x = 700;
    box.y = 500;
    box.width = 600;
    box.height = 400;
    const struct {
        const char* name;
        int rotation;
        double zoom, pan_x, pan_y;
        bool same;  // the view of the sharp frame: every pixel the same
    } rows[] = {
        {"the view of the sharp frame", 0, 0.5, 0.4, 0.6, true},
        {"one notch in", 0, 0.5625, 0.43, 0.58, false},
        {"three notches in", 0, 0.712, 0.5, 0.55, false},
        {"out to the whole sheet", 0, 0.41666, 0.5, 0.5, false},
        {"panned", 0, 0.5, 0.45, 0.6, false},
        {"a turned sheet, one notch in", 1, 0.5625, 0.43, 0.58, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        image_clear_shortcuts(nullptr, &h.v);
        h.v.xform.rotation = r.rotation;
        set_zoom(0.5, 0.4, 0.6);
        regen();
        ASSERT_NE(nullptr, h.v.sharp_frame);
        set_zoom(r.zoom, r.pan_x, r.pan_y);
        h.f.sharp_owed = 0;
        EXPECT_EQ(0, paint_after_notches());
        EXPECT_EQ(1, h.f.sharp_owed);
        EXPECT_EQ(0, h.v.regen_needed);
        ASSERT_NE(nullptr, h.v.client_bmp);
        const wxImage quick = h.v.client_bmp->ConvertToImage();
        // The sharp frame from the slot the quick frame filled, then from
        // nothing kept: the slot never took the resampled layer.
        const wxImage sharp = regen();
        image_clear_shortcuts(nullptr, &h.v);
        ASSERT_TRUE(same_pixels(sharp, regen()));
        ASSERT_EQ(sharp.GetSize(), quick.GetSize());
        if (r.same) {
            EXPECT_TRUE(same_pixels(sharp, quick));
            continue;
        }
        int in_box = 0, sheet_differs = 0, box_differs = 0;
        for (int y = 0; y < sharp.GetHeight(); y++)
            for (int x = 0; x < sharp.GetWidth(); x++) {
                const bool a = is_box(sharp, x, y), b = is_box(quick, x, y);
                in_box += a;
                if (a != b)
                    box_differs++;
                else if (!a && (sharp.GetRed(x, y) != quick.GetRed(x, y) ||
                                sharp.GetGreen(x, y) != quick.GetGreen(x, y) ||
                                sharp.GetBlue(x, y) != quick.GetBlue(x, y)))
                    sheet_differs++;
            }
        EXPECT_GT(in_box, 10000);
        EXPECT_EQ(0, sheet_differs);
        // At most one row or column of pixels along each of the box's edges.
        const int edges = (int)(2 * (box.width + box.height) * r.zoom) + 8;
        EXPECT_LE(box_differs, edges);
    }
}

// A quick frame is not made, and the paint's regeneration is the sharp one,
// when no sharp frame is kept, the magnifier is on, or the layer draws
// nothing (then no sharp frame is kept either).
TEST_F(ViewRegen, WhereNoQuickFrameCanServeTheSharpFrameIsDrawn)
{
    load_and_show(mono_sheet(2400, 1600), VIEW_NO_ZOOM);
    const struct {
        const char* name;
        bool layer, drop_kept, magnifier;
    } rows[] = {
        {"no sharp frame kept", true, true, false},
        {"the magnifier on", true, false, true},
        {"a layer that draws nothing", false, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        recorded_view_calls().paint_box.width = r.layer ? 300 : 0;
        recorded_view_calls().paint_box.height = 300;
        set_zoom(0.5, 0.4, 0.6);
        regen();
        EXPECT_EQ(r.layer, h.v.sharp_frame != nullptr);
        if (r.drop_kept)
            image_clear_shortcuts(nullptr, &h.v);
        h.vec.magnifier_on = r.magnifier;
        set_zoom(0.5625, 0.43, 0.58);
        h.f.sharp_owed = 1;
        EXPECT_EQ(1, paint_after_notches());
        EXPECT_EQ(0, h.f.sharp_owed);
        h.vec.magnifier_on = 0;
        image_clear_shortcuts(nullptr, &h.v);
    }
}
