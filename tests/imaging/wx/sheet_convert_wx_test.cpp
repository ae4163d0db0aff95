/*
 * Converts sheet files of several kinds and checks that the stored format follows the content of
 * the page, the mode and the force-mono flag, not the extension the caller asked for. The helpers
 * write source files into one shared directory, and convert() runs the conversion and hands back
 * the path as the converter left it. Results are then judged from the files themselves, partly
 * with outside command-line tools. The later tests cover loading without storing, failed
 * conversions that must leave an old sheet alone, and turning KDI sheets into JPEG.
 */
#include "imaging/wx/sheet_convert_wx.h"

#include "imaging/color_regions.h"
#include "imaging/image_kind.h"
#include "imaging/jpeg_codec.h"
#include "imaging/tiff_image.h"
#include "tests/imaging/sheet_test_images.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <wx/image.h>

namespace {
// All tests here share this directory, made on the first call, so each target needs its own name
// unless a test means to overwrite it.
std::string sheet_convert_wx_fixture_dir()
{
    static std::string dir = kd_test_make_dir("sheet_convert");
    return dir;
}

std::string sheet_convert_wx_data_folder()
{
    // The converter gets its data folder with the trailing slash already in place.
    return sheet_convert_wx_fixture_dir() + "/";
}

std::string write_jpeg(const char* name, const test_raster& page, int dpi = 200)
{
    std::string path = sheet_convert_wx_fixture_dir() + "/" + name;
    EXPECT_EQ(1, c_jpeg_write_file(path.c_str(), page.width, page.height, dpi, page.rgb.data(), 24));
    return path;
}

// A photograph: colour everywhere.
test_raster photo(int width, int height)
{
    test_raster page(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            page.set(x, y, (uint8_t)(x * 255 / width), (uint8_t)(y * 255 / height), 60);
    return page;
}

// A drawing with one small coloured stamp.
test_raster marked_drawing()
{
    test_raster page = test_line_drawing(600, 400);
    page.fill(420, 300, 40, 30, 210, 20, 20);
    return page;
}

// The path is the one after the call, whose extension may differ from the requested one.
struct converted {
    bool ok;
    std::string path;
};

converted convert(int mode, int kind, const std::string& source, const char* target_name,
                  bool force_mono = false)
{
    // The buffer is both input and output: it goes in with the requested path and comes back with
    // the path written, hence its size is passed along.
    char target[1024];
    std::snprintf(target, sizeof target, "%s/%s", sheet_convert_wx_fixture_dir().c_str(), target_name);
    bool ok = image_convert_sheet_file(mode, kind, source.c_str(), sheet_convert_wx_data_folder().c_str(), target,
                                       sizeof target, force_mono, 400);
    return {ok, target};
}

std::string tiffinfo(const std::string& path)
{
    return kd_test_run("tiffinfo '" + path + "' 2>&1");
}
}  // namespace

TEST(SheetConvert, JpegSourcesAreStoredByContent)
{
    std::string drawing = write_jpeg("drawing.jpg", test_line_drawing(600, 400));
    std::string picture = write_jpeg("photo.jpg", photo(300, 200));
    std::string marked = write_jpeg("marked.jpg", marked_drawing());
    // Requested extensions are often wrong on purpose. A plain drawing asked for as d1.png ends as
    // d1.tif, while the stamped drawing becomes KDI in mode 2 but stays JPEG in mode 1. A
    // photograph is JPEG in both modes, unless mono is forced.
    struct Case {
        const char* name;
        int mode;
        const std::string* source;
        bool force_mono;
        const char* target;
        const char* written;  // file name written
        int kind;             // image_type_of_file of it
    } cases[] = {
        {"black and white drawing", 1, &drawing, false, "d1.png", "d1.tif", IMAGE_KIND_TIFF},
        {"photograph", 1, &picture, false, "p1.jpg", "p1.jpg", IMAGE_KIND_JPEG},
        {"photograph in mode 2", 2, &picture, false, "p2.kdi", "p2.jpg", IMAGE_KIND_JPEG},
        {"coloured marks in mode 2", 2, &marked, false, "m2.tif", "m2.kdi", IMAGE_KIND_KDI},
        {"coloured marks in mode 1", 1, &marked, false, "m1.jpg", "m1.jpg", IMAGE_KIND_JPEG},
        {"photograph forced mono", 1, &picture, true, "f1.jpg", "f1.tif", IMAGE_KIND_TIFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        converted out = convert(c.mode, SHEET_SOURCE_JPEG, *c.source, c.target, c.force_mono);
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(sheet_convert_wx_fixture_dir() + "/" + c.written, out.path);
        EXPECT_EQ(c.kind, image_type_of_file(out.path.c_str()));
        if (c.kind == IMAGE_KIND_TIFF) {
            std::string info = tiffinfo(out.path);
            EXPECT_NE(std::string::npos, info.find("CCITT Group 4")) << info;
            EXPECT_NE(std::string::npos, info.find("Bits/Sample: 1")) << info;
            // The 200 is the default density of write_jpeg, carried from the JPEG into the TIFF.
            EXPECT_NE(std::string::npos, info.find("Resolution: 200, 200 pixels/inch")) << info;
        }
        if (c.kind == IMAGE_KIND_JPEG) {
            // A second opinion from ImageMagick, independent of the project's own file type check.
            EXPECT_EQ("JPEG", kd_test_run("identify -format '%m' '" + out.path + "'"));
        }
    }
}

TEST(SheetConvert, OtherSourcesGoThroughTheImageLayer)
{
    // A black-and-white TIFF whose destination says png is stored as tif.
    test_raster drawing = test_line_drawing(300, 200);
    std::string source = sheet_convert_wx_fixture_dir() + "/scan.tif";
    ASSERT_TRUE(c_tiff_write_g4(source.c_str(), nullptr, 300, 200, 300, 24, 0, drawing.rgb.data()));
    converted out = convert(1, IMAGE_KIND_TIFF, source, "scan_out.png");
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(sheet_convert_wx_fixture_dir() + "/scan_out.tif", out.path);
    EXPECT_NE(std::string::npos, tiffinfo(out.path).find("CCITT Group 4"));

    wxString destination = wxString::FromUTF8((sheet_convert_wx_fixture_dir() + "/loaded.png").c_str());
    int kind = -1;
    // Loading alone already decides the output: it corrects the extension in destination and
    // reports the format in kind. In this mode 1 call the regions argument may be null.
    std::unique_ptr<wxImage> image(image_load_wx_file(1, IMAGE_KIND_TIFF, nullptr, source.c_str(),
                                                      sheet_convert_wx_data_folder().c_str(), &destination, &kind, 400));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(SHEET_OUTPUT_TIFF, kind);
    EXPECT_TRUE(destination.EndsWith("/loaded.tif"));
    EXPECT_EQ(300, image->GetWidth());
    EXPECT_EQ(4, image->GetOptionInt(wxIMAGE_OPTION_COMPRESSION));
    EXPECT_EQ(300, image->GetOptionInt(wxIMAGE_OPTION_RESOLUTION));

    // The colour marks of a PNG in mode 2 call for KDI.
    test_raster marked = marked_drawing();
    // The final true marks the pixels as static data, so wxImage neither copies nor frees them;
    // marked must outlive png.
    wxImage png(marked.width, marked.height, marked.rgb.data(), true);
    std::string png_path = sheet_convert_wx_fixture_dir() + "/marked.png";
    ASSERT_TRUE(png.SaveFile(wxString::FromUTF8(png_path.c_str()), wxBITMAP_TYPE_PNG));
    color_region_set regions = {};
    // A bare file name without a folder works too, and only its extension is changed.
    destination = "out.jpg";
    std::unique_ptr<wxImage> coloured(image_load_wx_file(2, IMAGE_KIND_PNG, &regions, png_path.c_str(),
                                                         sheet_convert_wx_data_folder().c_str(), &destination, &kind, 400));
    ASSERT_NE(nullptr, coloured);
    EXPECT_EQ(SHEET_OUTPUT_KDI, kind);
    EXPECT_EQ("out.kdi", destination);
    // The regions come back through the caller's structure, which was zeroed before the call.
    EXPECT_TRUE(regions.regions_valid);
}

TEST(SheetConvert, RefusesWhatCannotBeLoadedAndReplacesWhole)
{
    std::string target_path = sheet_convert_wx_fixture_dir() + "/kept.jpg";
    ASSERT_TRUE(kd_test_write_file(target_path, "old sheet"));
    std::string broken = sheet_convert_wx_fixture_dir() + "/broken.jpg";
    // The file begins with a JPEG signature, so the leading bytes look right and only decoding can
    // fail.
    ASSERT_TRUE(kd_test_write_file(broken, "\xFF\xD8\xFF\xE0 not really a jpeg"));
    converted out = convert(1, SHEET_SOURCE_JPEG, broken, "kept.jpg");
    EXPECT_FALSE(out.ok);
    // A failed conversion must leave the earlier sheet at the destination byte for byte.
    EXPECT_EQ("old sheet", kd_test_read_file(target_path));
    EXPECT_FALSE(convert(1, SHEET_SOURCE_JPEG, sheet_convert_wx_fixture_dir() + "/missing.jpg", "x.jpg").ok);
    char empty[8] = "";
    EXPECT_FALSE(image_convert_sheet_file(1, SHEET_SOURCE_JPEG, broken.c_str(), "", empty, 8, false, 400));
    EXPECT_EQ(nullptr, image_wx_load_path(broken.c_str()));
    EXPECT_EQ(nullptr, image_wx_load_path(nullptr));

    // An existing file is replaced by the new one, nothing left beside it.
    std::string picture = write_jpeg("photo2.jpg", photo(300, 200));
    out = convert(1, SHEET_SOURCE_JPEG, picture, "kept.jpg");
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(IMAGE_KIND_JPEG, image_type_of_file(target_path.c_str()));
    // The pattern needs at least one character after kept.jpg, so it matches leftovers but not the
    // sheet itself. Since grep exits with an error when it finds nothing, the true keeps the
    // command successful.
    EXPECT_EQ("", kd_test_run("ls '" + sheet_convert_wx_fixture_dir() + "' | grep 'kept.jpg.' || true"));
}

TEST(SheetConvert, KdiSheetsBecomePlainJpegsForArchives)
{
    std::string marked = write_jpeg("archive_source.jpg", marked_drawing(), 300);
    // Mode 2 together with the coloured stamp is what yields a KDI file; the checks below stop the
    // test if that did not happen.
    converted kdi = convert(2, SHEET_SOURCE_JPEG, marked, "archive.kdi");
    ASSERT_TRUE(kdi.ok);
    ASSERT_EQ(IMAGE_KIND_KDI, image_type_of_file(kdi.path.c_str()));
    std::string prefix = kd_test_make_dir("zad") + "/sheet_7_";
    // The old text in the buffer shows that the call really replaces it, here with the prefix
    // followed by zad.jpg.
    char out_path[1024] = "stale";
    ASSERT_TRUE(image_kdi_to_zad_jpeg(kdi.path.c_str(), prefix.c_str(), out_path));
    EXPECT_EQ(prefix + "zad.jpg", out_path);
    // Size and density have to come through both steps, from JPEG to KDI and back to JPEG.
    EXPECT_EQ("JPEG 600 400 300",
              kd_test_run("identify -units PixelsPerInch -format '%m %w %h %x' '" + std::string(out_path) + "'"));

    // Named like a KDI file, but it is not one.
    std::string fake = sheet_convert_wx_fixture_dir() + "/fake.kdi";
    // The bytes of a JPEG under a .kdi name: the refusal has to come from the content.
    ASSERT_TRUE(kd_test_write_file(fake, kd_test_read_file(marked)));
    std::string other = kd_test_make_dir("zad") + "/fake_";
    std::strcpy(out_path, "stale");
    EXPECT_FALSE(image_kdi_to_zad_jpeg(fake.c_str(), other.c_str(), out_path));
    // A refusal empties the buffer, so the caller does not pick up an old path, and no output file
    // may appear either.
    EXPECT_STREQ("", out_path);
    EXPECT_NE(0, access((other + "zad.jpg").c_str(), F_OK));
    EXPECT_FALSE(image_kdi_to_zad_jpeg(nullptr, other.c_str(), out_path));
    // A prefix of 1100 characters cannot fit the 1024-byte buffer, so the call has to fail
    // although the source is a valid KDI.
    EXPECT_FALSE(image_kdi_to_zad_jpeg(kdi.path.c_str(), std::string(1100, 'a').c_str(), out_path));
}
