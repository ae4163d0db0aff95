// Splitting a page out of a PDF and reading the words file, with the built
// converter and with stand-ins that write chosen words files.
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "tests/tools/pdf2image/sample_pdf.h"
#include "tests/ui/documents/documents_fixture.h"
#include "ui/documents/find_search.h"
#include "ui/documents/pdf_read.h"

#include <cstdlib>
#include <regex>

namespace {

// Runs the PDF page splitting and text extraction on a small generated PDF and on shell scripts
// put in the converter's place. text_pdf() writes the two-page sample, and words_of() turns the
// raw extraction result into a string the tests can compare. Results are checked against
// independent tools such as qpdf and pdftotext, and a test that needs a tool skips itself where
// the tool is absent. The hit box test goes furthest: extracted words are fed to the search, and
// the rectangles it returns are compared with pdftotext's boxes.
struct PdfSplitText : documents_fixture {
    std::string text_pdf()
    {
        std::string pdf = folder + "/text.pdf";
        sample_page first, second;
        // The two pages share no words, so finding "Hello World" in a split file proves that it
        // was page 2 that was taken out.
        first.content = sample_text(72, 700, 20, "General Notes");
        second.content = sample_text(100, 500, 24, "Hello World");
        sample_pdf_write(pdf, {first, second});
        return pdf;
    }

    std::string words_of(const std::string& converter, const std::string& pdf, int dpi,
                         const char* password = nullptr)
    {
        // Starting at -1 lets the check below prove that a call without a result really sets the
        // length to 0, rather than leaving it alone.
        int32_t length = -1;
        char* text = pdf_extract_text(converter.c_str(), work.c_str(), pdf.c_str(), dpi, &length,
                                      log_path.c_str(), password, nullptr);
        std::string result = text ? std::string(text, (size_t)length) : "<none>";
        if (!text) {
            EXPECT_EQ(length, 0);
        }
        // The returned buffer belongs to the caller. It is released only after the copy, and free
        // accepts the null of a failed call.
        free(text);
        return result;
    }
};

TEST_F(PdfSplitText, ASplitPageIsAValidOnePagePdf)
{
    if (!kd_test_have_program("qpdf") || !kd_test_have_program("pdfinfo"))
        GTEST_SKIP() << "qpdf or pdfinfo is not installed";
    std::string pdf = text_pdf(), out = folder + "/page2.pdf";
    ASSERT_TRUE(pdf_split_page(session->pdf2image_path, work.c_str(), pdf.c_str(), out.c_str(), 2,
                               log_path.c_str(), nullptr, nullptr));
    int code = -1;
    // Sending stderr to stdout puts qpdf's complaints into the text printed when the exit code is
    // not 0.
    std::string check = kd_test_run("qpdf --check '" + out + "' 2>&1", &code);
    EXPECT_EQ(code, 0) << check;
    // The line break after the 1 keeps a count such as 10 from matching.
    EXPECT_TRUE(std::regex_search(kd_test_run("pdfinfo '" + out + "'"), std::regex("Pages: +1\n")));
    EXPECT_NE(kd_test_run("pdftotext '" + out + "' -").find("Hello World"), std::string::npos);
    EXPECT_NE(log().find("separating pdf page, command line:"), std::string::npos);

    // Page 0 runs nothing; a page the PDF lacks is the converter's failure.
    EXPECT_FALSE(pdf_split_page(session->pdf2image_path, work.c_str(), pdf.c_str(), out.c_str(),
                                0, log_path.c_str(), nullptr, nullptr));
    // The first split already wrote to this output path, so the failure has to come from the
    // converter's run and not from whether a file exists there.
    EXPECT_FALSE(pdf_split_page(session->pdf2image_path, work.c_str(), pdf.c_str(), out.c_str(),
                                3, log_path.c_str(), nullptr, nullptr));
    // A converter that succeeds without writing: success all the same.
    std::string lazy = script("lazy", "exit 0\n");
    EXPECT_TRUE(pdf_split_page(lazy.c_str(), work.c_str(), pdf.c_str(), out.c_str(), 1,
                               log_path.c_str(), nullptr, nullptr));
}

TEST_F(PdfSplitText, WordsFilesThatHoldNoText)
{
    struct words_case {
        const char* name;
        const char* content;   // what the stand-in writes; null: no file
        const char* expected;  // "<none>" for nothing
    };
    // The doubled backslashes reach the shell as \n, which printf turns into one line break each.
    // So "p1" with three "s" lines is 9 bytes and is refused, while "p12" makes it 10 and is
    // returned. The password line is longer than that and also begins with "p", so neither its
    // length nor its first letter is enough to reject it.
    const words_case cases[] = {
        {"no file", nullptr, "<none>"},
        {"nine bytes", "p1\\ns\\ns\\ns\\n", "<none>"},
        {"ten bytes", "p12\\ns\\ns\\ns\\n", "p12\ns\ns\ns\n"},
        {"the password line", "password required or incorrect\\n", "<none>"},
        {"no page line first", "c a 1,1,1,1\\nend\\n", "<none>"},
    };
    for (const words_case& c : cases) {
        std::string body = c.content ? std::string("printf '") + c.content + "' > \"$4\"\n"
                                     : std::string("exit 2\n");
        std::string converter = script("words", body);
        // A stale words file of an earlier PDF is never returned.
        kd_test_write_file(work + "pdf.txt", "p1\nc a 0,0,1,1\nend\n");
        EXPECT_EQ(words_of(converter, "any.pdf", 100), c.expected) << c.name;
    }
}

// The boxes of the word `word` that pdftotext -bbox reports, in points.
std::vector<double> pdftotext_box(const std::string& pdf, const std::string& word)
{
    std::string html = kd_test_run("pdftotext -bbox '" + pdf + "' -");
    // The word goes into the pattern unescaped, so it must hold no regex characters. Only the
    // first match is used, and a word that is not found gives an empty vector, which the caller
    // must check before indexing.
    std::regex pattern("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">" +
                       word + "<");
    std::smatch m;
    if (!std::regex_search(html, m, pattern))
        return {};
    return {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
}

TEST_F(PdfSplitText, HitBoxesAgreeWithPdftotext)
{
    if (!kd_test_have_program("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    std::string pdf = text_pdf();
    const int dpi = 144;
    std::string words = words_of(session->pdf2image_path, pdf, dpi);
    ASSERT_EQ(words.compare(0, 3, "p1\n"), 0) << words.substr(0, 40);

    std::unique_ptr<frame_info> frame(new frame_info());
    std::unique_ptr<vector> vec(new vector());
    // The phrase stands only on the second page, so a search starting at page 1 has to move on and
    // return 2.
    frame->find_start_page = 1;
    int show = find_search_text(frame.get(), vec.get(), words.c_str(), (int32_t)words.size(),
                                "hello world");
    EXPECT_EQ(show, 2);
    ASSERT_EQ(frame->find_total_hits, 1);
    ASSERT_EQ(vec->find_hit_count, 1);
    ASSERT_EQ(vec->find_hits[0].rect_count, 2);
    const char* names[] = {"Hello", "World"};
    for (int i = 0; i < 2; i++) {
        std::vector<double> box = pdftotext_box(pdf, names[i]);
        ASSERT_EQ(box.size(), 4u) << names[i];
        const find_rect& r = vec->find_hits[0].rects[i];
        // pdftotext reports points, 72 to the inch, and the hits are in pixels: at 144 dpi the
        // scale is 2, so the tolerance of 3 pixels is 1.5 points.
        double scale = dpi / 72.0;
        EXPECT_NEAR(r.left, box[0] * scale, 3) << names[i];
        EXPECT_NEAR(r.left + r.width, box[2] * scale, 3) << names[i];
        EXPECT_NEAR(r.top, box[1] * scale, 3) << names[i];
        EXPECT_NEAR(r.top + r.height, box[3] * scale, 3) << names[i];
    }
    free(vec->find_hits);
}

TEST_F(PdfSplitText, AnEncryptedPdfGivesItsTextOnlyWithThePassword)
{
    if (!kd_test_have_program("qpdf"))
        GTEST_SKIP() << "qpdf is not installed";
    std::string plain = text_pdf(), locked = folder + "/locked.pdf";
    // The blank in the user password shows that it reaches the converter as one argument.
    kd_test_run("qpdf --encrypt 'two words' owner 256 -- '" + plain + "' '" + locked + "'");
    EXPECT_EQ(words_of(session->pdf2image_path, locked, 100), "<none>");
    std::string words = words_of(session->pdf2image_path, locked, 100, "two words");
    EXPECT_EQ(words.compare(0, 3, "p1\n"), 0);
    // Command lines are written to this log, so the password has to be kept out of what is logged.
    EXPECT_EQ(log().find("two words"), std::string::npos);
}

} // namespace
