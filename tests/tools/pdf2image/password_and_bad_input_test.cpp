// Encrypted PDFs (password as the trailing argument or on standard input,
// missing or wrong), damaged and foreign files, and bad command lines: a
// non-zero exit with one line on standard error, never a crash.
#include "tests/support/test_env.h"
#include "tests/tools/pdf2image/converter_run.h"
#include "tests/tools/pdf2image/sample_pdf.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Runs the converter on PDFs built at test time and judges each run by its exit code, its standard
// error and the files left in the test's folder. Encrypted input comes from encrypted_pdf, which
// writes a plain sample and has qpdf lock it; damaged input is cut or made up from bytes in
// memory. The tests use separate folders, because several of them end by listing the folder to
// prove that nothing was written.
const char* const PASSWORD_LINE = "password required or incorrect\n";

// A two-page PDF encrypted with qpdf: user password "open sesame", owner
// password "owner".
std::string encrypted_pdf(const std::string& dir)
{
    std::vector<sample_page> pages(2);
    pages[0].content = sample_text(72, 700, 20, "SECRET PLAN");
    pages[1].content = sample_text(72, 700, 20, "SECOND");
    std::string plain = dir + "/plain.pdf", locked = dir + "/locked.pdf";
    // These are EXPECT checks because the ASSERT macros return without a value and cannot be used
    // in a function that returns a string.
    EXPECT_TRUE(sample_pdf_write(plain, pages));
    int code = -1;
    // The single quotes keep the blank inside the user password as one shell argument. 2>&1 brings
    // qpdf's own message into out, so a failed check prints it.
    std::string out = kd_test_run("qpdf --encrypt 'open sesame' owner 256 -- '" + plain + "' '" +
                                      locked + "' 2>&1",
                                  &code);
    EXPECT_EQ(0, code) << out;
    return locked;
}

}  // namespace

TEST(ConverterPassword, ExploreAndTextTellAMissingOrWrongPassword)
{
    std::string dir = kd_test_make_dir("password");
    std::string pdf = encrypted_pdf(dir);
    // The wrong values are the two halves of "open sesame", so a password cut at its blank would
    // show up. The failing cases come first, so the opening ones must replace the password line
    // left in both output files.
    struct {
        const char* name;
        std::vector<std::string> extra;  // trailing argument
        const char* input;               // standard input, or null
        bool opens;
    } cases[] = {
        {"none", {}, nullptr, false},
        {"empty input", {}, "", false},
        {"wrong argument", {"open"}, nullptr, false},
        {"wrong input", {}, "sesame\n", false},
        {"argument with a blank", {"open sesame"}, nullptr, true},
        {"owner password", {"owner"}, nullptr, true},
        {"input line", {}, "open sesame\n", true},
        {"input without line end", {}, "open sesame", true},
        {"input with CR LF", {}, "open sesame\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string layout = dir + "/pdf2image_layout.txt", words = dir + "/pdf.txt";
        // The password, when there is one, goes after the output path as the last argument, for
        // both commands.
        std::vector<std::string> explore = {"explore", pdf, "-1", "1", layout};
        std::vector<std::string> text = {"extract_text", pdf, "100", words};
        explore.insert(explore.end(), c.extra.begin(), c.extra.end());
        text.insert(text.end(), c.extra.begin(), c.extra.end());
        converter_result run = run_converter(explore, c.input);
        converter_result run_text = run_converter(text, c.input);
        if (c.opens) {
            EXPECT_EQ(0, run.exit_code) << run.error;
            // rfind with position 0 can match only at the very start, so 0 means the file begins
            // with this line; anything else gives npos.
            EXPECT_EQ(0u, kd_test_read_file(layout).rfind("Sheets=2\n", 0));
            EXPECT_EQ(0, run_text.exit_code) << run_text.error;
            // This is the line of the S in "SECRET": the letter c, a blank, the character and two
            // blanks, after which the box numbers start.
            EXPECT_NE(std::string::npos, kd_test_read_file(words).find("c S  "));
        } else {
            EXPECT_NE(0, run.exit_code);
            EXPECT_EQ("pdf2image: password required or incorrect\n", run.error);
            // The output file holds the same sentence without the program name, so a reader of the
            // file alone can tell a password problem from other failures.
            EXPECT_EQ(PASSWORD_LINE, kd_test_read_file(layout));
            EXPECT_NE(0, run_text.exit_code);
            EXPECT_EQ(PASSWORD_LINE, kd_test_read_file(words));
        }
    }
}

// Input nobody asked for must not turn a readable file into a failure: the run ends with 0 and
// lists the one sheet.
TEST(ConverterPassword, AnOpenFileIgnoresAPasswordOnStandardInput)
{
    std::string dir = kd_test_make_dir("password_unneeded");
    std::string pdf = dir + "/open.pdf";
    ASSERT_TRUE(sample_pdf_write(pdf, {sample_page()}));
    std::string layout = dir + "/layout.txt";
    converter_result run = run_converter({"explore", pdf, "-1", "1", layout}, "secret\n");
    EXPECT_EQ(0, run.exit_code) << run.error;
    EXPECT_EQ(0u, kd_test_read_file(layout).rfind("Sheets=1\n", 0));
}

TEST(ConverterPassword, RendersAndSplitsWithThePasswordOnStandardInput)
{
    std::string dir = kd_test_make_dir("password_pages");
    std::string pdf = encrypted_pdf(dir);
    std::string base = dir + "/page";
    // The last argument is a base name; the converter adds ".tif" to it.
    converter_result run = run_converter({"extract", pdf, "100", "1", "1", base}, "open sesame\n");
    EXPECT_EQ(0, run.exit_code) << run.error;
    EXPECT_TRUE(file_exists(base + ".tif"));

    // The same command without the password must fail and leave no image, not even an empty one.
    run = run_converter({"extract", pdf, "100", "1", "1", dir + "/nothing"});
    EXPECT_NE(0, run.exit_code);
    EXPECT_TRUE(one_error_line(run.error)) << run.error;
    EXPECT_FALSE(file_exists(dir + "/nothing.tif"));

    // The split page is not encrypted: it opens without the password.
    std::string sheet = dir + "/sheet.pdf";
    run = run_converter({"split", pdf, "2", "1", sheet}, "open sesame\n");
    // The checks below read the split file, so the test stops here when it was not made.
    ASSERT_EQ(0, run.exit_code) << run.error;
    int code = -1;
    std::string check = kd_test_run("qpdf --check '" + sheet + "' 2>&1", &code);
    EXPECT_EQ(0, code) << check;
    EXPECT_NE(std::string::npos, check.find("File is not encrypted")) << check;
    // pdftotext adds line ends and a form feed; tr removes them and the blanks, leaving just the
    // word of page 2. Text from page 1 would show up here as well.
    EXPECT_EQ("SECOND", kd_test_run("pdftotext -q '" + sheet + "' - | tr -d '\\n\\f '"));

    run = run_converter({"split", pdf, "2", "1", dir + "/refused.pdf"}, "wrong\n");
    EXPECT_NE(0, run.exit_code);
    EXPECT_FALSE(file_exists(dir + "/refused.pdf"));
}

TEST(ConverterBadInput, EndsWithAMessageAndWritesNothing)
{
    std::string dir = kd_test_make_dir("bad_input");
    std::vector<sample_page> pages(3);
    // Each page is filled with a drawing so that the cut sample below comes from a realistic file.
    for (sample_page& p : pages)
        p.content = sample_drawing(p.width_pt, p.height_pt, 20, 7);
    std::string good = sample_pdf_bytes(pages);
    struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"empty", ""},
        {"text file", "this is not a PDF at all\n"},
        {"header only", "%PDF-1.4\n%%EOF\n"},
        {"truncated", good.substr(0, 300)},
        {"garbage body", "%PDF-1.4\n" + std::string(5000, '\x9c') + "\n%%EOF\n"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        std::string pdf = dir + "/bad.pdf";
        // Each case overwrites the same bad.pdf, so the listing at the end of the loop is the same
        // for all of them.
        ASSERT_TRUE(kd_test_write_file(pdf, f.bytes));
        std::vector<std::vector<std::string>> commands = {
            {"explore", pdf, "-1", "1", dir + "/layout.txt"},
            {"extract", pdf, "-1", "1", "1", dir + "/one"},
            {"extract_all", pdf, "-1", "1", "1", dir + "/all"},
            {"split", pdf, "1", "1", dir + "/split.pdf"},
            {"extract_text", pdf, "-1", dir + "/pdf.txt"},
        };
        for (const auto& command : commands) {
            SCOPED_TRACE(command[0]);
            converter_result run = run_converter(command);
            EXPECT_NE(0, run.exit_code);
            // A crash also gives a non-zero code, so the check above would let it pass;
            // run_converter's -1 has to be ruled out separately.
            EXPECT_NE(-1, run.exit_code) << "ended by a signal";
            EXPECT_TRUE(one_error_line(run.error)) << run.error;
        }
        // Unlike a password failure, which leaves its line in the layout and words files, these
        // failures must leave the input as the only file in the folder.
        EXPECT_EQ("bad.pdf\n", kd_test_run("ls '" + dir + "'"));
    }
}

TEST(ConverterBadInput, RefusesBadCommandLines)
{
    std::string dir = kd_test_make_dir("usage");
    std::string pdf = dir + "/one.pdf";
    ASSERT_TRUE(sample_pdf_write(pdf, {sample_page()}));
    // Each entry breaks one rule: no command, an unknown command, an argument too few or too many,
    // a resolution that is zero, has trailing letters, is negative other than -1 or is empty, and
    // a page number of 0 or past the single page.
    std::vector<std::vector<std::string>> commands = {
        {},
        {"render", pdf, "-1", "1", dir + "/x"},
        {"explore", pdf, "-1", "1"},
        {"explore", pdf, "-1", "1", dir + "/layout.txt", "password", "extra"},
        {"explore", pdf, "0", "1", dir + "/layout.txt"},
        {"explore", pdf, "300dpi", "1", dir + "/layout.txt"},
        {"explore", pdf, "-2", "1", dir + "/layout.txt"},
        {"extract", pdf, "300", "1", "0", dir + "/x"},
        {"extract", pdf, "300", "1", "2", dir + "/x"},
        {"extract_all", pdf, "300", "1", "0", dir + "/x"},
        {"extract_text", pdf, "", dir + "/pdf.txt"},
    };
    for (const auto& command : commands) {
        // The empty command has no elements to index, so it gets a fixed name. The others have at
        // least three, which makes command[2] valid.
        SCOPED_TRACE(command.empty() ? "no arguments" : command[0] + " " + command[2]);
        converter_result run = run_converter(command);
        EXPECT_NE(0, run.exit_code);
        EXPECT_NE(-1, run.exit_code);
        EXPECT_FALSE(run.error.empty());
    }
    EXPECT_EQ("one.pdf\n", kd_test_run("ls '" + dir + "'"));
}

TEST(ConverterBadInput, AnAbsurdlyLargePageIsListedButNotRendered)
{
    // 27,778 x 13,889 inches: more than the image limits allow even at 1 dpi.
    std::string dir = kd_test_make_dir("huge");
    std::vector<sample_page> pages(2);
    pages[0].width_pt = 2e6;
    pages[0].height_pt = 1e6;
    pages[0].content = sample_text(72, 72, 12, "FAR");
    pages[1].width_pt = 14400;  // 200 x 200 inches, lowered to 60 dpi
    pages[1].height_pt = 14400;
    std::string pdf = dir + "/huge.pdf";
    ASSERT_TRUE(sample_pdf_write(pdf, pages));

    std::string layout = dir + "/layout.txt";
    converter_result run = run_converter({"explore", pdf, "-1", "1", layout});
    ASSERT_EQ(0, run.exit_code) << run.error;
    // Sizes are points divided by 72: 2e6 / 72 = 27777.77777778 inches and 14400 / 72 = 200. The
    // page too large to render is still listed, with Dpi=1, and the run succeeds.
    EXPECT_EQ("Sheets=2\nTitle=Page 1\n"
              "DefaultTitle=1,Width=27777.77777778,Height=13888.88888889,Dpi=1,Mono=1,Scaled=1\n"
              "Title=Page 2\nDefaultTitle=1,Width=200,Height=200,Dpi=60,Mono=1,Scaled=1\n",
              kd_test_read_file(layout));

    run = run_converter({"extract", pdf, "-1", "1", "1", dir + "/far"});
    EXPECT_NE(0, run.exit_code);
    EXPECT_TRUE(one_error_line(run.error)) << run.error;
    EXPECT_FALSE(file_exists(dir + "/far.tif"));

    // extract_all still renders the page that fits, and says it failed.
    run = run_converter({"extract_all", pdf, "-1", "1", "1", dir + "/all"});
    // The exit code reports the failed page even though another page was written.
    EXPECT_NE(0, run.exit_code);
    EXPECT_FALSE(file_exists(dir + "/all_0001.tif"));
    // 200 inches at the lowered 60 dpi make 12000 pixels. The file number is the page number, so
    // the skipped first page leaves a gap instead of moving page 2 to 0001.
    EXPECT_NE(std::string::npos,
              kd_test_run("tiffinfo '" + dir + "/all_0002.tif'").find("Image Width: 12000"));
}

TEST(ConverterBadInput, AnOutputThatCannotBeWrittenEndsTheRun)
{
    std::string dir = kd_test_make_dir("unwritable");
    std::string pdf = dir + "/three.pdf";
    ASSERT_TRUE(sample_pdf_write(pdf, {sample_page(), sample_page(), sample_page()}));
    // The folder is never made, and the input is sound, so the output path is the only reason for
    // these runs to fail.
    std::string missing = dir + "/no_such_folder";
    std::vector<std::vector<std::string>> commands = {
        {"explore", pdf, "-1", "1", missing + "/layout.txt"},
        {"extract", pdf, "72", "1", "1", missing + "/one"},
        {"extract_all", pdf, "72", "1", "1", missing + "/all"},
        {"split", pdf, "1", "1", missing + "/split.pdf"},
        {"extract_text", pdf, "72", missing + "/pdf.txt"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        converter_result run = run_converter(command);
        EXPECT_NE(0, run.exit_code);
        // extract_all stops at the first page instead of failing three times.
        EXPECT_TRUE(one_error_line(run.error)) << run.error;
    }
    // The listing would also show no_such_folder if a command had created it.
    EXPECT_EQ("three.pdf\n", kd_test_run("ls '" + dir + "'"));
}
