// The layout file's reader and the page list of real PDFs made at test
// time, checked against pdfinfo.
#include "tests/tools/pdf2image/sample_pdf.h"
#include "tests/ui/documents/documents_fixture.h"
#include "ui/documents/pdf_layout_read.h"
#include "ui/documents/pdf_read.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Collects what the layout reader hands back and frees the page array when it goes out of scope; a
// null array after a failed read is fine for free(). It is passed by pointer, since a copy would
// free the same array twice. The reader tests feed it text held in memory, while the PdfPageInfo
// tests below go the whole way: a PDF, a converter run, the layout file and the page list.
struct layout_result {
    pdf_page_info* pages = nullptr;
    int count = 0;
    int oversized = 0;
    uint8_t password = 0;
    ~layout_result() { free(pages); }
};

void read_layout(const std::string& text, layout_result* r)
{
    // Gives the reader a FILE over the string's own bytes, with no file on disk. The stream is
    // opened for reading only, so the cast does not lead to a write into constant text.
    FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    r->pages = pdf_layout_read(file, &r->count, &r->oversized, &r->password);
    fclose(file);
}

// Writes one page as the reader expects it: a title line, then a line of keys separated by commas
// with no blanks. rest supplies the keys after DefaultTitle, so a case can spoil just one of them.
std::string page_lines(const std::string& title, const std::string& rest)
{
    return "Title=" + title + "\nDefaultTitle=0," + rest + "\n";
}

// A valid page of 8.5 by 11 inches. Its 93.5 square inches are far below the oversized limit, so
// it never affects that result.
const std::string PLAIN = "Width=8.5,Height=11,Dpi=200,Mono=1,Scaled=0";

TEST(PdfLayoutRead, CasesOfTheLayoutFile)
{
    struct layout_case {
        const char* name;
        std::string text;
        int count;       // 0: the read fails
        // The number, counted from 1, of the first page above 6000 square inches, or 0 if there is
        // none. 100 by 60 is exactly 6000 and passes; 100 by 60.5 is 6050 and counts. In the case
        // of five pages, the third and fifth are too large and the result is 3.
        int oversized;
        uint8_t password;
    };
    // "Title=" adds 6 bytes, so 200 letters make a line of 206, the longest accepted, and 201 make
    // the 207 that is refused.
    std::string title206(200, 'T');
    std::string title207(201, 'T');
    // Reading is all or nothing: one bad or missing line makes the whole read fail, even after
    // good pages. Numbers follow C's prefixes, so "0x2" and "02" are both 2, and the count in the
    // last case is octal for 33554431, which the single page given cannot meet.
    const layout_case cases[] = {
        {"one page", "Sheets=1\n" + page_lines("A-101", PLAIN), 1, 0, 0},
        {"CR LF line ends", "Sheets=1\r\nTitle=A\r\nDefaultTitle=1," + PLAIN + "\r\n", 1, 0, 0},
        {"three announced, two given",
         "Sheets=3\n" + page_lines("a", PLAIN) + page_lines("b", PLAIN), 0, 0, 0},
        {"the password line", "password required or incorrect\n", 0, 0, 1},
        {"zero pages", "Sheets=0\n", 0, 0, 0},
        {"hexadecimal count", "Sheets=0x2\n" + page_lines("a", PLAIN) + page_lines("b", PLAIN),
         2, 0, 0},
        {"octal count", "Sheets=02\n" + page_lines("a", PLAIN) + page_lines("b", PLAIN), 2, 0, 0},
        {"title line of 206", "Sheets=1\n" + page_lines(title206, PLAIN), 1, 0, 0},
        {"title line of 207", "Sheets=1\n" + page_lines(title207, PLAIN), 0, 0, 0},
        {"a blank before a key", "Sheets=1\nTitle=a\nDefaultTitle=0, Width=8.5,Height=11,Dpi=200,"
                                 "Mono=0,Scaled=0\n", 0, 0, 0},
        {"keys out of order", "Sheets=1\n" + page_lines("a", "Height=11,Width=8.5,Dpi=200,Mono=0,"
                                                              "Scaled=0"), 0, 0, 0},
        {"no scaled key", "Sheets=1\n" + page_lines("a", "Width=8.5,Height=11,Dpi=200,Mono=0"), 0,
         0, 0},
        {"zero width", "Sheets=1\n" + page_lines("a", "Width=0,Height=11,Dpi=200,Mono=0,Scaled=0"),
         0, 0, 0},
        {"negative height",
         "Sheets=1\n" + page_lines("a", "Width=8,Height=-11,Dpi=200,Mono=0,Scaled=0"), 0, 0, 0},
        {"zero dpi", "Sheets=1\n" + page_lines("a", "Width=8,Height=11,Dpi=0,Mono=0,Scaled=0"), 0,
         0, 0},
        {"empty width", "Sheets=1\n" + page_lines("a", "Width=,Height=11,Dpi=200,Mono=0,Scaled=0"),
         0, 0, 0},
        {"lines after the last page are not read",
         "Sheets=1\n" + page_lines("a", PLAIN) + "garbage\n", 1, 0, 0},
        {"exactly 6000 square inches is not oversized",
         "Sheets=1\n" + page_lines("a", "Width=100,Height=60,Dpi=100,Mono=0,Scaled=1"), 1, 0, 0},
        {"the first oversized page counts",
         "Sheets=5\n" + page_lines("1", PLAIN) + page_lines("2", PLAIN) +
             page_lines("3", "Width=100,Height=60.5,Dpi=100,Mono=0,Scaled=1") +
             page_lines("4", PLAIN) +
             page_lines("5", "Width=200,Height=100,Dpi=100,Mono=0,Scaled=1"),
         5, 3, 0},
        {"an oversized page before a bad line stays",
         "Sheets=2\n" + page_lines("1", "Width=100,Height=61,Dpi=100,Mono=0,Scaled=1") +
             "Title=2\n",
         0, 1, 0},
        {"empty file", "", 0, 0, 0},
        // Found by fuzzing: the announced count once sized the array.
        {"a count far beyond its lines", "Sheets=0177777777\n" + page_lines("a", PLAIN), 0, 0, 0},
    };
    for (const layout_case& c : cases) {
        // A fresh result for each case, so no value or array is carried over from the one before.
        layout_result r;
        read_layout(c.text, &r);
        EXPECT_EQ(r.count, c.count) << c.name;
        // The array is null exactly when the read fails; a count above 0 comes with an array.
        EXPECT_EQ(r.pages != nullptr, c.count > 0) << c.name;
        // Checked for failed reads too, because the number of an oversized page stays set when a
        // later line is bad.
        EXPECT_EQ(r.oversized, c.oversized) << c.name;
        EXPECT_EQ(r.password, c.password) << c.name;
    }
}

TEST(PdfLayoutRead, PageFieldsWithBaseDetection)
{
    // A title of 200 bytes ending in a two-byte character is kept whole.
    std::string title = std::string(198, 'a') + "\xc3\xa9";
    layout_result r;
    // 198 letters and a two-byte character make the 200 bytes that a title may have. A reader that
    // cut one byte earlier would leave half a character. Dpi is given as 0x64, which is 100.
    read_layout("Sheets=1\nTitle=" + title +
                    "\nDefaultTitle=1,Width=36.5,Height=24,Dpi=0x64,Mono=1,Scaled=1\n",
                &r);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(std::string(r.pages[0].title), title);
    EXPECT_DOUBLE_EQ(r.pages[0].width, 36.5);
    EXPECT_DOUBLE_EQ(r.pages[0].height, 24);
    EXPECT_EQ(r.pages[0].dpi, 100);
    EXPECT_TRUE(r.pages[0].mono && r.pages[0].scaled && r.pages[0].default_title);
    // The layout has no key for the image size, so the reader must leave it at zero.
    EXPECT_EQ(r.pages[0].image_size, 0);
}

struct PdfPageInfo : documents_fixture {};

// pdfinfo's "Page size" of page `page` in points, rotation applied: width
// and height.
std::pair<double, double> pdfinfo_size(const std::string& pdf, int page)
{
    // Giving the same page as first and last makes pdfinfo print the size and rotation of that
    // page only.
    std::string out = kd_test_run("pdfinfo -f " + std::to_string(page) + " -l " +
                                  std::to_string(page) + " '" + pdf + "'");
    size_t at = out.find("size:");
    double w = 0, h = 0;
    int rotation = 0;
    // The 5 skips "size:" itself. If the label is missing, both sizes stay 0 and the comparison in
    // the test fails.
    if (at != std::string::npos)
        sscanf(out.c_str() + at + 5, "%lf x %lf", &w, &h);
    // The search starts at the size label. Should that be missing, at is npos, nothing is found
    // and the rotation stays 0.
    size_t rot = out.find("rot:", at);
    if (rot != std::string::npos)
        rotation = atoi(out.c_str() + rot + 4);
    // pdfinfo prints the size before rotation, so a quarter turn either way swaps width and
    // height; 180 degrees changes neither.
    if (rotation == 90 || rotation == 270)
        std::swap(w, h);
    return {w, h};
}

TEST_F(PdfPageInfo, PageSizesAgreeWithPdfinfo)
{
    if (!kd_test_have_program("pdfinfo"))
        GTEST_SKIP() << "pdfinfo is not installed";
    std::string pdf = folder + "/set.pdf";
    // The three pages differ in shape: the sheet is 36 by 24 inches, or 864 square inches and so
    // not oversized, and the turned page shows whether rotation reaches the reported size.
    sample_page letter, sheet, turned;
    letter.content = sample_text(72, 700, 12, "Letter");
    sheet.width_pt = 36 * 72;
    sheet.height_pt = 24 * 72;
    sheet.content = sample_drawing(sheet.width_pt, sheet.height_pt, 2, 3);
    turned.rotate = 90;
    turned.content = sample_text(72, 700, 12, "Turned");
    ASSERT_TRUE(sample_pdf_write(pdf, {letter, sheet, turned}));

    // A stale layout of an earlier call is never read.
    kd_test_write_file(work + "pdf2image_layout.txt", "Sheets=1\n" + page_lines("old", PLAIN));
    // oversized and password start at values the call must replace, so the zeros checked below can
    // only come from it.
    int count = 0, oversized = -1;
    uint8_t password = 9;
    pdf_page_info* pages =
        pdf_get_page_info(session->pdf2image_path, work.c_str(), false, pdf.c_str(), false, 1,
                          &count, -1, &oversized, log_path.c_str(), &password, nullptr, nullptr);
    ASSERT_NE(pages, nullptr) << log();
    // Three pages, and not the one that the stale layout announces.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(oversized, 0);
    EXPECT_EQ(password, 0);
    for (int i = 0; i < 3; i++) {
        std::pair<double, double> size = pdfinfo_size(pdf, i + 1);
        // pdfinfo reports points and the page list inches, hence the division by 72. The tolerance
        // allows for rounded figures.
        EXPECT_NEAR(pages[i].width, size.first / 72, 0.01) << i;
        EXPECT_NEAR(pages[i].height, size.second / 72, 0.01) << i;
        EXPECT_GT(pages[i].dpi, 0);
    }
    EXPECT_NE(log().find("top of pdf_get_page_info, free memory = "), std::string::npos);
    EXPECT_NE(log().find("reading pdf, command line:"), std::string::npos);
    // The page array belongs to the caller, who releases it with free().
    free(pages);
}

// A converter run that writes no layout (a damaged PDF) must not leave the
// layout of an earlier file to be read as this one's pages.
TEST_F(PdfPageInfo, AStaleLayoutIsDeletedBeforeTheConverterRuns)
{
    std::string pdf = folder + "/damaged.pdf";
    // The file has a PDF header and end mark but no objects between them, so there are no pages to
    // describe.
    kd_test_write_file(pdf, "%PDF-1.4\n" + std::string(5000, '\x9c') + "\n%%EOF\n");
    std::string layout = work + "pdf2image_layout.txt";
    kd_test_write_file(layout, "Sheets=1\n" + page_lines("an earlier file", PLAIN));
    // -1 shows that the count is really set to 0 on failure and not just left alone.
    int count = -1, oversized = -1;
    uint8_t password = 9;
    pdf_page_info* pages =
        pdf_get_page_info(session->pdf2image_path, work.c_str(), false, pdf.c_str(), false, 1,
                          &count, -1, &oversized, log_path.c_str(), &password, nullptr, nullptr);
    EXPECT_EQ(nullptr, pages) << log();
    free(pages);
    EXPECT_EQ(0, count);
    EXPECT_EQ(0, password);
    // The old layout must be gone after the run. Had it stayed, its valid single page could have
    // been taken for this file's.
    EXPECT_NE(0, access(layout.c_str(), F_OK));
}

TEST_F(PdfPageInfo, AnEncryptedPdfAsksForItsPasswordAndOpensWithIt)
{
    if (!kd_test_have_program("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";
    std::string plain = folder + "/plain.pdf", locked = folder + "/locked.pdf";
    sample_page page;
    page.content = sample_text(72, 700, 12, "Secret plan");
    ASSERT_TRUE(sample_pdf_write(plain, {page}));
    // qpdf takes the user password, the owner password and the key length in bits, in that order.
    // The user password is the one needed to open the file.
    kd_test_run("qpdf --encrypt 'open sesame' owner 256 -- '" + plain + "' '" + locked + "'");

    int count = 0, oversized = 0;
    uint8_t password = 0;
    // Without a password the call returns no pages but sets the flag to 1, which tells the caller
    // to ask for one and try again.
    pdf_page_info* pages =
        pdf_get_page_info(session->pdf2image_path, work.c_str(), false, locked.c_str(), false, 1,
                          &count, -1, &oversized, log_path.c_str(), &password, nullptr, nullptr);
    EXPECT_EQ(pages, nullptr);
    EXPECT_EQ(password, 1);
    EXPECT_EQ(count, 0);

    // The same variables are used again, so the flag must go from 1 back to 0. The third argument
    // is now true, and only this run leaves an event mode in the recorder; the first call left
    // none.
    pages = pdf_get_page_info(session->pdf2image_path, work.c_str(), true, locked.c_str(), false,
                              1, &count, -1, &oversized, log_path.c_str(), &password,
                              "open sesame", nullptr);
    ASSERT_NE(pages, nullptr) << log();
    EXPECT_EQ(count, 1);
    EXPECT_EQ(password, 0);
    // The password must not reach the trace, which does record the command line.
    EXPECT_EQ(log().find("open sesame"), std::string::npos);
    // The responsive run let the GUI work, with the windows usable.
    EXPECT_EQ(bridge_recorder_documents().event_modes, std::vector<int>{2});
    free(pages);
}

TEST_F(PdfPageInfo, AMissingConverterGivesNothingAndItsMessageOnlyWithAParent)
{
    // The sevens show that all three results are cleared even though no converter could be run.
    int count = 7, oversized = 7;
    uint8_t password = 7;
    std::string none = folder + "/none";
    EXPECT_EQ(pdf_get_page_info(none.c_str(), work.c_str(), false, "x.pdf", false, 1, &count, -1,
                                &oversized, log_path.c_str(), &password, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(oversized, 0);
    EXPECT_EQ(password, 0);
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
    // The result is not kept: as the call above shows, a missing converter returns null, so there
    // is nothing to free.
    pdf_get_page_info(none.c_str(), work.c_str(), false, "x.pdf", false, 1, &count, -1,
                      &oversized, log_path.c_str(), &password, nullptr,
                      reinterpret_cast<wxWindow*>(1));
    // One box in all, and it belongs to the second call, the only one with a parent.
    EXPECT_EQ(bridge_recorder_message_boxes().size(), 1u);
}

} // namespace
