/*
 * Builds small images in memory whose right answer can be worked out by hand, passes them through
 * the wxImage helpers, and reads back pixels and options. Some helpers return a new image, which
 * the tests hold in a unique_ptr, or null for input they refuse; rotation, bevel and dithering
 * change the image they are given. Resolution and the black-and-white TIFF settings travel as
 * wxImage options, so many tests check these beside the pixels. Two tests also go through a TIFF
 * file on disk, in a directory they share.
 */
#include "imaging/wx/image_wx.h"

#include "imaging/rle_mono_image.h"
#include "imaging/tiff_image.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <wx/image.h>

namespace {
// The static local makes the directory on the first call; later calls return the same path.
std::string image_wx_fixture_dir()
{
    static std::string dir = kd_test_make_dir("image_wx");
    return dir;
}

// Grey level of a pixel whose three channels must agree.
int grey_at(const wxImage& image, int x, int y)
{
    // A function that returns a value cannot use ASSERT, so unequal channels are reported here and
    // the red value is still returned.
    int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
    EXPECT_TRUE(r == g && g == b) << x << "," << y;
    return r;
}

wxImage filled(int width, int height, unsigned char grey)
{
    // The false skips clearing the new pixels, since the next line overwrites them all.
    wxImage image(width, height, false);
    image.SetRGB(wxRect(0, 0, width, height), grey, grey, grey);
    return image;
}
}  // namespace

TEST(ImageWx, RawBitmapsOfEveryDepthBecomeImagesWithTheirResolution)
{
    // One-bit, width 33: rows are 8 bytes; pixel 32 of row 1 and pixel 0 of
    // row 2 are black, the padding bits of row 1 are set and must not leak.
    std::vector<unsigned char> mono(8 * 3, 0);
    // Byte 8 starts row 1, and pixel 32 is the top bit of byte 32 / 8 = 4 within that row.
    mono[8 + 4] = 0xFF;  // pixel 32 and 7 padding bits
    // Byte 16 starts row 2, and 0x80 is its leftmost pixel.
    mono[16] = 0x80;
    // Grey and RGB rows are packed without padding: three grey pixels take 3 bytes, so pixel (2,
    // 1) is byte 1 * 3 + 2 = 5, value 9.
    std::vector<unsigned char> grey = {0, 100, 255, 7, 8, 9};
    std::vector<unsigned char> rgb = {1, 2, 3, 4, 5, 6};
    struct Case {
        const char* name;
        const unsigned char* pixels;
        bool mono;
        int width, height, bits;
    } cases[] = {
        {"one bit", mono.data(), true, 33, 3, 1},
        {"grey", grey.data(), false, 3, 2, 8},
        {"rgb", rgb.data(), false, 2, 1, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<wxImage> image(image_raw_2_wx(c.pixels, c.mono, c.width, c.height, 300, c.bits));
        ASSERT_TRUE(image_wx_is_ok(image.get()));
        EXPECT_EQ(c.width, image->GetWidth());
        EXPECT_EQ(c.height, image->GetHeight());
        EXPECT_EQ(300, image->GetOptionInt(wxIMAGE_OPTION_RESOLUTIONX));
        EXPECT_EQ(300, image->GetOptionInt(wxIMAGE_OPTION_RESOLUTIONY));
        EXPECT_EQ(300, image->GetOptionInt(wxIMAGE_OPTION_RESOLUTION));
        EXPECT_EQ(1, image->GetOptionInt(wxIMAGE_OPTION_RESOLUTIONUNIT));
        // The compression option is present only for the mono case; on the other two it must be
        // absent, not merely zero.
        EXPECT_EQ(c.mono, image->HasOption(wxIMAGE_OPTION_COMPRESSION));
        if (c.bits == 1) {
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 33; ++x) {
                    bool black = (y == 1 && x == 32) || (y == 2 && x == 0);
                    EXPECT_EQ(black ? 0 : 255, grey_at(*image, x, y)) << x << "," << y;
                }
            EXPECT_EQ(4, image->GetOptionInt(wxIMAGE_OPTION_COMPRESSION));
            EXPECT_EQ(1, image->GetOptionInt(wxIMAGE_OPTION_BITSPERSAMPLE));
            EXPECT_EQ(1, image->GetOptionInt(wxIMAGE_OPTION_SAMPLESPERPIXEL));
        } else if (c.bits == 8) {
            EXPECT_EQ(100, grey_at(*image, 1, 0));
            EXPECT_EQ(9, grey_at(*image, 2, 1));
        } else {
            // Pixel 1 starts at byte 3, so red is 4 and blue is 6, which also shows that the
            // channel order is kept.
            EXPECT_EQ(4, image->GetRed(1, 0));
            EXPECT_EQ(6, image->GetBlue(1, 0));
        }
    }
    // An empty size, a depth of 16 bits or missing pixels yield null instead of an invalid image.
    EXPECT_EQ(nullptr, image_raw_2_wx(rgb.data(), false, 0, 1, 300, 24));
    EXPECT_EQ(nullptr, image_raw_2_wx(rgb.data(), false, 1, 0, 300, 24));
    EXPECT_EQ(nullptr, image_raw_2_wx(rgb.data(), false, 1, 1, 300, 16));
    EXPECT_EQ(nullptr, image_raw_2_wx(nullptr, false, 1, 1, 300, 24));
}

TEST(ImageWx, MonoOptionsMakeTheToolkitWriteGroup4)
{
    const int width = 100, height = 40;
    std::vector<unsigned char> grey((size_t)width * height, 255);
    for (int x = 0; x < width; ++x)
        grey[20 * width + x] = 0;
    // The mono flag is separate from the depth: these pixels are 8-bit grey, and the flag still
    // adds the options that the TIFF writer picks up when saving.
    std::unique_ptr<wxImage> image(image_raw_2_wx(grey.data(), true, width, height, 200, 8));
    ASSERT_TRUE(image_wx_is_ok(image.get()));
    std::string path = image_wx_fixture_dir() + "/mono.tif";
    ASSERT_TRUE(image->SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_TIFF));
    std::string info = kd_test_run("tiffinfo '" + path + "' 2>&1");
    EXPECT_NE(std::string::npos, info.find("CCITT Group 4")) << info;
    EXPECT_NE(std::string::npos, info.find("Bits/Sample: 1")) << info;
    EXPECT_NE(std::string::npos, info.find("Resolution: 200, 200 pixels/inch")) << info;
}

TEST(ImageWx, MonoRunImageBecomesABlackOnWhiteImage)
{
    const int width = 40, height = 10;
    std::vector<unsigned char> grey((size_t)width * height, 255);
    for (int y = 3; y < 6; ++y)
        grey[(size_t)y * width + 7] = 0;
    std::string path = image_wx_fixture_dir() + "/runs.tif";
    // The 150 DPI goes into the file here and has to survive the run image to be read from the
    // wxImage below.
    ASSERT_TRUE(c_tiff_write_g4(path.c_str(), nullptr, width, height, 150, 8, 0, grey.data()));
    rle_mono_image* runs = rle_mono_image_from_tiff(path.c_str());
    ASSERT_NE(nullptr, runs);
    std::unique_ptr<wxImage> image(image_mono_to_wx(runs));
    // The first call releases what the run image holds, the second the structure itself, so the
    // order matters. The wxImage is checked only afterwards and therefore must not depend on the
    // runs.
    rle_mono_image_free(runs);
    std::free(runs);
    ASSERT_TRUE(image_wx_is_ok(image.get()));
    EXPECT_EQ(width, image->GetWidth());
    EXPECT_EQ(height, image->GetHeight());
    EXPECT_EQ(150, image_wx_dpi(*image));
    EXPECT_EQ(4, image->GetOptionInt(wxIMAGE_OPTION_COMPRESSION));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(x == 7 && y >= 3 && y < 6 ? 0 : 255, grey_at(*image, x, y)) << x << "," << y;
    EXPECT_EQ(nullptr, image_mono_to_wx(nullptr));
}

TEST(ImageWx, ResolutionIsReadInInchesAndCloseValuesAreAveraged)
{
    // Worked rows: 118.11 per centimetre times 2.54 is 299.9994, rounded to 300 DPI. 300 and 305
    // are close and average to 302.5, which rounds to 303; 300 and 320 are too far apart, so x is
    // taken. With x absent y is used, and an explicit resolution wins over both axes while the
    // axes are still reported unchanged.
    struct Case {
        const char* resolution;  // null: option absent
        const char* x;
        const char* y;
        int unit;
        double expect, expect_x, expect_y;
        int dpi;
    } cases[] = {
        {nullptr, "118.11", "118.11", 2, 299.9994, 299.9994, 299.9994, 300},
        {nullptr, "300", "305", 1, 302.5, 302.5, 302.5, 303},
        {nullptr, "300", "320", 1, 300, 300, 320, 300},
        {nullptr, nullptr, "200", 1, 200, 0, 200, 200},
        {"150", "300", "300", 1, 150, 300, 300, 150},
        {nullptr, "80", "85", 1, 80, 80, 85, 80},   // below 90: not averaged
        {nullptr, nullptr, nullptr, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.x ? c.x : "-") << " " << (c.y ? c.y : "-"));
        wxImage image = filled(2, 2, 255);
        if (c.resolution)
            image.SetOption(wxIMAGE_OPTION_RESOLUTION, c.resolution);
        if (c.x)
            image.SetOption(wxIMAGE_OPTION_RESOLUTIONX, c.x);
        if (c.y)
            image.SetOption(wxIMAGE_OPTION_RESOLUTIONY, c.y);
        // Unit 0 in the table stands for leaving the option unset.
        if (c.unit)
            image.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, c.unit);
        // Starting at -1 shows that the outputs are written even when no resolution is found and
        // they must be 0.
        double resolution = -1, x = -1, y = -1;
        EXPECT_NEAR(c.expect, image_wx_get_resolution(image, &resolution, &x, &y), 1e-6);
        EXPECT_NEAR(c.expect, resolution, 1e-6);
        EXPECT_NEAR(c.expect_x, x, 1e-6);
        EXPECT_NEAR(c.expect_y, y, 1e-6);
        EXPECT_EQ(c.dpi, image_wx_dpi(image));
    }
}

TEST(ImageWx, BorderAndGreyPageSurroundThePastedImage)
{
    wxImage dark = filled(4, 3, 10);
    std::unique_ptr<wxImage> bordered(image_wx_add_border(dark, 2, true));
    ASSERT_TRUE(image_wx_is_ok(bordered.get()));
    // Two pixels on each side turn 4 x 3 into 8 x 7, with the old image at x 2 to 5 and y 2 to 4.
    // The pixels checked lie just inside and just outside two opposite corners.
    EXPECT_EQ(8, bordered->GetWidth());
    EXPECT_EQ(7, bordered->GetHeight());
    EXPECT_EQ(255, grey_at(*bordered, 1, 1));
    EXPECT_EQ(10, grey_at(*bordered, 2, 2));
    EXPECT_EQ(10, grey_at(*bordered, 5, 4));
    EXPECT_EQ(255, grey_at(*bordered, 6, 5));
    EXPECT_EQ(4, bordered->GetOptionInt(wxIMAGE_OPTION_COMPRESSION));

    // The margins are (10 - 4) / 2 = 3 and (9 - 3) / 2 = 3, so the image covers x 3 to 6 and y 3
    // to 5, and grey 94 surrounds it. The false leaves out the mono options that the border call
    // above asked for.
    std::unique_ptr<wxImage> page(image_wx_center_on_grey(dark, 10, 9, false));
    ASSERT_TRUE(image_wx_is_ok(page.get()));
    EXPECT_EQ(10, page->GetWidth());
    EXPECT_EQ(94, grey_at(*page, 2, 3));
    EXPECT_EQ(10, grey_at(*page, 3, 3));
    EXPECT_EQ(10, grey_at(*page, 6, 5));
    EXPECT_EQ(94, grey_at(*page, 7, 5));
    EXPECT_EQ(94, grey_at(*page, 6, 6));
    EXPECT_FALSE(page->HasOption(wxIMAGE_OPTION_COMPRESSION));

    // Larger than the page: cut, centred.
    std::unique_ptr<wxImage> cut(image_wx_center_on_grey(filled(6, 6, 10), 2, 2, false));
    ASSERT_TRUE(image_wx_is_ok(cut.get()));
    EXPECT_EQ(10, grey_at(*cut, 0, 0));
    EXPECT_EQ(nullptr, image_wx_add_border(wxImage(), 2, false));
    EXPECT_EQ(nullptr, image_wx_center_on_grey(dark, 0, 5, false));
}

TEST(ImageWx, StrokeClosingNeedsSixOrFiveBlackNeighboursByMode)
{
    // 5 x 5 white with a grey frame; the centre pixel (2, 2) gets n black
    // neighbours among the eight, taken in this order.
    const int order[8][2] = {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}};
    // The counts lie on both sides of the two limits: five black neighbours fill the centre in
    // mode 2 but not in mode 1, and six fill it in both.
    for (int mode : {1, 2})
    for (int n : {4, 5, 6, 8}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << n << " black");
        wxImage image = filled(5, 5, 255);
        for (int i = 0; i < 5; ++i) {
            image.SetRGB(i, 0, 200, 1, 2);
            image.SetRGB(0, i, 200, 1, 2);
            image.SetRGB(4, i, 200, 1, 2);
            image.SetRGB(i, 4, 200, 1, 2);
        }
        for (int i = 0; i < n; ++i)
            image.SetRGB(order[i][0], order[i][1], 0, 50, 50);
        std::unique_ptr<wxImage> closed(image_wx_close_strokes(image, true, mode));
        ASSERT_TRUE(image_wx_is_ok(closed.get()));
        EXPECT_EQ(n >= (mode == 1 ? 6 : 5) ? 0 : 255, grey_at(*closed, 2, 2));
        EXPECT_EQ(200, grey_at(*closed, 0, 2)) << "an edge pixel keeps its first channel";
        EXPECT_EQ(0, grey_at(*closed, 1, 1)) << "black stays black";
        EXPECT_EQ(4, closed->GetOptionInt(wxIMAGE_OPTION_COMPRESSION));
    }
    // Modes other than 1 and 2 are not all accepted: 3 gives null.
    EXPECT_EQ(nullptr, image_wx_close_strokes(filled(5, 5, 255), false, 3));
}

TEST(ImageWx, RotationTurnsByQuarterTurns)
{
    // 3 x 2 with a marked pixel at (0, 0) (red) and (2, 1) (green).
    struct Case {
        // Rotation counts clockwise quarter turns. One turn moves (x, y) to (height - 1 - y, x),
        // so red goes from (0, 0) to (1, 0) in the 2 x 3 result; three turns put it at (0, 2). The
        // value 7 leaves the image as it was.
        int rotation, width, height;
        int red_x, red_y;
    } cases[] = {
        {0, 3, 2, 0, 0}, {1, 2, 3, 1, 0}, {2, 3, 2, 2, 1}, {3, 2, 3, 0, 2}, {7, 3, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        wxImage image = filled(3, 2, 255);
        image.SetRGB(0, 0, 255, 0, 0);
        image_wx_rotate(image, c.rotation);
        ASSERT_EQ(c.width, image.GetWidth());
        ASSERT_EQ(c.height, image.GetHeight());
        // White also has red 255, so it is the zero green that identifies the marked pixel.
        EXPECT_EQ(0, image.GetGreen(c.red_x, c.red_y));
        EXPECT_EQ(255, image.GetRed(c.red_x, c.red_y));
    }
}

TEST(ImageWx, TurnedImagesKeepTheirResolutionAndGroup4Options)
{
    // The toolkit's own turns drop every option.
    for (int rotation : {1, 2, 3}) {
        SCOPED_TRACE(rotation);
        wxImage image = filled(3, 2, 255);
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONX, 300);
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONY, 200);
        image.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, 1);
        image_wx_set_mono_options(image);
        image_wx_rotate(image, rotation);
        // A quarter turn swaps the axes, so 300 by 200 must become 200 by 300; a half turn leaves
        // them in place.
        const bool quarter = rotation != 2;
        EXPECT_EQ(quarter ? 200 : 300, image.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONX));
        EXPECT_EQ(quarter ? 300 : 200, image.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONY));
        EXPECT_EQ(1, image.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONUNIT));
        EXPECT_EQ(4, image.GetOptionInt(wxIMAGE_OPTION_COMPRESSION));
        EXPECT_EQ(1, image.GetOptionInt(wxIMAGE_OPTION_BITSPERSAMPLE));
        EXPECT_EQ(1, image.GetOptionInt(wxIMAGE_OPTION_SAMPLESPERPIXEL));
    }
    wxImage sheet = filled(4, 4, 255);
    // Only the single resolution is set, without x or y, and it too has to survive the turn.
    sheet.SetOption(wxIMAGE_OPTION_RESOLUTION, 300);
    image_wx_rotate(sheet, 2);
    EXPECT_EQ(300, image_wx_dpi(sheet));
}

TEST(ImageWx, BevelDrawsTheFrameAndKeepsTheInterior)
{
    wxImage image = filled(6, 6, 50);
    image_wx_bevel(&image);
    // One character per pixel: 0 is black, L the light edge (175), D the dark edge (120) and a dot
    // the untouched 50. The light edge owns the top right corner of the bevel, the dark edge the
    // bottom left.
    const char* expected[6] = {"000000", "0LLLL0", "0L..D0", "0L..D0", "0DDDD0", "000000"};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            char c = expected[y][x];
            int want = c == '0' ? 0 : c == 'L' ? 175 : c == 'D' ? 120 : 50;
            EXPECT_EQ(want, grey_at(image, x, y)) << x << "," << y;
        }
    // A null image is accepted and ignored.
    image_wx_bevel(nullptr);
    EXPECT_FALSE(image_wx_is_ok(nullptr));
    wxImage invalid;
    EXPECT_FALSE(image_wx_is_ok(&invalid));
}

TEST(ImageWx, DitheringLeavesBlackAndWhiteWithGroup4Options)
{
    wxImage image = filled(40, 40, 128);
    image.SetRGB(wxRect(0, 0, 40, 10), 250, 250, 250);
    image_wx_to_mono_g4(image);
    int black = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            int v = grey_at(image, x, y);
            EXPECT_TRUE(v == 0 || v == 255);
            // Only the mid-grey part is counted: 30 rows of 40 are 1200 pixels, so about 600
            // should be black. The light band at the top is checked just for being pure black or
            // white.
            black += v == 0 && y >= 10;
        }
    EXPECT_NEAR(600, black, 60) << "mid grey dithers to about half black";
    EXPECT_EQ(4, image.GetOptionInt(wxIMAGE_OPTION_COMPRESSION));
    EXPECT_EQ(1, image.GetOptionInt(wxIMAGE_OPTION_BITSPERSAMPLE));
}
