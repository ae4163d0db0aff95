/*
 * Drives the PDF writer through open, add page and close or abandon, then judges the result from
 * outside. Helpers build banded pixel pages and write small documents, and the tests compare exact
 * bytes, walk the cross-reference table, and run qpdf, pdfinfo, pdfimages and pdftoppm on the
 * output, so those tools must be installed. Many tests put their files in one shared folder and
 * are kept apart by file name alone. Two tests also read or change fields of the open writer: its
 * scratch folder, its file descriptor and its byte count.
 */
#include "imaging/pdf_writer.h"
#include "imaging/rle_rgb_image.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
std::string pdf_writer_fixture_dir()
{
    // A function-local static, so the folder is made on the first call and later calls in the same
    // process return the same path.
    static std::string dir = kd_test_make_dir("pdf");
    return dir;
}

// The folder is shared between tests, so a new test needs a file name that no other test uses.
std::string pdf_path(const char* name)
{
    return pdf_writer_fixture_dir() + "/" + name;
}

// A page of `bits` 8 or 24, white with a black horizontal band across the
// middle (rows height * 2 / 5 to height * 3 / 5).
std::vector<uint8_t> banded_page(int width, int height, int bits)
{
    const int step = bits / 8;
    std::vector<uint8_t> pixels((size_t)width * height * step, 255);
    // Integer division sets the band: a height of 100 blackens rows 40 to 59, a height of 16 rows
    // 6 to 8. The end row is exclusive.
    for (int y = height * 2 / 5; y < height * 3 / 5; ++y)
        std::memset(&pixels[(size_t)y * width * step], 0, (size_t)width * step);
    return pixels;
}

// Writes a PDF of one page per entry of `titles` (null: untitled) from the
// same pixels; returns close's result.
int write_pdf(const std::string& path, const std::vector<const char*>& titles, bool outlines,
              int width, int height, bool one_bit, int dpi = 300, int turns = 0)
{
    // The pixels are always 8-bit grey; `one_bit` alone decides whether they are stored as a
    // two-level or a grey page. EXPECT does not stop the helper, so a failed open goes on with a
    // null writer, for which adding a page and closing both return 0.
    std::vector<uint8_t> pixels = banded_page(width, height, 8);
    pdf_writer* writer = pdf_writer_open(path.c_str(), (uint32_t)titles.size(), "Kendavor", outlines);
    EXPECT_NE(nullptr, writer);
    for (const char* title : titles)
        EXPECT_EQ(1, pdf_writer_add_page(writer, pixels.data(), width, height, 8, one_bit, dpi,
                                         turns, title));
    return pdf_writer_close(writer);
}

void expect_qpdf_check(const std::string& path)
{
    int code = -1;
    // qpdf's error output is merged in because the message on failure prints `out`. Both the exit
    // code and the sentence must match. The path stands in single quotes and so must not contain
    // one.
    std::string out = kd_test_run("qpdf --check '" + path + "' 2>&1", &code);
    EXPECT_EQ(0, code) << out;
    EXPECT_NE(std::string::npos, out.find("No syntax or stream encoding errors")) << out;
}

// Every cross-reference entry points at "<n> 0 obj" in the file.
void expect_true_offsets(const std::string& text)
{
    // The leading newline keeps this search from matching inside "startxref". `xref` is therefore
    // the position of that newline, and the table itself begins one byte later, which is the
    // number that must follow "startxref".
    size_t xref = text.rfind("\nxref\n");
    ASSERT_NE(std::string::npos, xref);
    size_t startxref = text.rfind("startxref\n");
    ASSERT_EQ(xref + 1, std::stoull(text.substr(startxref + 10)));
    // `xref + 6` is the start of the subsection line, such as "0 9"; the entries begin after its
    // newline. `xref + 8` skips the "0 " to read the count, which includes entry 0, so a count of
    // 9 means objects 1 to 8 are checked.
    size_t line = text.find('\n', xref + 6) + 1;
    int count = std::stoi(text.substr(xref + 8));
    // Entries have a fixed width of 20 bytes, so stepping by 20 goes from one to the next without
    // searching for line ends.
    line += 20;  // the free entry
    for (int n = 1; n < count; ++n, line += 20) {
        // The first ten characters are the zero-padded decimal offset. `stoull` reads base 10 by
        // default, so the leading zeros do not turn it into octal.
        unsigned long long offset = std::stoull(text.substr(line, 10));
        std::string head = std::to_string(n) + " 0 obj\n";
        EXPECT_EQ(head, text.substr(offset, head.size())) << "object " << n;
    }
}

// `extra` goes before the path, for options such as a page range; without one, pdfinfo reports the
// size of the first page.
std::string pdfinfo(const std::string& path, const char* extra = "")
{
    return kd_test_run(std::string("pdfinfo ") + extra + " '" + path + "' 2>&1");
}

// Grey levels of a page rendered by pdftoppm at `dpi`, rows top first.
std::vector<uint8_t> render(const std::string& path, int dpi, int* width, int* height)
{
    std::string base = path + ".render";
    int code = -1;
    // With -singlefile, pdftoppm renders only the first page and writes `base` plus ".pgm", with
    // no page number in the name.
    kd_test_run("pdftoppm -gray -r " + std::to_string(dpi) + " -singlefile '" + path + "' '" +
                    base + "' 2>&1",
                &code);
    EXPECT_EQ(0, code);
    std::string pgm = kd_test_read_file(base + ".pgm");
    int max = 0, consumed = 0;
    *width = *height = 0;
    // `%n` stores how many characters were read but is not counted in the return value, hence 3
    // and not 4. On a mismatch the result is empty, so callers must assert the size before they
    // index the pixels.
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", width, height, &max, &consumed) != 3)
        return {};
    // The extra 1 skips the single whitespace byte that ends the header. Whitespace in the scan
    // format would not do, since it could also swallow first pixels whose values happen to be
    // whitespace characters.
    const uint8_t* data = (const uint8_t*)pgm.data() + consumed + 1;
    return std::vector<uint8_t>(data, data + (size_t)*width * *height);
}
}  // namespace

TEST(PdfWriter, OnePageHasTheFixedObjectOrder)
{
    std::string path = pdf_path("one.pdf");
    // 2550 x 3300 pixels at 300 dpi make 2550 * 72 / 300 = 612 by 3300 * 72 / 300 = 792 points,
    // the MediaBox expected below.
    ASSERT_EQ(1, write_pdf(path, {nullptr}, false, 2550, 3300, true));
    std::string text = kd_test_read_file(path);
    EXPECT_EQ(0u, text.find("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<\n/Type /Catalog\n/Pages 3 0 R\n>>\nendobj\n"
                            "2 0 obj\n<<\n\n/Producer (Kendavor) \n>>\nendobj\n"
                            "4 0 obj\n<<\n/Type /Page\n/Parent 3 0 R\n"
                            "/MediaBox [0.0000 0.0000 612.0000 792.0000]\n/Contents 5 0 R\n"));
    EXPECT_NE(std::string::npos,
              text.find("5 0 obj\n<<\n/Length 6 0 R\n >>\nstream\n"
                        "q  612.0000 0.0000 0.0000 792.0000 0.0000 0.0000 cm /Im1 Do Q\n\nendstream"));
    // The length of the content stream is an object of its own, written after the stream. Its 62
    // bytes run from "q" through the newline after "Q"; the second newline, before "endstream", is
    // not counted.
    EXPECT_NE(std::string::npos, text.find("6 0 obj\n62\nendobj\n"));
    EXPECT_NE(std::string::npos,
              text.find("7 0 obj\n<<\n/Length 8 0 R\n/Type /XObject\n/Subtype /Image\n/Name /Im1\n"
                        "/Width 2550\n/Height 3300\n/BitsPerComponent 1\n/ColorSpace /DeviceGray\n"
                        "/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 2550 /Rows 3300 "
                        "/BlackIs1 true >>\n >>\nstream\n"));
    // The page tree has number 3 but is written last, right before the table, so the numbers do
    // not follow file order. /Size 9 is the eight objects plus the free entry 0.
    EXPECT_NE(std::string::npos,
              text.find("3 0 obj\n<<\n/Type /Pages\n/Kids [ 4 0 R ]\n/Count 1\n>>\nendobj\nxref\n"));
    EXPECT_NE(std::string::npos, text.find("trailer\n<<\n/Size 9\n/Root 1 0 R\n/Info 2 0 R\n>>\nstartxref\n"));
    EXPECT_EQ("%%EOF\n", text.substr(text.size() - 6));
    expect_true_offsets(text);
    expect_qpdf_check(path);
    EXPECT_NE(std::string::npos, pdfinfo(path).find("Page size:       612 x 792 pts (letter)"));
    EXPECT_NE(std::string::npos, kd_test_run("pdfimages -list '" + path + "'").find("ccitt"));
}

TEST(PdfWriter, PageSizeFollowsResolutionAndTurn)
{
    // A resolution of 0 must give the same page as 300 dpi, and 150 dpi doubles both sides. Odd
    // turns swap the page sides. In the matrix for turn 1 the image's top left corner (0, 1) lands
    // at (792, 612), the top right of the page, so turns run clockwise; the last two numbers shift
    // the turned image back onto the page.
    struct Case {
        const char* name;
        int dpi, turns;
        const char* size;    // pdfinfo's page size
        const char* matrix;  // the content stream's image matrix
    } cases[] = {
        {"dpi0.pdf", 0, 0, "612 x 792 pts", "612.0000 0.0000 0.0000 792.0000 0.0000 0.0000"},
        {"dpi150.pdf", 150, 0, "1224 x 1584 pts", "1224.0000 0.0000 0.0000 1584.0000 0.0000 0.0000"},
        {"turn1.pdf", 300, 1, "792 x 612 pts", "0.0000 -612.0000 792.0000 0.0000 0.0000 612.0000"},
        {"turn2.pdf", 300, 2, "612 x 792 pts", "-612.0000 0.0000 0.0000 -792.0000 612.0000 792.0000"},
        {"turn3.pdf", 300, 3, "792 x 612 pts", "0.0000 612.0000 -792.0000 0.0000 792.0000 0.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = pdf_path(c.name);
        ASSERT_EQ(1, write_pdf(path, {nullptr}, false, 2550, 3300, true, c.dpi, c.turns));
        // Only the start of the line is compared, so a paper name that pdfinfo may add after the
        // size does not matter.
        EXPECT_NE(std::string::npos, pdfinfo(path).find(std::string("Page size:       ") + c.size));
        EXPECT_NE(std::string::npos, kd_test_read_file(path).find(std::string("q  ") + c.matrix + " cm"));
        expect_qpdf_check(path);
    }
}

TEST(PdfWriter, MonoPageRendersBlackAsBlack)
{
    // 8-bit page: white with a black band; 127 counts as dark, 128 as light.
    const int width = 200, height = 100;
    std::vector<uint8_t> grey = banded_page(width, height, 8);
    // The top ten rows sit on the threshold: the left half is just dark, the right half just
    // light. The band begins at row 40, so the two areas do not touch.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < width; ++x)
            grey[(size_t)y * width + x] = x < width / 2 ? 127 : 128;
    std::vector<uint8_t> rgb = banded_page(width, height, 24);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < width; ++x) {
            // Only the third byte differs between the halves. A sum of 382 averages 127.33, which
            // a truncating division would turn into 127 and so into black; the right half
            // therefore shows whether the comparison keeps the remainder.
            uint8_t* p = &rgb[((size_t)y * width + x) * 3];
            p[0] = 127;
            p[1] = 127;
            p[2] = x < width / 2 ? 127 : 128;  // sums 381 and 382
        }
    struct Case {
        const char* name;
        const std::vector<uint8_t>* pixels;
        int bits;
    } cases[] = {{"mono8.pdf", &grey, 8}, {"mono24.pdf", &rgb, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = pdf_path(c.name);
        pdf_writer* writer = pdf_writer_open(path.c_str(), 1, "", false);
        ASSERT_NE(nullptr, writer);
        // 72 dpi makes one pixel one point, so rendering at 72 dpi gives back 200 x 100 pixels and
        // the sample positions below are plain image coordinates.
        ASSERT_EQ(1, pdf_writer_add_page(writer, c.pixels->data(), width, height, c.bits, true, 72,
                                         0, nullptr));
        ASSERT_EQ(1, pdf_writer_close(writer));
        expect_qpdf_check(path);
        int w = 0, h = 0;
        std::vector<uint8_t> page = render(path, 72, &w, &h);
        ASSERT_EQ(width, w);
        ASSERT_EQ(height, h);
        // The samples lie well inside their areas, and the limits 64 and 192 leave room for
        // smoothing by the renderer.
        EXPECT_LT(page[(size_t)50 * w + 100], 64) << "the band is dark";
        EXPECT_GT(page[(size_t)20 * w + 100], 192) << "the paper is light";
        EXPECT_LT(page[(size_t)5 * w + 20], 64) << "below the threshold is dark";
        EXPECT_GT(page[(size_t)5 * w + 180], 192) << "at the threshold is light";
    }
}

TEST(PdfWriter, ColourPagesAreJpegStreams)
{
    const int width = 120, height = 90;
    std::vector<uint8_t> rgb((size_t)width * height * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 200;
        rgb[i + 1] = 30;
        rgb[i + 2] = 40;
    }
    std::vector<uint8_t> grey = banded_page(width, height, 8);
    rle_rgb_image* image = rle_rgb_image_from_raw(rgb.data(), width, height, 24, 150);
    ASSERT_NE(nullptr, image);

    std::string path = pdf_path("colour.pdf");
    pdf_writer* writer = pdf_writer_open(path.c_str(), 3, "", false);
    ASSERT_NE(nullptr, writer);
    // Three ways into a JPEG page: 24-bit pixels, 8-bit grey pixels with `one_bit` off, and a
    // run-length image that brings its own resolution of 150 dpi.
    EXPECT_EQ(1, pdf_writer_add_page(writer, rgb.data(), width, height, 24, false, 72, 0, nullptr));
    EXPECT_EQ(1, pdf_writer_add_page(writer, grey.data(), width, height, 8, false, 72, 0, nullptr));
    EXPECT_EQ(1, pdf_writer_add_rle_page(writer, image, 1, nullptr));
    ASSERT_EQ(1, pdf_writer_close(writer));
    // Two steps in this order: `rle_rgb_image_free` is handed the pointer and must run before
    // `std::free` gives back the block it points to.
    rle_rgb_image_free(image);
    std::free(image);

    expect_qpdf_check(path);
    expect_true_offsets(kd_test_read_file(path));
    std::string list = kd_test_run("pdfimages -list '" + path + "'");
    size_t jpegs = 0;
    for (size_t at = list.find(" jpeg "); at != std::string::npos; at = list.find(" jpeg ", at + 1))
        ++jpegs;
    EXPECT_EQ(3u, jpegs) << list;
    // The run image page: 150 dpi, turned a quarter: 43.2 x 57.6 becomes 43.2 wide.
    EXPECT_NE(std::string::npos, pdfinfo(path, "-f 3 -l 3").find("Page    3 size:  43.2 x 57.6 pts"));
    int w = 0, h = 0;
    std::vector<uint8_t> page = render(path, 72, &w, &h);  // first page
    ASSERT_EQ(width, w);
    // The expected grey is 59.8 + 17.6 + 4.6 = 82. With red and blue swapped it would be about 52,
    // far outside the tolerance of 8, so this also pins the channel order while allowing for JPEG
    // loss.
    EXPECT_NEAR(page[(size_t)45 * w + 60], 0.299 * 200 + 0.587 * 30 + 0.114 * 40, 8);
}

TEST(PdfWriter, NinePagesBreakTheKidsLineAfterEight)
{
    std::string path = pdf_path("nine.pdf");
    ASSERT_EQ(1, write_pdf(path, std::vector<const char*>(9, nullptr), false, 16, 16, true));
    std::string text = kd_test_read_file(path);
    // A page takes five objects, so page n starts at 4 + 5 * (n - 1): page 9 is object 44, and its
    // image, three further on, is 47. The newline comes after the eighth reference and its space.
    EXPECT_NE(std::string::npos,
              text.find("/Kids [ 4 0 R 9 0 R 14 0 R 19 0 R 24 0 R 29 0 R 34 0 R 39 0 R \n44 0 R ]\n/Count 9\n"));
    EXPECT_NE(std::string::npos, text.find("/Im9 47 0 R"));
    expect_qpdf_check(path);
    EXPECT_NE(std::string::npos, pdfinfo(path).find("Pages:           9"));
}

TEST(PdfWriter, LiteralStringsEscapeDelimitersAndOtherBytes)
{
    // Parentheses and backslashes get a backslash; a control byte, 0x7F and a byte above it become
    // three octal digits, as 0xE9 becomes \351. "~", the last printable character, stays as it is.
    // The trailing space is part of the output and of the returned count.
    struct Case {
        const char* text;
        const char* literal;
    } cases[] = {
        {"a(b)c\\", "(a\\(b\\)c\\\\) "},
        {"caf\xE9", "(caf\\351) "},
        {"one\ntwo", "(one\\012two) "},
        {"", "() "},
        {"~ \x7F", "(~ \\177) "},
    };
    std::string path = pdf_path("strings.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        // One file serves all cases, so it has to be truncated: "() " written over a longer
        // literal would otherwise leave the old tail behind.
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(std::strlen(c.literal), pdf_write_string(c.text, fd));
        close(fd);
        EXPECT_EQ(c.literal, kd_test_read_file(path));
    }
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(16u, pdf_write_length_ref(123, fd));
    close(fd);
    EXPECT_EQ("/Length 123 0 R\n", kd_test_read_file(path));
}

TEST(PdfWriter, OutlineHasOneEntryPerTitledPage)
{
    std::string path = pdf_path("outline1.pdf");
    ASSERT_EQ(1, write_pdf(path, {"A-101 Floor plan"}, true, 16, 16, true));
    std::string text = kd_test_read_file(path);
    // With outlines on, object 2 is the outline root and the first page moves from 4 to 5. That
    // page's five objects end at 9, which leaves 10 for its outline entry.
    EXPECT_NE(std::string::npos, text.find("/Outlines 2 0 R\n"));
    EXPECT_NE(std::string::npos,
              text.find("10 0 obj\n<<\n/Title (A-101 Floor plan) \n/Parent 2 0 R\n/Dest [5 0 R /Fit]\n>>\n"));
    EXPECT_NE(std::string::npos,
              text.find("2 0 obj\n<<\n/Type /Outlines\n/Count 1\n/First 10 0 R\n/Last 10 0 R\n>>\n"));
    // A single entry has no neighbours, so it must carry neither link.
    EXPECT_EQ(std::string::npos, text.find("/Prev"));
    EXPECT_EQ(std::string::npos, text.find("/Next"));
    expect_true_offsets(text);
    expect_qpdf_check(path);

    path = pdf_path("outline3.pdf");
    // Null and empty titles both mean no entry. Pages 1 and 4 must be the targets, which shows
    // that entries keep the real page number and not their rank among the titled pages.
    ASSERT_EQ(1, write_pdf(path, {"First (north)", nullptr, "", "Last"}, true, 16, 16, false));
    expect_qpdf_check(path);
    std::string json = kd_test_run("qpdf --json --json-key=outlines '" + path + "'");
    size_t first = json.find("\"title\": \"First (north)\""), last = json.find("\"title\": \"Last\"");
    ASSERT_NE(std::string::npos, first) << json;
    ASSERT_NE(std::string::npos, last) << json;
    EXPECT_LT(first, last);
    EXPECT_NE(std::string::npos, json.find("\"destpageposfrom1\": 1"));
    EXPECT_NE(std::string::npos, json.find("\"destpageposfrom1\": 4"));
    EXPECT_EQ(std::string::npos, json.find("\"destpageposfrom1\": 2"));
    text = kd_test_read_file(path);
    EXPECT_NE(std::string::npos, text.find("/Count 2\n"));
}

TEST(PdfWriter, OutlineWithoutTitledPageIsWrittenEmpty)
{
    std::string path = pdf_path("outline0.pdf");
    ASSERT_EQ(1, write_pdf(path, {nullptr, ""}, true, 16, 16, true));
    std::string text = kd_test_read_file(path);
    // The outline object is still written under its number, but without /First and /Last, as there
    // is no entry to name.
    EXPECT_NE(std::string::npos, text.find("2 0 obj\n<<\n/Type /Outlines\n/Count 0\n>>\nendobj\n"));
    expect_true_offsets(text);
    expect_qpdf_check(path);
}

TEST(PdfWriter, WrongPageCountsAndBadPagesFailTheClose)
{
    const std::vector<uint8_t> pixels = banded_page(16, 16, 8);
    // A refused page must fail the close even when good pages came before it: in the last two
    // cases one good page out of two announced would close well by itself. Announcing three and
    // adding none fails too.
    struct Case {
        const char* name;
        uint32_t announced;
        int pages;        // good pages added
        int bad_bits;     // then one page of these bits (0: none)
        int zero_width;   // then one page of width 0
    } cases[] = {
        {"too_many.pdf", 1, 2, 0, 0},
        {"none.pdf", 3, 0, 0, 0},
        {"bits16.pdf", 2, 1, 16, 0},
        {"width0.pdf", 2, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = pdf_path(c.name);
        pdf_writer* writer = pdf_writer_open(path.c_str(), c.announced, "", true);
        ASSERT_NE(nullptr, writer);
        for (int i = 0; i < c.pages; ++i) {
            // Adding succeeds only up to the announced count; in "too_many.pdf" the second page is
            // refused.
            EXPECT_EQ(i < (int)c.announced ? 1 : 0,
                      pdf_writer_add_page(writer, pixels.data(), 16, 16, 8, true, 0, 0, "t"));
        }
        if (c.bad_bits) {
            EXPECT_EQ(0, pdf_writer_add_page(writer, pixels.data(), 16, 16, c.bad_bits, true, 0, 0, "t"));
        }
        if (c.zero_width) {
            EXPECT_EQ(0, pdf_writer_add_page(writer, pixels.data(), 0, 16, 8, true, 0, 0, "t"));
        }
        EXPECT_EQ(0, pdf_writer_close(writer));
        // A failed close must leave no file under the target's name.
        EXPECT_EQ(-1, access(path.c_str(), F_OK));
    }
    // A null writer is accepted and reported as failure, and a target in a folder that does not
    // exist already fails at open.
    EXPECT_EQ(0, pdf_writer_close(nullptr));
    EXPECT_EQ(0, pdf_writer_add_page(nullptr, pixels.data(), 16, 16, 8, true, 0, 0, nullptr));
    EXPECT_EQ(nullptr, pdf_writer_open((pdf_writer_fixture_dir() + "/missing/x.pdf").c_str(), 1, "", false));
}

TEST(PdfWriter, ScratchFilesStayInAPrivateFolderThatIsRemoved)
{
    std::string tmp = kd_test_make_dir("pdf_tmp");
    std::string work = kd_test_make_dir("pdf_cwd");
    const char* old_tmp = std::getenv("TMPDIR");
    std::string saved = old_tmp ? old_tmp : "";
    // This must come before the open, which makes the scratch folder under TMPDIR. Moving to an
    // empty working folder as well would expose a scratch file created by relative path.
    setenv("TMPDIR", tmp.c_str(), 1);
    char cwd[4096];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    ASSERT_EQ(0, chdir(work.c_str()));

    std::string path = pdf_path("scratch.pdf");
    pdf_writer* writer = pdf_writer_open(path.c_str(), 1, "", false);
    ASSERT_NE(nullptr, writer);
    // A position of 0 means the path starts with this text. The mode is tested the same way
    // because the output of stat ends in a newline.
    EXPECT_EQ(0u, std::string(writer->scratch_folder).find(tmp + "/kendavor-"));
    EXPECT_EQ(0, kd_test_run("stat -c %a '" + std::string(writer->scratch_folder) + "'").find("700"));
    std::vector<uint8_t> pixels = banded_page(16, 16, 24);
    EXPECT_EQ(1, pdf_writer_add_page(writer, pixels.data(), 16, 16, 24, false, 0, 0, nullptr));
    EXPECT_EQ(1, pdf_writer_close(writer));

    ASSERT_EQ(0, chdir(cwd));
    setenv("TMPDIR", saved.c_str(), 1);
    // Given two folders, ls prints a heading for each and a blank line between them. The two greps
    // drop those, so anything left is a forgotten file. It has to run after the close, which
    // removes the scratch folder.
    EXPECT_EQ("", kd_test_run("ls -A '" + tmp + "' '" + work + "' | grep -v ':$' | grep -v '^$'"));
    EXPECT_EQ("600", kd_test_run("stat -c %a '" + path + "' | tr -d '\\n'"));
    expect_qpdf_check(path);
}

TEST(PdfWriter, OffsetsBeyondFourGibibytesStayExact)
{
    // A hole of 4.5 GiB (sparse: no disk space) between the page tree and the
    // first page puts the page objects and the table above 2^32.
    std::string path = pdf_path("large.pdf");
    pdf_writer* writer = pdf_writer_open(path.c_str(), 1, "", true);
    ASSERT_NE(nullptr, writer);
    // The cast comes first so that the product is computed as `off_t`; 4608 * 1024 * 1024 =
    // 4831838208 does not fit an `int`.
    const off_t hole = (off_t)4608 * 1024 * 1024;
    // `ftruncate` lengthens the file but does not move the write position, so the seek must
    // follow. The writer's own count is then raised by the same amount; if the two differed,
    // recorded offsets would not match where the objects lie.
    ASSERT_EQ(0, ftruncate(writer->file, (off_t)writer->bytes_written + hole));
    ASSERT_EQ((off_t)writer->bytes_written + hole, lseek(writer->file, 0, SEEK_END));
    writer->bytes_written += (uint64_t)hole;
    std::vector<uint8_t> pixels = banded_page(64, 64, 8);
    ASSERT_EQ(1, pdf_writer_add_page(writer, pixels.data(), 64, 64, 8, true, 0, 0, "big"));
    ASSERT_EQ(1, pdf_writer_close(writer));

    int code = -1;
    std::string out = kd_test_run("qpdf --check '" + path + "' 2>&1", &code);
    EXPECT_EQ(0, code) << out;
    // qpdf can rebuild a damaged cross-reference table and carry on with a warning, so the absence
    // of warnings is checked too. The helper that walks the table is not used here, as it needs
    // the whole file in memory.
    EXPECT_EQ(std::string::npos, out.find("WARNING")) << out;
    EXPECT_NE(std::string::npos, out.find("No syntax or stream encoding errors")) << out;
    unlink(path.c_str());
}

// A run announces every checked sheet and may add fewer (sheets stored as
// files of their own): the tree lists what was added, and the outline
// entries point at pages that exist.
TEST(PdfWriter, FewerPagesThanAnnouncedCloseIntoAConsistentDocument)
{
    const std::vector<uint8_t> pixels = banded_page(16, 16, 8);
    std::string path = pdf_path("fewer.pdf");
    pdf_writer* writer = pdf_writer_open(path.c_str(), 5, "", true);
    ASSERT_NE(nullptr, writer);
    EXPECT_EQ(1, pdf_writer_add_page(writer, pixels.data(), 16, 16, 8, true, 0, 0, "A-101"));
    EXPECT_EQ(1, pdf_writer_add_page(writer, pixels.data(), 16, 16, 8, false, 0, 0, "A-102"));
    ASSERT_EQ(1, pdf_writer_close(writer));
    std::string text = kd_test_read_file(path);
    // The page objects are numbered without gaps, five per page for the two-level and the JPEG
    // page alike. Three announced pages never arrive, and the offset check below would fail on any
    // number listed in the table without an object behind it.
    EXPECT_NE(std::string::npos, text.find("/Kids [ 5 0 R 10 0 R ]\n/Count 2\n"));
    expect_true_offsets(text);
    expect_qpdf_check(path);
    EXPECT_NE(std::string::npos, pdfinfo(path).find("Pages:           2"));
}

// A cancelled run leaves neither a half file under the target's name nor
// its temporary files, and an older file of that name stays as it was.
TEST(PdfWriter, AnAbandonedDocumentLeavesNothingBehind)
{
    const std::vector<uint8_t> pixels = banded_page(16, 16, 8);
    for (bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "over an older file" : "new file");
        // Each case has a folder of its own, so the listing below shows exactly what the writer
        // left there.
        std::string dir = kd_test_make_dir(existed ? "abandon_old" : "abandon_new");
        std::string path = dir + "/Plans.pdf";
        if (existed)
            kd_test_run("printf older > '" + path + "'");
        pdf_writer* writer = pdf_writer_open(path.c_str(), 3, "", true);
        ASSERT_NE(nullptr, writer);
        // Copied while the writer is still open, because the path is needed after the writer has
        // been given up.
        std::string scratch = writer->scratch_folder;
        EXPECT_EQ(1, pdf_writer_add_page(writer, pixels.data(), 16, 16, 8, true, 0, 0, "A-101"));
        pdf_writer_abandon(writer);
        // A missing file gives an empty string, as cat's error output is discarded. The older file
        // was written without a newline, so its text compares exactly.
        EXPECT_EQ(existed ? "older" : "", kd_test_run("cat '" + path + "' 2>/dev/null"));
        EXPECT_EQ(existed ? "Plans.pdf\n" : "", kd_test_run("ls -A '" + dir + "'"));
        EXPECT_EQ(-1, access(scratch.c_str(), F_OK));
    }
    // Abandoning a null writer must do nothing, so callers need no check of their own.
    pdf_writer_abandon(nullptr);
}
