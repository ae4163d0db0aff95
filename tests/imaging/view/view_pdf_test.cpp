// A PDF page through the real converter.
#include "core/records/view.h"
#include "imaging/view_geometry.h"
#include "imaging/view_load.h"
#include "imaging/wx/view_regen_wx.h"
#include "tests/imaging/view/view_recorders.h"
#include "tests/support/test_env.h"
#include "tests/tools/pdf2image/sample_pdf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>

namespace {

std::string converter()
{
    return std::string(KD_BUILD_DIR) + "/bin/pdf2image";
}

// Files named "pdf2image_tmp*" anywhere under the run's temporary folder.
int stale_page_files(const std::string& folder)
{
    std::string out = kd_test_run("find '" + folder + "' -name 'pdf2image_tmp*' | wc -l");
    return atoi(out.c_str());
}

} // namespace

TEST(ViewPdf, APageIsRenderedDecodedAndItsScratchFilesRemoved)
{
    view_harness h;
    strcpy(h.s.pdf2image_path, converter().c_str());
    std::string dir = kd_test_make_dir("pdf");
    std::string path = dir + "/plans.pdf";
    sample_page page;
    page.width_pt = 36 * 72 / 4;  // a 9 x 6 inch page keeps the test fast
    page.height_pt = 24 * 72 / 4;
    page.content = sample_drawing(page.width_pt, page.height_pt, 3, 7);
    ASSERT_TRUE(sample_pdf_write(path, {page, page}));

    image__load(&h.s, &h.v.images, false, VIEW_NO_ZOOM, path.c_str(), 2, 100, 0, nullptr);
    ASSERT_TRUE(image_is_loaded(&h.v.images)) << h.log();
    EXPECT_TRUE(h.v.images.from_pdf);
    EXPECT_EQ(h.v.images.image_kind, 8);
    EXPECT_EQ(h.v.images.width, 900);
    EXPECT_EQ(h.v.images.height, 600);
    EXPECT_EQ(h.v.images.dpi, 100);
    EXPECT_EQ(stale_page_files(kd_test_home()), 0);

    // a page the document lacks: the message, no image, no paths
    h.clear_log();
    image__load(&h.s, &h.v.images, false, VIEW_NO_ZOOM, path.c_str(), 9, 100, 0, nullptr);
    EXPECT_FALSE(image_is_loaded(&h.v.images));
    EXPECT_EQ(h.v.images.full_path[0], 0);
    EXPECT_NE(h.log().find("image__load_file, message: Error reading pdf file:\n" + path),
              std::string::npos);
    EXPECT_EQ(stale_page_files(kd_test_home()), 0);
}

TEST(ViewPdf, APagePreviewIsTheWholePageCentredOnGrey)
{
    view_harness h;
    strcpy(h.s.pdf2image_path, converter().c_str());
    std::string path = kd_test_make_dir("pdfpreview") + "/plans.pdf";
    sample_page page;
    page.width_pt = 36 * 72 / 4;
    page.height_pt = 24 * 72 / 4;
    page.content = sample_drawing(page.width_pt, page.height_pt, 3, 7);
    ASSERT_TRUE(sample_pdf_write(path, {page}));
    int loads = 0, full = 0;
    auto load = [&](sheet_images* images, bool full_size) {
        loads++;
        full += full_size;
        image__load(&h.s, images, false, full_size ? 1 : 0.2, path.c_str(), 1, 100, 0, nullptr);
        return image_is_loaded(images);
    };
    // 900 x 600 pixels into 200 x 200: below a quarter, so the reduced load
    // serves; the page is 200 x 133 in the middle.
    wxImage* preview = sheet_preview_from(&h.s, &h.f, &h.v, &h.vec, load, 0, 200, 200, true);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(1, loads);
    EXPECT_EQ(0, full);
    EXPECT_EQ(200, preview->GetWidth());
    EXPECT_EQ(200, preview->GetHeight());
    EXPECT_EQ(94, preview->GetRed(100, 10));   // above the page
    EXPECT_EQ(94, preview->GetRed(100, 190));  // below it
    EXPECT_NE(94, preview->GetRed(100, 100));  // the page
    delete preview;

    // Larger than a quarter: loaded again at full size, turned a quarter.
    wxImage* big = sheet_preview_from(&h.s, &h.f, &h.v, &h.vec, load, 1, 700, 800, true);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(1, full);
    EXPECT_EQ(94, big->GetRed(10, 400));       // beside the turned page (533 x 800)
    EXPECT_EQ(94, big->GetRed(690, 400));
    EXPECT_NE(94, big->GetRed(350, 400));
    delete big;
}
