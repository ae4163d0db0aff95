// The extract_text command (the words file, whose boxes must fall on the
// glyphs of the page rendered at the same resolution, turned pages
// included) and the split command (a one-page PDF that qpdf accepts).
#include "tests/support/test_env.h"
#include "tests/tools/pdf2image/converter_run.h"
#include "tests/tools/pdf2image/sample_pdf.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <tiffio.h>
#include <vector>

namespace {
// A one-bit image read with plain libtiff: true where a pixel is black.
struct bitmap {
    // The pixels are stored row by row from the top, width times height of them.
    int width = 0, height = 0;
    std::vector<bool> black;
    // There is no range check, so callers keep x and y inside the image. With a width of 1275, the
    // pixel at (3, 2) is element 2 * 1275 + 3 = 2553.
    bool at(int x, int y) const { return black[(size_t)y * width + x]; }
};

// Reads a one-bit image line by line into *image. False means that the file could not be opened or
// a line could not be read; in the second case the image already has its size and the rows read so
// far.
bool read_bitmap(const std::string& path, bitmap* image)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return false;
    uint32_t w = 0, h = 0;
    // libtiff leaves the variable alone when the tag is absent, so 0, which is
    // PHOTOMETRIC_MINISWHITE, acts as the default.
    uint16_t photometric = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    std::vector<unsigned char> line((size_t)TIFFScanlineSize(tiff));
    image->width = (int)w;
    image->height = (int)h;
    image->black.assign((size_t)w * h, false);
    for (uint32_t y = 0; y < h; ++y) {
        if (TIFFReadScanline(tiff, line.data(), y, 0) < 0) {
            TIFFClose(tiff);
            return false;
        }
        for (uint32_t x = 0; x < w; ++x) {
            // The leftmost pixel is the highest bit of its byte. Pixel 10 is in byte 1, shifted
            // down by 7 - 2 = 5.
            bool set = (line[x / 8] >> (7 - x % 8)) & 1;
            // With MINISWHITE a set bit is black; otherwise a clear bit is.
            image->black[(size_t)y * w + x] = photometric == PHOTOMETRIC_MINISWHITE ? set : !set;
        }
    }
    TIFFClose(tiff);
    return true;
}

// The value of a key of pdfinfo's report, without the padding.
std::string info_value(const std::string& info, const std::string& key)
{
    // The line end in front ties the key to the start of a line, so a key inside another line's
    // value does not match. An absent key comes back as a readable text that fails the comparison.
    size_t at = info.find("\n" + key + ":");
    if (at == std::string::npos)
        return "(no " + key + ")";
    // The 2 stands for the line end and the colon around the key; the search then skips the
    // padding.
    at = info.find_first_not_of(' ', at + key.size() + 2);
    return info.substr(at, info.find('\n', at) - at);
}

// The box of one character in pixels of the page at the requested resolution, with top counted
// downwards like the image rows.
struct char_box {
    char c;
    double left, top, width, height;
};

// The character lines of a words file; *shape gets the line kinds in order
// ("p1", "c", "s", "end"), characters written as themselves.
std::vector<char_box> read_words(const std::string& text, std::string* shape)
{
    // Only character lines give a box. The shape is appended to, so the caller passes an empty
    // string.
    std::vector<char_box> boxes;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        // A last line without a line end makes find return npos; start then moves to the end of
        // the text and the loop stops.
        start = end == std::string::npos ? text.size() : end + 1;
        EXPECT_LE(line.size(), 100u);
        // The length check makes both line[2] and the numbers from position 5 safe to read.
        if (line.size() > 5 && line[0] == 'c' && line[1] == ' ') {
            char_box box = {line[2], 0, 0, 0, 0};
            EXPECT_EQ(4, std::sscanf(line.c_str() + 5, "%lf,%lf,%lf,%lf", &box.left, &box.top,
                                     &box.width, &box.height))
                << line;
            boxes.push_back(box);
            *shape += line[2];
        } else {
            *shape += "[" + line + "]";
        }
    }
    return boxes;
}
}  // namespace

TEST(ConverterText, BoxesLieOnTheRenderedGlyphs)
{
    std::string dir = kd_test_make_dir("words");
    std::vector<sample_page> pages(2);
    pages[0].content = sample_text(72, 600, 40, "HELLO WORLD") + sample_text(72, 300, 24, "A-3");
    // The second page is stored as 11 x 17 inches and shown turned, so its boxes match only if the
    // rotation was applied to them.
    pages[1].rotate = 90;
    pages[1].width_pt = 11 * 72;
    pages[1].height_pt = 17 * 72;
    pages[1].content = sample_text(100, 900, 36, "TURNED 42");
    std::string pdf = dir + "/words.pdf";
    ASSERT_TRUE(sample_pdf_write(pdf, pages));

    std::string words = dir + "/pdf.txt";
    converter_result run = run_converter({"extract_text", pdf, "150", words});
    ASSERT_EQ(0, run.exit_code) << run.error;
    std::string text = kd_test_read_file(words);
    std::string shape;
    std::vector<char_box> boxes = read_words(text, &shape);
    // A separator follows every word, also the last one of a page, and the hyphen does not split
    // "A-3".
    EXPECT_EQ("[p1]HELLO[s]WORLD[s]A-3[s][p2]TURNED[s]42[s][end]", shape);

    // Each page rendered black and white at the same resolution: every
    // character's box holds ink, and the ink lies in the boxes.
    size_t next = 0;
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        std::string base = dir + "/page" + std::to_string(page);
        run = run_converter({"extract", pdf, "150", "3", std::to_string(page), base});
        ASSERT_EQ(0, run.exit_code) << run.error;
        bitmap image;
        ASSERT_TRUE(read_bitmap(base + ".tif", &image));
        // The characters counted from the shape above: 5 + 5 + 3 on page 1 and 6 + 2 on page 2.
        // Change these together with the sample texts.
        size_t count = page == 1 ? 13 : 8;
        std::vector<bool> covered(image.black.size(), false);
        // The second limit is needed because a wrong shape does not stop the test, and the list
        // may then be shorter.
        for (size_t k = next; k < next + count && k < boxes.size(); ++k) {
            const char_box& b = boxes[k];
            SCOPED_TRACE(std::string(1, b.c));
            int inked = 0;
            // The box grows outwards to whole pixels and by one more on each side; x1 and y1 are
            // exclusive. A left of 150.4 and a width of 20.3 give columns 149 to 171.
            int x0 = (int)std::floor(b.left) - 1, y0 = (int)std::floor(b.top) - 1;
            int x1 = (int)std::ceil(b.left + b.width) + 1, y1 = (int)std::ceil(b.top + b.height) + 1;
            // The loops below index the image directly, so a box beyond its edge has to end the
            // test first.
            ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= image.width && y1 <= image.height);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    inked += image.at(x, y);
                    covered[(size_t)y * image.width + x] = true;
                }
            EXPECT_GT(inked, 10);
        }
        next += count;
        size_t ink = 0, ink_in_boxes = 0;
        for (size_t i = 0; i < image.black.size(); ++i) {
            ink += image.black[i];
            ink_in_boxes += image.black[i] && covered[i];
        }
        // Glyphs may reach a pixel or two past the font's boxes.
        EXPECT_GT(ink, 1000u);
        // The product comes before the division to keep the precision: of 5050 black pixels, more
        // than 4999 must lie in boxes.
        EXPECT_GT(ink_in_boxes, ink * 99 / 100);
    }
}

// Blank pages give neither characters nor separators, but the page lines and the end line remain.
TEST(ConverterText, APageWithoutTextStillHasItsPageLine)
{
    std::string dir = kd_test_make_dir("words_empty");
    std::string pdf = dir + "/blank.pdf";
    ASSERT_TRUE(sample_pdf_write(pdf, {sample_page(), sample_page()}));
    std::string words = dir + "/pdf.txt";
    converter_result run = run_converter({"extract_text", pdf, "-1", words});
    ASSERT_EQ(0, run.exit_code) << run.error;
    EXPECT_EQ("p1\np2\nend\n", kd_test_read_file(words));
}

TEST(ConverterSplit, WritesOnePageThatQpdfAccepts)
{
    std::string dir = kd_test_make_dir("split");
    std::vector<sample_page> pages(3);
    pages[0].content = sample_text(72, 700, 12, "ONE");
    // Only the middle page has this size, rotation and word, so splitting off a neighbour would
    // fail the checks below.
    pages[1].width_pt = 24 * 72;
    pages[1].height_pt = 36 * 72;
    pages[1].rotate = 270;
    pages[1].content = sample_text(72, 700, 12, "TWO");
    pages[2].content = sample_text(72, 700, 12, "THREE");
    std::string pdf = dir + "/three.pdf";
    ASSERT_TRUE(sample_pdf_write(pdf, pages));

    std::string out = dir + "/sheet_0002.pdf";
    converter_result run = run_converter({"split", pdf, "2", "1", out});
    ASSERT_EQ(0, run.exit_code) << run.error;
    int code = -1;
    std::string check = kd_test_run("qpdf --check '" + out + "' 2>&1", &code);
    EXPECT_EQ(0, code) << check;
    std::string info = kd_test_run("pdfinfo '" + out + "' 2>&1");
    EXPECT_EQ("1", info_value(info, "Pages"));
    // pdfinfo gives the size before rotation: 24 * 72 = 1728 and 36 * 72 = 2592. The turn is kept
    // as a separate property of the page.
    EXPECT_EQ("1728 x 2592 pts", info_value(info, "Page size"));
    EXPECT_EQ("270", info_value(info, "Page rot"));
    EXPECT_EQ("TWO", kd_test_run("pdftotext -q '" + out + "' - | tr -d '\\n\\f '"));

    // Pages outside the document, and the fixed page count.
    struct {
        const char* page;
        const char* count;
    } refused[] = {{"0", "1"}, {"4", "1"}, {"-2", "1"}, {"2", "2"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.page);
        std::string none = dir + "/none.pdf";
        run = run_converter({"split", pdf, c.page, c.count, none});
        EXPECT_NE(0, run.exit_code);
        // All refused runs name the same output, so a file left by one of them would fail this
        // check.
        EXPECT_FALSE(file_exists(none));
    }
}
