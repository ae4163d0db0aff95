// The explore command: the layout file's exact lines for pages of several
// sizes, rotations, colours and labels, at the program's own resolution and
// at a fixed one.
#include "tests/support/test_env.h"
#include "tests/tools/pdf2image/converter_run.h"
#include "tests/tools/pdf2image/sample_pdf.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// The pages of the explore fixture, in order.
std::vector<sample_page> explore_pages()
{
    // Pages start with sample_page's defaults, so a page that sets no size comes out as 8.5 x 11
    // inches in the expected lines. The order matters: unlabelled pages are titled by position, so
    // pages[2] is "Page 3".
    std::vector<sample_page> pages(7);
    pages[0].content = sample_text(72, 700, 12, "LETTER PAGE");
    pages[1].width_pt = 24 * 72;
    pages[1].height_pt = 36 * 72;
    pages[1].content = sample_drawing(pages[1].width_pt, pages[1].height_pt, 40, 3);
    pages[1].label = "A-101 Floor Plan";
    // Only the rotation is set, not the size: the layout must report the page as turned, 11 wide
    // by 8.5 high.
    pages[2].rotate = 90;
    pages[2].content = sample_text(72, 700, 12, "TURNED");
    // Colour: a filled box, and a hairline in colour.
    pages[3].content = sample_box(100, 100, 50, 50, "1 0 0 rg");
    // The colour here is in a stroke only (RG, not rg), so a check that looked at fills alone
    // would call this page black and white.
    pages[4].content = "0 0 1 RG 0.2 w 72 400 m 540 400 l S\n";
    // Too large for the asked resolution: the expected lines give 154 dpi and Scaled=1 both for -1
    // and for 400.
    pages[5].width_pt = 100 * 72;
    pages[5].height_pt = 60.5 * 72;
    // The doubled backslash puts a PDF octal escape into the label. It is one character, but two
    // bytes in UTF-8, so the title would be 199 + 2 = 201 bytes; the expected title drops the
    // character whole and keeps the 199 letters.
    pages[5].label = std::string(199, 'L') + "\\351";  // PDFDocEncoding e-acute
    // Greys only are black and white.
    pages[6].content = sample_box(100, 100, 300, 300, "0.5 g");
    return pages;
}

// Splits at newlines and keeps empty lines between them: "a\n\nb\n" gives "a", "", "b". A closing
// newline adds no empty last element, so the result is the same with or without it.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
}  // namespace

TEST(ConverterExplore, WritesTheKeyLinesOfEveryPage)
{
    std::string dir = kd_test_make_dir("explore");
    std::string pdf = dir + "/set.pdf";
    ASSERT_TRUE(sample_pdf_write(pdf, explore_pages()));
    std::string long_title = std::string(199, 'L');  // e-acute does not fit whole
    // Each case expects 15 lines: the sheet count, then a title line and a key line for each of
    // the seven pages. Between the two modes only pages 4 and 5 change Mono, from 0 to 1.
    struct {
        const char* resolution;
        const char* mode;
        std::vector<std::string> expected;
    } cases[] = {
        {"-1", "1", {
            "Sheets=7",
            "Title=Page 1", "DefaultTitle=1,Width=8.5,Height=11,Dpi=300,Mono=1,Scaled=0",
            "Title=A-101 Floor Plan", "DefaultTitle=0,Width=24,Height=36,Dpi=200,Mono=1,Scaled=0",
            "Title=Page 3", "DefaultTitle=1,Width=11,Height=8.5,Dpi=300,Mono=1,Scaled=0",
            "Title=Page 4", "DefaultTitle=1,Width=8.5,Height=11,Dpi=300,Mono=0,Scaled=0",
            "Title=Page 5", "DefaultTitle=1,Width=8.5,Height=11,Dpi=300,Mono=0,Scaled=0",
            "Title=" + long_title, "DefaultTitle=0,Width=100,Height=60.5,Dpi=154,Mono=1,Scaled=1",
            "Title=Page 7", "DefaultTitle=1,Width=8.5,Height=11,Dpi=300,Mono=1,Scaled=0"}},
        // Forced black and white; 400 dpi still fits a 24 x 36 inch page.
        {"400", "3", {
            "Sheets=7",
            "Title=Page 1", "DefaultTitle=1,Width=8.5,Height=11,Dpi=400,Mono=1,Scaled=0",
            "Title=A-101 Floor Plan", "DefaultTitle=0,Width=24,Height=36,Dpi=400,Mono=1,Scaled=0",
            "Title=Page 3", "DefaultTitle=1,Width=11,Height=8.5,Dpi=400,Mono=1,Scaled=0",
            "Title=Page 4", "DefaultTitle=1,Width=8.5,Height=11,Dpi=400,Mono=1,Scaled=0",
            "Title=Page 5", "DefaultTitle=1,Width=8.5,Height=11,Dpi=400,Mono=1,Scaled=0",
            "Title=" + long_title, "DefaultTitle=0,Width=100,Height=60.5,Dpi=154,Mono=1,Scaled=1",
            "Title=Page 7", "DefaultTitle=1,Width=8.5,Height=11,Dpi=400,Mono=1,Scaled=0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.resolution) + " " + c.mode);
        // Both cases write to the same path, so the second run also has to replace the layout of
        // the first.
        std::string layout = dir + "/pdf2image_layout.txt";
        converter_result run = run_converter({"explore", pdf, c.resolution, c.mode, layout});
        EXPECT_EQ(0, run.exit_code) << run.error;
        EXPECT_EQ("", run.error);
        std::string text = kd_test_read_file(layout);
        // lines_of hides a missing final newline, so it is checked here. The empty test comes
        // first because back() on an empty string is undefined.
        EXPECT_EQ('\n', text.empty() ? 0 : text.back());
        EXPECT_EQ(c.expected, lines_of(text));
    }
}

TEST(ConverterExplore, NumbersStayLocaleFreeUnderADecimalCommaLocale)
{
    std::string dir = kd_test_make_dir("explore_locale");
    std::string pdf = dir + "/half.pdf";
    sample_page page;
    // 612.5 / 72 = 8.50694444 to nine digits. A decimal comma would also clash with the commas
    // between the keys.
    page.width_pt = 612.5;  // 8.50694444 inches
    ASSERT_TRUE(sample_pdf_write(pdf, {page}));
    std::string layout = dir + "/layout.txt";
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    converter_result run = run_converter({"explore", pdf, "-1", "1", layout});
    // Cleared before the first assertion, since a failing ASSERT returns at once and would leave
    // the locale set for later tests.
    unsetenv("LC_ALL");
    ASSERT_EQ(0, run.exit_code) << run.error;
    std::vector<std::string> lines = lines_of(kd_test_read_file(layout));
    // Must stop the test on failure, as lines[2] is read next: sheet count, title, then the key
    // line.
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("DefaultTitle=1,Width=8.50694444,Height=11,Dpi=300,Mono=1,Scaled=0", lines[2]);
}
