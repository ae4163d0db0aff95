// The drawn icons: every manifest icon at its size and PNG colour type, read
// back by libpng and confirmed by ImageMagick's identify.
#include "XRC_resource/ui_manifest.h"
#include "tests/support/test_env.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <png.h>
#include <set>
#include <string>

namespace {

// Reads the header of each generated PNG with libpng and holds its size and colour type against
// the manifest's entry, then has ImageMagick's identify look at a few of the same files as a
// second opinion. The icons come from the build directory, so they must be generated before the
// test program runs.
const std::string icon_dir = std::string(KD_BUILD_DIR) + "/generated/XRC_resource/icons/";

// The defaults stand for a file that could not be read: a caller checks ok before it trusts the
// other fields.
struct png_header {
    bool ok = false;
    png_uint_32 width = 0, height = 0;
    int color_type = -1;
};

png_header read_header(const std::string& path)
{
    png_header h;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return h;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a non-zero value. That skips the reads and
    // leaves ok false, while the clean-up below runs on both paths.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_read_info(png, info);
        h.width = png_get_image_width(png, info);
        h.height = png_get_image_height(png, info);
        h.color_type = png_get_color_type(png, info);
        h.ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    return h;
}

} // namespace

TEST(UiIcons, EveryIconHasItsSizeAndColourType)
{
    // The count is written out, so adding or dropping an icon fails here until the number is
    // changed on purpose.
    ASSERT_EQ(118, ui_icon_count);
    std::set<std::string> names;
    for (int i = 0; i < ui_icon_count; i++) {
        const ui_icon_entry& icon = ui_icons[i];
        SCOPED_TRACE(icon.name);
        // insert reports false for a name already in the set, which makes a duplicate entry fail.
        EXPECT_TRUE(names.insert(icon.name).second);
        png_header h = read_header(icon_dir + icon.name + ".png");
        ASSERT_TRUE(h.ok);
        EXPECT_EQ((png_uint_32)icon.width, h.width);
        EXPECT_EQ((png_uint_32)icon.height, h.height);
        EXPECT_EQ(icon.color_type, h.color_type);
    }
    // Two types stated by hand, so a manifest and a drawing that are wrong in the same way still
    // fail.
    EXPECT_EQ(PNG_COLOR_TYPE_PALETTE, read_header(icon_dir + "icon_pdf.png").color_type);
    EXPECT_EQ(PNG_COLOR_TYPE_RGB, read_header(icon_dir + "daily_001.png").color_type);
}

TEST(UiIcons, IdentifyAgrees)
{
    if (!kd_test_have_program("identify"))
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    int code = -1;
    // The doubled backslash leaves \n for identify itself to expand, which puts each picture on a
    // line of its own.
    std::string out = kd_test_run("identify -format '%f %wx%h %[channels]\\n' '" + icon_dir + "close.png' '" +
                                      icon_dir + "pulldown.png' '" + icon_dir + "sheet_preview.png'",
                                  &code);
    EXPECT_EQ(0, code);
    EXPECT_NE(std::string::npos, out.find("close.png 80x80 srgba")) << out;
    EXPECT_NE(std::string::npos, out.find("pulldown.png 54x54 srgb")) << out;
    EXPECT_NE(std::string::npos, out.find("sheet_preview.png 400x300 srgba")) << out;
    out = kd_test_run("identify -verbose '" + icon_dir + "icon_pdf.png' | grep -i 'png:IHDR.color_type'", &code);
    EXPECT_NE(std::string::npos, out.find("3 (Indexed)")) << out;
}
