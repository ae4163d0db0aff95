// The print job's document read back by Debian's PDF tools: paper-sized
// pages, the picture at the printable area's corner, one job per print,
// and the stages a printer refuses.
#include "ui/print/print_job.h"

#include "tests/support/test_env.h"
#include "ui/print/print_backend.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

const char letter_600[] = "resolution 600 600\nmedia 21590 27940 635 635 635 635 Letter\n";

struct rgb_picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * width + x) * 3]; }
};

// Reads the binary PPM that pdftoppm writes.
rgb_picture read_ppm(const std::string& path)
{
    rgb_picture picture;
    std::string bytes = kd_test_read_file(path);
    int max = 0, used = 0;
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &picture.width, &picture.height, &max, &used) != 3)
        return picture;
    picture.pixels.assign(bytes.begin() + used + 1, bytes.end());
    return picture;
}

std::vector<uint8_t> solid(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> pixels;
    for (int k = 0; k < width * height; ++k) {
        pixels.push_back(r);
        pixels.push_back(g);
        pixels.push_back(b);
    }
    return pixels;
}

// `text` with each run of blanks made one blank.
std::string collapsed(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' || (!out.empty() && out.back() != ' '))
            out += c;
    return out;
}

// Rows of `pdfimages -list` whose width, height, colour, components and
// bits read `fields` (blanks collapsed).
int image_rows(const std::string& listing, const std::string& fields)
{
    int count = 0;
    size_t start = 0;
    while (start < listing.size()) {
        size_t end = listing.find('\n', start);
        std::string line = listing.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (collapsed(line).find(" image " + fields + " ") != std::string::npos)
            ++count;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return count;
}

class PrintJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = kd_test_make_dir("job");
        print_backend_use_folder(folder_.c_str());
        list_[0] = print_printer_entry{};
        std::strcpy(list_[0].name, "Office");
        info_.printer_list = list_;
        info_.printer_list_count = 1;
        info_.printer_index = 0;
    }
    void TearDown() override
    {
        print_job_discard(&info_);
        print_backend_use_folder(nullptr);
    }
    void printer(const std::string& extra = "")
    {
        kd_test_write_file(folder_ + "/Office.printer", letter_600 + extra);
    }
    std::string job(int n) { return folder_ + "/Office.job" + std::to_string(n) + ".pdf"; }

    std::string folder_;
    print_printer_entry list_[1];
    print_info info_{};
};

}  // namespace

TEST_F(PrintJob, PagesAreThePaperWithThePictureAtThePrintableCorner)
{
    if (!kd_test_have_program("qpdf") || !kd_test_have_program("pdftoppm"))
        GTEST_SKIP() << "qpdf or poppler-utils is not installed";
    printer();
    ASSERT_EQ(PRINT_OPEN_OK, print_job_open(&info_, nullptr));
    EXPECT_EQ(4800, info_.job->device_w);
    EXPECT_EQ(6300, info_.job->device_h);
    // A red picture 2 x 1 inches, and a blue one on the next page.
    for (uint8_t blue : {0, 255}) {
        ASSERT_TRUE(print_job_start_page(&info_));
        print_job_place(&info_, solid(20, 10, 255 - blue, 0, blue), 20, 10, 1200, 600);
        ASSERT_TRUE(print_job_end_page(&info_));
    }
    ASSERT_TRUE(print_job_finish(&info_));
    EXPECT_EQ(nullptr, info_.job);
    ASSERT_TRUE(std::filesystem::exists(job(1)));
    EXPECT_FALSE(std::filesystem::exists(job(2)));

    int code = -1;
    kd_test_run("qpdf --check '" + job(1) + "'", &code);
    EXPECT_EQ(0, code);
    std::string info = kd_test_run("pdfinfo '" + job(1) + "'");
    EXPECT_NE(std::string::npos, collapsed(info).find("Pages: 2\n")) << info;
    EXPECT_NE(std::string::npos, collapsed(info).find("Page size: 612 x 792 pts")) << info;
    std::string images = kd_test_run("pdfimages -list '" + job(1) + "'");
    EXPECT_EQ(2, image_rows(images, "20 10 rgb 3 8")) << images;  // one a page

    std::string out = folder_ + "/page";
    kd_test_run("pdftoppm -r 72 -f 1 -l 1 '" + job(1) + "' '" + out + "'", &code);
    rgb_picture page = read_ppm(out + "-1.ppm");
    ASSERT_EQ(612, page.width);
    ASSERT_EQ(792, page.height);
    // The corner of the printable area lies a quarter inch (18 points) in;
    // the picture covers 144 x 72 points from there.
    EXPECT_EQ(255, page.at(21, 21)[0]);
    EXPECT_EQ(0, page.at(21, 21)[2]);
    EXPECT_EQ(255, page.at(158, 86)[0]);
    EXPECT_EQ(255, page.at(14, 21)[2]);   // left of the printable area: paper
    EXPECT_EQ(255, page.at(165, 21)[1]);  // right of the picture: paper
    EXPECT_EQ(255, page.at(21, 93)[1]);   // below it: paper
}

TEST_F(PrintJob, StagesThePrinterRefuses)
{
    struct row {
        const char* fail;
        print_open_result opened;
        bool page_starts, page_ends, finishes;
    };
    const row rows[] = {
        {"", PRINT_OPEN_OK, true, true, true},
        {"fail create\n", PRINT_OPEN_NO_DEVICE, false, false, false},
        {"fail start_doc\n", PRINT_OPEN_NO_DOCUMENT, false, false, false},
        // no page reached the document: nothing is sent
        {"fail start_page\n", PRINT_OPEN_OK, false, false, true},
        {"fail end_page\n", PRINT_OPEN_OK, true, false, true},
        {"fail end_doc\n", PRINT_OPEN_OK, true, true, false},
    };
    int kept = 0;
    for (const row& r : rows) {
        printer(r.fail);
        EXPECT_EQ(r.opened, print_job_open(&info_, nullptr)) << r.fail;
        if (r.opened != PRINT_OPEN_OK) {
            EXPECT_EQ(nullptr, info_.job) << r.fail;
            continue;
        }
        EXPECT_EQ(r.page_starts, print_job_start_page(&info_)) << r.fail;
        EXPECT_EQ(r.page_ends, print_job_end_page(&info_)) << r.fail;
        EXPECT_EQ(r.finishes, print_job_finish(&info_)) << r.fail;
        kept += r.finishes && r.page_ends ? 1 : 0;
        EXPECT_EQ(nullptr, info_.job);
    }
    // Only the jobs the printer took are kept.
    EXPECT_TRUE(std::filesystem::exists(job(kept)));
    EXPECT_FALSE(std::filesystem::exists(job(kept + 1)));

    // The printer is gone: no device.
    std::filesystem::remove(folder_ + "/Office.printer");
    EXPECT_EQ(PRINT_OPEN_NO_DEVICE, print_job_open(&info_, nullptr));
}

TEST_F(PrintJob, PrinterGoneMidJobLosesOnlyThatJob)
{
    printer();
    ASSERT_EQ(PRINT_OPEN_OK, print_job_open(&info_, nullptr));
    ASSERT_TRUE(print_job_start_page(&info_));
    ASSERT_TRUE(print_job_end_page(&info_));
    std::filesystem::remove(folder_ + "/Office.printer");
    EXPECT_FALSE(print_job_start_page(&info_));
    EXPECT_FALSE(print_job_finish(&info_));
    EXPECT_FALSE(std::filesystem::exists(job(1)));
}

// The file destination writes the document over the chosen file, at the
// paper's full size with the picture from its very corner; without a file
// it opens no job, and a file it cannot write fails the job.
TEST_F(PrintJob, TheFileDestinationWritesTheChosenFile)
{
    if (!kd_test_have_program("pdfinfo") || !kd_test_have_program("pdftoppm"))
        GTEST_SKIP() << "poppler-utils is not installed";
    setenv("PAPERSIZE", "letter", 1);
    std::strcpy(list_[0].name, print_file_destination);
    EXPECT_EQ(PRINT_OPEN_NO_DOCUMENT, print_job_open(&info_, nullptr));
    EXPECT_EQ(nullptr, info_.job);

    const std::string chosen = folder_ + "/Plans/A-101.pdf";
    std::filesystem::create_directories(folder_ + "/Plans");
    ASSERT_EQ(PRINT_OPEN_OK, print_job_open(&info_, chosen.c_str()));
    EXPECT_EQ(2550, info_.job->device_w);
    EXPECT_EQ(3300, info_.job->device_h);
    ASSERT_TRUE(print_job_start_page(&info_));
    print_job_place(&info_, solid(20, 10, 255, 0, 0), 20, 10, 600, 300);
    ASSERT_TRUE(print_job_end_page(&info_));
    ASSERT_TRUE(print_job_finish(&info_));

    std::string info = kd_test_run("pdfinfo '" + chosen + "'");
    EXPECT_NE(std::string::npos, collapsed(info).find("Pages: 1\n")) << info;
    EXPECT_NE(std::string::npos, collapsed(info).find("Page size: 612 x 792 pts")) << info;
    std::string out = folder_ + "/file_page";
    kd_test_run("pdftoppm -r 72 '" + chosen + "' '" + out + "'");
    rgb_picture page = read_ppm(out + "-1.ppm");
    ASSERT_EQ(612, page.width);
    EXPECT_EQ(0, page.at(1, 1)[2]);     // red from the corner
    EXPECT_EQ(255, page.at(1, 1)[0]);
    EXPECT_EQ(255, page.at(150, 1)[2]); // paper past the picture's 144 points
    // A new file of the user's gets the usual mode, not the job's private one.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat made{};
    ASSERT_EQ(0, stat(chosen.c_str(), &made));
    EXPECT_EQ(0666 & ~mask, made.st_mode & 07777);
    // Nothing is sent to any printer.
    EXPECT_FALSE(std::filesystem::exists(job(1)));

    // A folder that is gone by the end: the job fails, nothing is made.
    const std::string lost = folder_ + "/Gone/A-101.pdf";
    ASSERT_EQ(PRINT_OPEN_OK, print_job_open(&info_, lost.c_str()));
    ASSERT_TRUE(print_job_start_page(&info_));
    ASSERT_TRUE(print_job_end_page(&info_));
    EXPECT_FALSE(print_job_finish(&info_));
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/Gone"));
    unsetenv("PAPERSIZE");
}
