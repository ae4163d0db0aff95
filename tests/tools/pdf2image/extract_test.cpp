// The extract and extract_all commands: image files of the expected kind,
// pixel size and resolution, as tiffinfo and identify read them, under the
// names the program looks for.
#include "tests/support/test_env.h"
#include "tests/tools/pdf2image/converter_run.h"
#include "tests/tools/pdf2image/sample_pdf.h"

#include "imaging/jpeg_codec.h"

#include <gtest/gtest.h>
#include <string>
#include <tiffio.h>
#include <vector>

namespace {
// Page 1 a 24 x 36 inch drawing, page 2 a turned letter page, page 3 a
// letter page in colour.
std::string three_page_pdf(const std::string& dir)
{
    std::vector<sample_page> pages(3);
    pages[0].width_pt = 24 * 72;
    pages[0].height_pt = 36 * 72;
    pages[0].content = sample_drawing(pages[0].width_pt, pages[0].height_pt, 60, 1);
    pages[1].rotate = 90;
    pages[1].content = sample_text(72, 700, 14, "TURNED PAGE");
    pages[2].content = sample_box(72, 72, 200, 100, "0 0.6 0 rg") + sample_text(72, 500, 14, "GREEN");
    std::string path = dir + "/three.pdf";
    EXPECT_TRUE(sample_pdf_write(path, pages));
    return path;
}

// "width height dpi" of a TIFF as tiffinfo reports them, and its coding.
std::string tiff_facts(const std::string& path)
{
    std::string info = kd_test_run("tiffinfo '" + path + "' 2>&1");
    std::string facts;
    for (const char* key : {"Image Width: ", "Resolution: ", "Compression Scheme: ",
                            "Bits/Sample: "}) {
        size_t at = info.find(key);
        if (at == std::string::npos)
            return "no " + std::string(key) + " in " + info;
        facts += info.substr(at, info.find('\n', at) - at) + "\n";
    }
    return facts;
}

// The pixels of a one-bit image, black set, rows packed to whole bytes:
// from a TIFF read with libtiff, or from a binary PBM.
std::string tiff_bits(const std::string& path)
{
    std::string bits;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return bits;
    uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    std::string line((size_t)TIFFScanlineSize(tiff), 0);
    for (uint32_t y = 0; y < height; ++y)
        if (TIFFReadScanline(tiff, &line[0], y, 0) >= 0)
            bits += line;
    TIFFClose(tiff);
    return bits;
}

std::string pbm_bits(const std::string& path)
{
    std::string file = kd_test_read_file(path);
    // "P4\n<width> <height>\n" then the rows.
    size_t end = file.find('\n', file.find('\n') + 1);
    return end == std::string::npos ? std::string() : file.substr(end + 1);
}

std::string jpeg_facts(const std::string& path)
{
    return kd_test_run("identify -format '%m %w %h %x %y %U' '" + path + "' 2>&1");
}
}  // namespace

TEST(ConverterExtract, WritesEachPageAtItsSizeAndResolution)
{
    std::string dir = kd_test_make_dir("extract");
    std::string pdf = three_page_pdf(dir);
    struct {
        const char* page;
        const char* resolution;
        const char* mode;
        const char* extension;
        std::string facts;
    } cases[] = {
        {"1", "-1", "1", ".tif",
         "Image Width: 4800 Image Length: 7200\nResolution: 200, 200 pixels/inch\n"
         "Compression Scheme: CCITT Group 4\nBits/Sample: 1\n"},
        {"1", "300", "1", ".tif",
         "Image Width: 7200 Image Length: 10800\nResolution: 300, 300 pixels/inch\n"
         "Compression Scheme: CCITT Group 4\nBits/Sample: 1\n"},
        {"2", "-1", "1", ".tif",
         "Image Width: 3300 Image Length: 2550\nResolution: 300, 300 pixels/inch\n"
         "Compression Scheme: CCITT Group 4\nBits/Sample: 1\n"},
        {"3", "150", "1", ".jpg", "JPEG 1275 1650 150 150 PixelsPerInch"},
        {"3", "150", "3", ".tif",
         "Image Width: 1275 Image Length: 1650\nResolution: 150, 150 pixels/inch\n"
         "Compression Scheme: CCITT Group 4\nBits/Sample: 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("page ") + c.page + " at " + c.resolution + " mode " + c.mode);
        std::string base = dir + "/pdf2image_tmp";
        // A stale file of the other kind must not survive beside the new one.
        std::string other = base + (std::string(c.extension) == ".tif" ? ".jpg" : ".tif");
        ASSERT_TRUE(kd_test_write_file(other, "stale"));
        converter_result run = run_converter({"extract", pdf, c.resolution, c.mode, c.page, base});
        ASSERT_EQ(0, run.exit_code) << run.error;
        std::string image = base + c.extension;
        ASSERT_TRUE(file_exists(image));
        EXPECT_FALSE(file_exists(other));
        if (std::string(c.extension) == ".tif") {
            EXPECT_EQ(c.facts, tiff_facts(image));
        } else {
            EXPECT_EQ(c.facts, jpeg_facts(image));
            // Inside the green box (points 72..272 x 72..172 from the bottom).
            int r = -1, g = -1, b = -1;
            std::string pixel =
                kd_test_run("identify -format '%[pixel:p{300,1400}]' '" + image + "'");
            EXPECT_EQ(3, std::sscanf(pixel.c_str(), "srgb(%d,%d,%d)", &r, &g, &b)) << pixel;
            EXPECT_TRUE(r < 40 && g > 130 && g < 175 && b < 40) << pixel;
        }
        unlink(image.c_str());
    }
}

// The program marks files it reads at once and deletes as scratch outputs;
// they are the very files of an ordinary run, only not flushed to disk.
TEST(ConverterExtract, ScratchOutputsAreTheSameFiles)
{
    std::string dir = kd_test_make_dir("extract_scratch");
    std::string pdf = three_page_pdf(dir);
    auto scratch = [] { setenv("PDF2IMAGE_SCRATCH_OUTPUT", "1", 1); };
    for (const char* page : {"2", "3"}) {
        SCOPED_TRACE(std::string("page ") + page);
        std::string synced = dir + "/synced_" + page, unsynced = dir + "/scratch_" + page;
        ASSERT_EQ(0, run_converter({"extract", pdf, "100", "1", page, synced}).exit_code);
        ASSERT_EQ(0, run_converter({"extract", pdf, "100", "1", page, unsynced}, nullptr, scratch)
                         .exit_code);
        const char* extension = std::string(page) == "2" ? ".tif" : ".jpg";
        std::string expected = kd_test_read_file(synced + extension);
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(expected == kd_test_read_file(unsynced + extension));
    }
    ASSERT_EQ(0, run_converter({"explore", pdf, "-1", "1", dir + "/layout_synced"}).exit_code);
    ASSERT_EQ(0, run_converter({"explore", pdf, "-1", "1", dir + "/layout_scratch"}, nullptr,
                               scratch).exit_code);
    EXPECT_EQ(kd_test_read_file(dir + "/layout_synced"), kd_test_read_file(dir + "/layout_scratch"));
    EXPECT_FALSE(kd_test_read_file(dir + "/layout_synced").empty());
}

TEST(ConverterExtract, AllPagesAreNumberedFromTheFirstOutputNumber)
{
    std::string dir = kd_test_make_dir("extract_all");
    std::string pdf = three_page_pdf(dir);
    struct {
        const char* first;
        std::vector<std::string> names;
    } cases[] = {
        {"5", {"sheet_0005.tif", "sheet_0006.tif", "sheet_0007.jpg"}},
        {"9999", {"sheet_9999.tif", "sheet_10000.tif", "sheet_10001.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        std::string out = kd_test_make_dir("extract_all_out");
        converter_result run =
            run_converter({"extract_all", pdf, "100", "1", c.first, out + "/sheet"});
        ASSERT_EQ(0, run.exit_code) << run.error;
        EXPECT_EQ("3\n", kd_test_run("ls '" + out + "' | wc -l"));
        for (const std::string& name : c.names)
            EXPECT_TRUE(file_exists(out + "/" + name)) << name;
    }
    // The one numbered page of the page-by-page road: the name comes whole.
    std::string out = kd_test_make_dir("extract_numbered");
    converter_result run = run_converter({"extract", pdf, "100", "1", "2", out + "/sheet_0007"});
    ASSERT_EQ(0, run.exit_code) << run.error;
    EXPECT_EQ("sheet_0007.tif\n", kd_test_run("ls '" + out + "'"));
}

TEST(ConverterExtract, BlackAndWhitePagesMatchTheEnginesOwnRendering)
{
    // Widths that are and are not whole 32-pixel words.
    std::string dir = kd_test_make_dir("extract_same");
    std::string pdf = three_page_pdf(dir);
    for (const char* resolution : {"150", "97"}) {
        SCOPED_TRACE(resolution);
        std::string base = dir + "/ours";
        converter_result run = run_converter({"extract", pdf, resolution, "1", "2", base});
        ASSERT_EQ(0, run.exit_code) << run.error;
        int code = -1;
        kd_test_run(std::string("pdftoppm -mono -r ") + resolution + " -f 2 -l 2 -singlefile '" +
                        pdf + "' '" + dir + "/engine'",
                    &code);
        ASSERT_EQ(0, code);
        std::string ours = tiff_bits(base + ".tif"), engine = pbm_bits(dir + "/engine.pbm");
        ASSERT_FALSE(ours.empty());
        EXPECT_TRUE(ours == engine) << ours.size() << " bytes against " << engine.size();
    }
}

namespace {
// The pixels of a binary PPM ("P6\n<width> <height>\n255\n" then RGB rows).
std::string ppm_pixels(const std::string& path, int* width, int* height)
{
    std::string file = kd_test_read_file(path);
    int maximum = 0, read = 0;
    if (std::sscanf(file.c_str(), "P6 %d %d %d%n", width, height, &maximum, &read) != 3 ||
        maximum != 255)
        return std::string();
    return file.substr((size_t)read + 1);
}
}  // namespace

// The converter's JPEG of page 1 of `pdf` at `dpi` and the JPEG our writer
// makes of pdftoppm's rendering of the whole page, in `dir`.
void colour_page_and_whole_render(const std::string& dir, const std::string& pdf, int dpi)
{
    std::string resolution = std::to_string(dpi);
    converter_result run = run_converter({"extract", pdf, resolution, "1", "1", dir + "/ours"});
    ASSERT_EQ(0, run.exit_code) << run.error;
    int code = -1, width = 0, height = 0;
    kd_test_run("pdftoppm -r " + resolution + " -singlefile '" + pdf + "' '" + dir + "/engine'", &code);
    ASSERT_EQ(0, code);
    std::string pixels = ppm_pixels(dir + "/engine.ppm", &width, &height);
    ASSERT_EQ((size_t)width * height * 3, pixels.size());
    ASSERT_EQ(1, c_jpeg_write_file((dir + "/whole.jpg").c_str(), width, height, dpi,
                                   (const unsigned char*)pixels.data(), 24));
}

// A colour drawing of `width_in` x `height_in` inches whose lines, boxes
// and texts are spread over the whole page.
std::string colour_drawing(const std::string& dir, double width_in, double height_in)
{
    std::vector<sample_page> pages(1);
    pages[0].width_pt = width_in * 72;
    pages[0].height_pt = height_in * 72;
    pages[0].content = "0.8 0 0 RG\n" + sample_drawing(pages[0].width_pt, pages[0].height_pt, 40, 3);
    for (int k = 0; k < 12; k++)
        pages[0].content += sample_box(30 + pages[0].width_pt / 14 * k, 20 + pages[0].height_pt / 13 * k, 40, 90,
                                       "0 0.45 0.8 rg") +
                            sample_text(30 + pages[0].width_pt / 14 * k, 60 + pages[0].height_pt / 13 * k, 20,
                                        "BAND EDGE");
    std::string pdf = dir + "/colour.pdf";
    EXPECT_TRUE(sample_pdf_write(pdf, pages));
    return pdf;
}

TEST(ConverterExtract, AColourPageOfOneBandIsTheJpegOfTheWholePage)
{
    std::string dir = kd_test_make_dir("extract_whole");
    colour_page_and_whole_render(dir, colour_drawing(dir, 11, 17), 150);
    std::string ours = kd_test_read_file(dir + "/ours.jpg"), whole = kd_test_read_file(dir + "/whole.jpg");
    ASSERT_FALSE(ours.empty());
    EXPECT_TRUE(ours == whole) << ours.size() << " bytes against " << whole.size();
}

TEST(ConverterExtract, AColourPageWrittenInBandsShowsTheWholePage)
{
    // 24 x 36 inches at 150 dpi is 58 MB of pixels, two bands: a band out
    // of place or a row lost shows as whole rows of wrong pixels, while
    // the rounding of a band's own offset moves an antialiased edge pixel
    // by a few levels at most.
    std::string dir = kd_test_make_dir("extract_bands");
    colour_page_and_whole_render(dir, colour_drawing(dir, 24, 36), 150);
    EXPECT_EQ("JPEG 3600 5400 150 150 PixelsPerInch", jpeg_facts(dir + "/ours.jpg"));
    std::string differing = kd_test_run("compare -metric AE -fuzz 6% '" + dir + "/ours.jpg' '" + dir +
                                        "/whole.jpg' null: 2>&1");
    EXPECT_EQ("0", differing);
}
