// Hostile and odd inputs made at test time: over-long passwords on an
// AES-256 file, an image that claims trillions of pixels (refused by its
// dictionary, or bounded in time), the images a page draws counted against
// the pixel budget, a FIFO in place of the PDF, an empty output path, a
// page tree that loops, and a full disk under split. Each ends with its exit code and one line, never a
// crash, a hang or a damaged output.
#include "tests/support/test_env.h"
#include "tests/tools/pdf2image/converter_run.h"
#include "tests/tools/pdf2image/sample_pdf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {
// A PDF of the given objects (object n is objects[n - 1]) with a correct
// cross-reference table; object 1 is the catalog.
std::string pdf_of_objects(const std::vector<std::string>& objects)
{
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// One letter page showing an image that claims 2,000,000 x 2,000,000 RGB
// pixels from a stream of a few bytes.
std::string huge_image_pdf()
{
    const std::string content = "q 612 0 0 792 0 0 cm /Im1 Do Q";
    const std::string pixels(64, '\x80');
    return pdf_of_objects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
        "/Resources << /XObject << /Im1 5 0 R >> >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
            "\nendstream",
        "<< /Type /XObject /Subtype /Image /Width 2000000 /Height 2000000 "
        "/BitsPerComponent 8 /ColorSpace /DeviceRGB /Length " +
            std::to_string(pixels.size()) + " >>\nstream\n" + pixels + "\nendstream",
    });
}

// A grey image stream of `width` x `height` pixels with its data.
std::string grey_image(int width, int height, const std::string& extra = "")
{
    std::string pixels((size_t)width * height, '\x60');
    return "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
           std::to_string(height) + " /BitsPerComponent 8 /ColorSpace /DeviceGray " + extra +
           "/Length " + std::to_string(pixels.size()) + " >>\nstream\n" + pixels + "\nendstream";
}

std::string content_stream(const std::string& content, const std::string& extra = "")
{
    return "<< " + extra + "/Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
           "\nendstream";
}

// Two pages. Page 1 draws a 100 x 100 image and, through a form XObject,
// a 50 x 40 image with a 50 x 40 soft mask (14,000 pixels), and links to
// page 2. Page 2 draws a 200 x 200 image (40,000 pixels) from resources it
// inherits from the page tree.
std::string counted_images_pdf()
{
    return pdf_of_objects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 "
        "/Resources << /XObject << /Big 10 0 R >> >> >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] "
        "/Resources << /XObject << /Im1 5 0 R /Fm1 7 0 R >> >> /Contents 6 0 R "
        "/Annots [11 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 12 0 R >>",
        grey_image(100, 100),
        content_stream("q 100 0 0 100 0 0 cm /Im1 Do Q q /Fm1 Do Q"),
        content_stream("q 50 0 0 40 100 100 cm /Im2 Do Q",
                       "/Type /XObject /Subtype /Form /BBox [0 0 200 200] "
                       "/Resources << /XObject << /Im2 8 0 R >> >> "),
        grey_image(50, 40, "/SMask 9 0 R "),
        grey_image(50, 40),
        grey_image(200, 200),
        "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Border [0 0 0] /Dest [4 0 R /Fit] >>",
        content_stream("q 200 0 0 200 0 0 cm /Big Do Q"),
    });
}

// Files of `dir` other than `keep`, one a line.
std::string other_files(const std::string& dir, const std::string& keep)
{
    return kd_test_run("ls -A '" + dir + "' | grep -vx '" + keep + "'");
}
}  // namespace

TEST(ConverterHostileInput, PasswordsLongerThanAPdfCanHoldAreRefused)
{
    std::string dir = kd_test_make_dir("long_password");
    std::string plain = dir + "/plain.pdf", locked = dir + "/locked.pdf";
    ASSERT_TRUE(sample_pdf_write(plain, {sample_page()}));
    int code = -1;
    std::string out = kd_test_run("qpdf --encrypt 'open sesame' owner 256 -- '" + plain + "' '" +
                                      locked + "' 2>&1",
                                  &code);
    ASSERT_EQ(0, code) << out;
    for (size_t length : {128u, 256u, 1024u, 5000u}) {
        std::string password(length, 'p');
        std::string line = password + "\n";
        for (bool on_input : {false, true}) {
            SCOPED_TRACE(std::to_string(length) + (on_input ? " on standard input" : " as argument"));
            std::vector<std::string> command = {"extract", locked, "72", "1", "1", dir + "/one"};
            if (!on_input)
                command.push_back(password);
            converter_result run = run_converter(command, on_input ? line.c_str() : nullptr);
            EXPECT_EQ(3, run.exit_code) << run.error;
            EXPECT_TRUE(one_error_line(run.error)) << run.error;
        }
    }
    // 127 bytes is still a password the file is asked with (a wrong one).
    converter_result run = run_converter(
        {"extract", locked, "72", "1", "1", dir + "/one", std::string(127, 'p')});
    EXPECT_EQ(3, run.exit_code);
    EXPECT_EQ("pdf2image: password required or incorrect\n", run.error);
    EXPECT_EQ("", other_files(dir, "plain.pdf\\|locked.pdf"));
}

// The image's dictionary alone refuses the page, before poppler decodes a
// pixel: the file fails at once with its message, not at the render bound.
// With a budget it stays within, the render itself is bounded in time.
TEST(ConverterHostileInput, AnImageClaimingTrillionsOfPixelsNeverHoldsTheConverter)
{
    std::string dir = kd_test_make_dir("image_bomb");
    std::string pdf = dir + "/huge.pdf";
    ASSERT_TRUE(kd_test_write_file(pdf, huge_image_pdf()));
    struct {
        const char* name;
        std::function<void()> setting;
        const char* error;
    } stops[] = {
        {"by its dictionary", nullptr,
         "pdf2image: page 1 has images of 4000000000000 pixels, more than the 4000000000 "
         "allowed\n"},
        {"by the render bound",
         [] {
             setenv("PDF2IMAGE_RENDER_SECONDS", "1", 1);
             setenv("PDF2IMAGE_IMAGE_PIXELS", "9000000000000000000", 1);
         },
         "pdf2image: page 1 took longer than 1 s to render\n"},
    };
    std::vector<std::vector<std::string>> commands = {
        {"explore", pdf, "-1", "1", dir + "/layout.txt"},
        {"extract", pdf, "-1", "1", "1", dir + "/one"},
        {"extract_all", pdf, "-1", "1", "1", dir + "/all"},
    };
    for (const auto& stop : stops)
        for (const auto& command : commands) {
            SCOPED_TRACE(command[0] + " stopped " + stop.name);
            auto start = std::chrono::steady_clock::now();
            converter_result run = run_converter(command, nullptr, stop.setting);
            double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            EXPECT_EQ(4, run.exit_code) << run.error;
            EXPECT_EQ(stop.error, run.error);
            EXPECT_LT(seconds, 20.0);
        }
    // Nothing written, and no temporary file left beside the outputs.
    EXPECT_EQ("", other_files(dir, "huge.pdf"));
}

// Every image a page can draw counts once (its own, a form's, a soft
// mask, inherited resources); an image of another page it links to does
// not. A page exactly at the budget is rendered.
TEST(ConverterHostileInput, ThePixelBudgetCountsTheImagesEachPageDraws)
{
    std::string dir = kd_test_make_dir("image_budget");
    std::string pdf = dir + "/counted.pdf";
    ASSERT_TRUE(kd_test_write_file(pdf, counted_images_pdf()));
    struct {
        const char* budget;
        std::vector<std::string> command;
        int code;
        const char* error;
    } cases[] = {
        {"14000", {"extract", pdf, "72", "1", "1", dir + "/one"}, 0, ""},
        {"13999", {"extract", pdf, "72", "1", "1", dir + "/one"}, 4,
         "pdf2image: page 1 has images of 14000 pixels, more than the 13999 allowed\n"},
        {"40000", {"extract", pdf, "72", "1", "2", dir + "/two"}, 0, ""},
        {"40000", {"explore", pdf, "72", "1", dir + "/layout.txt"}, 0, ""},
        {"39999", {"explore", pdf, "72", "1", dir + "/layout.txt"}, 4,
         "pdf2image: page 2 has images of 40000 pixels, more than the 39999 allowed\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command[0] + " page " + c.command[4] + " within " + c.budget);
        std::string budget = c.budget;
        converter_result run = run_converter(
            c.command, nullptr, [&] { setenv("PDF2IMAGE_IMAGE_PIXELS", budget.c_str(), 1); });
        EXPECT_EQ(c.code, run.exit_code) << run.error;
        EXPECT_EQ(c.error, run.error);
    }
}

TEST(ConverterHostileInput, OddInputsAndOutputsAreRefusedWithTheirCodes)
{
    std::string dir = kd_test_make_dir("odd_input");
    std::string fifo = dir + "/pipe.pdf";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    std::string good = dir + "/good.pdf";
    ASSERT_TRUE(sample_pdf_write(good, {sample_page()}));
    std::string looped = dir + "/looped.pdf";
    ASSERT_TRUE(kd_test_write_file(
        looped, pdf_of_objects({"<< /Type /Catalog /Pages 2 0 R >>",
                                "<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 2 >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"})));
    struct {
        const char* name;
        std::vector<std::string> command;
        int code;
    } cases[] = {
        {"FIFO to explore", {"explore", fifo, "-1", "1", dir + "/layout.txt"}, 2},
        {"FIFO to extract", {"extract", fifo, "72", "1", "1", dir + "/one"}, 2},
        {"FIFO to split", {"split", fifo, "1", "1", dir + "/split.pdf"}, 2},
        {"folder as the PDF", {"extract_text", dir, "72", dir + "/pdf.txt"}, 2},
        {"empty output base", {"extract", good, "72", "1", "1", ""}, 1},
        {"empty output base of all", {"extract_all", good, "72", "1", "1", ""}, 1},
        {"empty layout path", {"explore", good, "72", "1", ""}, 1},
        {"page tree that loops", {"split", looped, "1", "1", dir + "/split.pdf"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto start = std::chrono::steady_clock::now();
        converter_result run = run_converter(c.command);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(c.code, run.exit_code) << run.error;
        EXPECT_TRUE(one_error_line(run.error)) << run.error;
        EXPECT_LT(seconds, 20.0);
    }
    EXPECT_FALSE(file_exists(".tif"));
    EXPECT_EQ("", other_files(dir, "pipe.pdf\\|good.pdf\\|looped.pdf"));
}

TEST(ConverterHostileInput, SplitOnAFullDiskFailsAndKeepsTheOldFile)
{
    std::string dir = kd_test_make_dir("split_full");
    // A page whose content does not shrink when qpdf compresses it.
    sample_page page;
    unsigned state = 12345;
    for (int line = 0; line < 4000; ++line) {
        page.content += "%";
        for (int k = 0; k < 60; ++k) {
            state = state * 1103515245u + 12345u;
            page.content += "0123456789abcdefghijklmnopqrstuvwxyz"[(state >> 16) % 36];
        }
        page.content += "\n";
    }
    std::string pdf = dir + "/big.pdf";
    ASSERT_TRUE(sample_pdf_write(pdf, {page}));
    std::string target = dir + "/split.pdf";
    ASSERT_TRUE(kd_test_write_file(target, "the old one-page PDF"));
    auto full_disk = [] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    converter_result run = run_converter({"split", pdf, "1", "1", target}, nullptr, full_disk);
    EXPECT_EQ(5, run.exit_code) << run.error;
    EXPECT_TRUE(one_error_line(run.error)) << run.error;
    EXPECT_EQ("the old one-page PDF", kd_test_read_file(target));
    EXPECT_EQ("", other_files(dir, "big.pdf\\|split.pdf"));
}
