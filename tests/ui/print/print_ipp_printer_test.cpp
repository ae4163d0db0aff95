// The CUPS backend against a real IPP printer: CUPS's own ippeveprinter on
// loopback, reached by its "ipp://" address.
#include "ui/print/print_backend.h"

#include "tests/support/ipp_printer.h"
#include "tests/support/test_env.h"
#include "ui/print/print_job.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// GoogleTest builds a new fixture for each test, so each one gets a printer of its own and finds
// no jobs left by another.
class IppPrinter : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why = printer_.start();
        // If the printer is not available, the test is skipped with the reason from start(). If it
        // is, any reason at all is a failure, so a broken start is not passed over as a skip.
        if (!kd_ipp_printer::available())
            GTEST_SKIP() << why;
        ASSERT_EQ("", why);
        uri_ = printer_.uri();
    }

    kd_ipp_printer printer_;
    std::string uri_;
};

}  // namespace

TEST_F(IppPrinter, DefaultMediaAndPrintablePageAsItLies)
{
    print_media media{};
    ASSERT_EQ(print_backend_default_media(uri_.c_str(), &media), 1);
    // Sizes are in hundredths of a millimetre: 8.5 inches x 2540 = 21590, and the margin of 635 is
    // a quarter inch. Two margins leave the 8.0 x 10.5 inches measured below.
    EXPECT_EQ(media.width, 21590);
    EXPECT_EQ(media.length, 27940);
    EXPECT_EQ(media.left, 635);
    EXPECT_EQ(media.top, 635);

    print_devmode portrait{};
    print_page_measure page{};
    ASSERT_EQ(print_backend_measure(uri_.c_str(), &portrait, 8.5, 11.0, &page), 1);
    EXPECT_DOUBLE_EQ(page.dpi_x, 600);
    EXPECT_DOUBLE_EQ(page.dpi_y, 600);
    EXPECT_NEAR(page.width_in, 8.0, 1e-9);
    EXPECT_NEAR(page.height_in, 10.5, 1e-9);

    print_devmode landscape{};
    // dmFields marks which settings count, so the orientation needs its flag as well as the value
    // 2, landscape. The paper is still passed as 8.5 x 11, and only the measured area is
    // exchanged.
    landscape.dmFields = PRINT_DM_ORIENTATION;
    landscape.dmOrientation = 2;
    ASSERT_EQ(print_backend_measure(uri_.c_str(), &landscape, 8.5, 11.0, &page), 1);
    EXPECT_NEAR(page.width_in, 10.5, 1e-9);
    EXPECT_NEAR(page.height_in, 8.0, 1e-9);
}

TEST_F(IppPrinter, AbsentPrinterIsNotFound)
{
    // A second port with nobody behind it: the backend reports no page
    // instead of inventing one.
    int other = kd_ipp_printer::free_port();
    std::string missing = "ipp://localhost:" + std::to_string(other) + "/ipp/print";
    print_page_measure page{};
    // A marker value: on failure the caller's page must stay as it was.
    page.dpi_x = 123;
    print_devmode settings{};
    EXPECT_EQ(print_backend_measure(missing.c_str(), &settings, 8.5, 11.0, &page), 0);
    EXPECT_EQ(page.dpi_x, 123);
}

TEST_F(IppPrinter, ThreePagesGoOutAsOneJobOfPaperSizedPages)
{
    print_printer_entry entry{};
    // Copying one byte less than the size keeps the last zero of the cleared entry, so the name is
    // terminated even if the address is cut.
    std::strncpy(entry.name, uri_.c_str(), sizeof entry.name - 1);
    print_info info{};
    info.printer_list = &entry;
    info.printer_list_count = 1;
    ASSERT_EQ(PRINT_OPEN_OK, print_job_open(&info, nullptr));
    for (int page = 0; page < 3; ++page) {
        ASSERT_TRUE(print_job_start_page(&info));
        // A 30 x 20 pixel picture is stretched to 600 x 400 dots, one inch wide at 600 dpi. The
        // grey of 0, 60 and 120 makes the pages differ.
        print_job_place(&info, std::vector<uint8_t>(30 * 20 * 3, uint8_t(60 * page)), 30, 20, 600, 400);
        ASSERT_TRUE(print_job_end_page(&info));
    }
    ASSERT_TRUE(print_job_finish(&info));
    std::vector<std::string> jobs;
    // The printer takes in the document as a separate process, so its file may appear only after
    // print_job_finish has returned.
    ASSERT_TRUE(kd_test_wait_for_jobs(printer_, &jobs, 1));
    ASSERT_EQ(1u, jobs.size());
    int code = -1;
    kd_test_run("qpdf --check '" + jobs[0] + "'", &code);
    EXPECT_EQ(0, code);
    std::string pdfinfo = kd_test_run("pdfinfo '" + jobs[0] + "'");
    size_t pages = pdfinfo.find("Pages:");
    ASSERT_NE(std::string::npos, pages) << pdfinfo;
    // "Pages:" is six characters long, and atoi skips the blanks that follow it.
    EXPECT_EQ(3, std::atoi(pdfinfo.c_str() + pages + 6)) << pdfinfo;
    // The printer's default media, Letter.
    EXPECT_NE(std::string::npos, pdfinfo.find("612 x 792 pts")) << pdfinfo;
}
