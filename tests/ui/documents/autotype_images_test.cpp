// Auto-Type region image operations: filled text inverted, the two
// reductions, unslanting, turns and previews.
#include "ui/documents/autotype_images.h"
#include "ui/documents/autotype_ocr_files.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstdlib>

namespace {

int black_pixels(const wxImage& image)
{
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            n += image.GetRed(x, y) == 0;
    return n;
}

wxImage filled(int w, int h, unsigned char v)
{
    wxImage image(w, h, false);
    image.SetRGB(wxRect(0, 0, w, h), v, v, v);
    return image;
}

} // namespace

TEST(AutotypeImages, FilledTextIsTurnedDarkOnLight)
{
    // White digits on a black bar: 80 % black becomes 20 % black.
    wxImage bar = filled(10, 10, 0);
    bar.SetRGB(wxRect(2, 2, 5, 4), 255, 255, 255);
    autotype_threshold(bar, true);
    EXPECT_EQ(20, black_pixels(bar));
    // Colour: each channel inverted.
    wxImage colour = filled(3, 3, 40);
    autotype_threshold(colour, false);
    EXPECT_EQ(215, colour.GetRed(1, 1));
    // Below two thirds nothing changes.
    wxImage light = filled(3, 3, 255);
    light.SetRGB(0, 0, 0, 0, 0);
    autotype_threshold(light, true);
    EXPECT_EQ(1, black_pixels(light));
}

TEST(AutotypeImages, ReductionsKeepDarkOrLightPixels)
{
    // A one-pixel stroke survives halving when dark pixels win and
    // vanishes when light ones do.
    wxImage stroke = filled(8, 8, 255);
    for (int y = 0; y < 8; ++y)
        stroke.SetRGB(3, y, 0, 0, 0);
    wxImage dark = autotype_scale_image(stroke, 0.5);
    ASSERT_TRUE(dark.IsOk());
    EXPECT_EQ(4, dark.GetWidth());
    EXPECT_EQ(4, black_pixels(dark));
    wxImage light = autotype_stretch_image(stroke, 0.5, 0.75);
    EXPECT_EQ(4, light.GetWidth());
    EXPECT_EQ(6, light.GetHeight());
    EXPECT_EQ(0, black_pixels(light));
    // A side of 0 gives an empty image, and empty stays empty.
    EXPECT_FALSE(autotype_scale_image(stroke, 0.1).IsOk());
    EXPECT_FALSE(autotype_scale_image(stroke, 0.0).IsOk());
    EXPECT_FALSE(autotype_stretch_image(wxImage(), 0.5, 0.5).IsOk());
    EXPECT_FALSE(autotype_unslant_image(wxImage(), true).IsOk());
}

TEST(AutotypeImages, UnslantShearsRowsOrColumns)
{
    // 30 x 10, black bottom row: horizontally the image widens by
    // int(10 * 0.17) = 1 and the bottom row starts at column 1.
    wxImage image = filled(30, 10, 255);
    for (int x = 0; x < 30; ++x)
        image.SetRGB(x, 9, 0, 0, 0);
    wxImage wide = autotype_unslant_image(image, false);
    EXPECT_EQ(31, wide.GetWidth());
    EXPECT_EQ(10, wide.GetHeight());
    EXPECT_EQ(255, wide.GetRed(0, 9));
    EXPECT_EQ(0, wide.GetRed(30, 9));
    // Vertically it grows by int(30 * 0.17) = 5 rows; the rightmost column
    // keeps its rows, the leftmost moves down by 5.
    wxImage tall = autotype_unslant_image(image, true);
    EXPECT_EQ(30, tall.GetWidth());
    EXPECT_EQ(15, tall.GetHeight());
    EXPECT_EQ(0, tall.GetRed(29, 9));
    EXPECT_EQ(0, tall.GetRed(0, 14));
}

TEST(AutotypeImages, TurnsOnlyByQuarterTurnsOneToThree)
{
    wxImage image = filled(6, 2, 255);
    image.SetRGB(0, 0, 0, 0, 0);
    const struct {
        int orientation, width, black_x, black_y;
    } cases[] = {{1, 2, 1, 0}, {2, 6, 5, 1}, {3, 2, 0, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        wxImage out;
        ASSERT_TRUE(autotype_rotate_image(c.orientation, true, image, &out));
        EXPECT_EQ(c.width, out.GetWidth());
        EXPECT_EQ(0, out.GetRed(c.black_x, c.black_y));
        EXPECT_EQ(4, out.GetOptionInt(wxIMAGE_OPTION_COMPRESSION));
    }
    for (int orientation : {0, 4, -1}) {
        wxImage out = filled(1, 1, 7);
        EXPECT_FALSE(autotype_rotate_image(orientation, true, image, &out));
        EXPECT_EQ(7, out.GetRed(0, 0)) << "untouched";
    }
}

TEST(AutotypeImages, PreviewsFitRightAlignedAndCentred)
{
    double scale = -1;
    wxImage tiny = autotype_make_preview(1, 30, nullptr, 0, &scale);
    EXPECT_EQ(1, tiny.GetWidth());
    EXPECT_EQ(30, tiny.GetHeight());
    EXPECT_EQ(0, tiny.GetRed(0, 10));
    EXPECT_EQ(-1, scale) << "no scale for a preview of one pixel";

    EXPECT_EQ(237, autotype_make_preview(20, 10, nullptr, 0, nullptr).GetRed(5, 5));

    // A 10 x 4 black image in a 40 x 20 preview: not enlarged, against the
    // right side, rows 8..11.
    wxImage small = filled(10, 4, 0);
    wxImage preview = autotype_make_preview(40, 20, &small, 0, &scale);
    EXPECT_DOUBLE_EQ(1.0, scale);
    EXPECT_EQ(0, preview.GetRed(39, 8));
    EXPECT_EQ(0, preview.GetRed(30, 11));
    EXPECT_EQ(140, preview.GetRed(29, 8));
    EXPECT_EQ(140, preview.GetRed(39, 7));
    // Turned a quarter, 80 x 20 becomes 20 x 80 and is halved into 40 x 40.
    wxImage wide = filled(80, 20, 255);
    preview = autotype_make_preview(40, 40, &wide, 1, &scale);
    EXPECT_DOUBLE_EQ(2.0, scale);
    EXPECT_EQ(255, preview.GetRed(39, 20));
    EXPECT_EQ(140, preview.GetRed(10, 20));
}

TEST(AutotypeImages, LightPixelsTurnGrey)
{
    wxImage image = filled(3, 1, 255);
    image.SetRGB(0, 0, 200, 200, 200);  // 600: grey
    image.SetRGB(1, 0, 100, 100, 100);  // 300: kept
    autotype_grey_light_pixels(image);
    EXPECT_EQ(153, image.GetRed(0, 0));
    EXPECT_EQ(100, image.GetRed(1, 0));
    EXPECT_EQ(255, image.GetRed(2, 0));
}

TEST(AutotypeImages, OcrImagesFrameAndTurnEachFromTheSource)
{
    std::string folder = kd_test_make_dir("ocr_images") + "/";
    wxImage source = filled(30, 10, 255);
    source.SetRGB(0, 0, 0, 0, 0);
    std::string list = "kept\n";
    ASSERT_TRUE(autotype_write_ocr_images(folder + "img", source, 150, false, &list));
    EXPECT_EQ("kept\n" + folder + "img_0.png\n" + folder + "img_1.png\n" + folder +
                  "img_2.png\n" + folder + "img_3.png\n",
              list);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        wxImage written(wxString::FromUTF8((folder + "img_" + std::to_string(k) + ".png").c_str()));
        ASSERT_TRUE(written.IsOk());
        EXPECT_EQ(k % 2 ? 90 : 110, written.GetWidth());
        EXPECT_EQ(k % 2 ? 110 : 90, written.GetHeight());
    }
    std::string info = kd_test_run("identify -units PixelsPerInch -format '%x %U' '" + folder +
                                   "img_1.png'");
    EXPECT_NEAR(150, strtod(info.c_str(), nullptr), 0.1) << info;  // PNG keeps pixels per metre
    // A DPI of 0 is written as 150, never as 0.
    wxImage image = source;
    autotype_set_resolution(&image, 0);
    EXPECT_EQ(150, image.GetOptionInt(wxIMAGE_OPTION_RESOLUTION));
    autotype_set_resolution(nullptr, 200);
}
