// Rendering pages through the built converter and through stand-ins: the
// modes, the names, the stale files, the records and the progress text.
#include "imaging/pdf_fetch_page.h"
#include "tests/tools/pdf2image/sample_pdf.h"
#include "tests/ui/documents/documents_fixture.h"

#include <wx/frame.h>
#include <wx/statusbr.h>

#include <cstdlib>

namespace {

struct PdfFetch : documents_fixture {
    std::string pdf_of(int pages)
    {
        // The page count is part of the name, so sets of different length do not overwrite each
        // other.
        std::string pdf = folder + "/pages" + std::to_string(pages) + ".pdf";
        std::vector<sample_page> list;
        for (int i = 0; i < pages; i++) {
            sample_page p;
            // PDF sizes are in points, 72 to the inch, so a page measures 4 by 3 inches.
            p.width_pt = 4 * 72;  // small pages keep the test fast
            p.height_pt = 3 * 72;
            p.content = sample_text(20, 100, 14, "Page " + std::to_string(i + 1));
            list.push_back(p);
        }
        sample_pdf_write(pdf, list);
        return pdf;
    }

    // Fixes the arguments that these tests do not vary. records may be null when the caller wants
    // only the files; a status frame makes page 0 run the converter once for each page.
    bool fetch(const std::string& converter, const std::string& pdf, const std::string& base,
               int page, int first, int count, pdf_page_info* records, wxFrame* status = nullptr)
    {
        return pdf_fetch_page_image(converter.c_str(), work.c_str(), pdf.c_str(), base.c_str(),
                                    page, first, true, 1, 100, count, records, status,
                                    log_path.c_str(), nullptr, nullptr);
    }
};

TEST_F(PdfFetch, AllPagesFromFiveBesideAStaleSeventhAreRecordedWithTheirSha1)
{
    if (!kd_test_have_program("tiffinfo") || !kd_test_have_program("sha1sum"))
        GTEST_SKIP() << "tiffinfo or sha1sum is not installed";
    std::string pdf = pdf_of(3);
    std::string base = work + "import";
    // A stale image of an earlier import under the third page's number.
    kd_test_write_file(base + "_0007.jpg", "stale");
    // Three pages from number 5 take 0005, 0006 and 0007. The stale file has the last number but
    // another extension, so the new image would not overwrite it and two images of one page would
    // remain.
    pdf_page_info records[3] = {};
    ASSERT_TRUE(fetch(session->pdf2image_path, pdf, base, 0, 5, 3, records));
    // Without a status frame a single "extract_all" run gets the count 3 and the first number 5.
    EXPECT_NE(log().find("\"extract_all\" \"" + pdf + "\" \"100\" \"3\" \"5\""),
              std::string::npos)
        << log();
    EXPECT_EQ(access((base + "_0007.jpg").c_str(), F_OK), -1);
    for (int i = 0; i < 3; i++) {
        std::string image = base + "_000" + std::to_string(5 + i) + ".tif";
        ASSERT_EQ(access(image.c_str(), F_OK), 0) << image;
        // sha1sum prints 40 hexadecimal digits and then the file name, so the cut leaves the
        // digest alone.
        std::string sum = kd_test_run("sha1sum '" + image + "'").substr(0, 40);
        EXPECT_EQ(std::string(records[i].image_sha1), sum);
        EXPECT_EQ(records[i].image_size, (int)std::stoll(kd_test_run("stat -c %s '" + image + "'")));
        int code = -1;
        std::string info = kd_test_run("tiffinfo '" + image + "' 2>&1", &code);
        EXPECT_EQ(code, 0) << info;
        // tiffinfo names the compression of the image, which shows that the file is a readable
        // TIFF and how it is packed.
        EXPECT_NE(info.find("CCITT Group 4"), std::string::npos) << info;
    }
}

TEST_F(PdfFetch, ArgumentsThatAreNotARenderingRunNothing)
{
    pdf_page_info record = {};
    // A negative page and, in the next call, a first number of 0 are both refused. The log then
    // has no command line, so the refusal came before any converter was started.
    EXPECT_FALSE(fetch(session->pdf2image_path, "x.pdf", work + "b", -1, 1, 1, &record));
    EXPECT_FALSE(fetch(session->pdf2image_path, "x.pdf", work + "b", 0, 0, 1, &record));
    EXPECT_EQ(log().find("command line"), std::string::npos);
}

TEST_F(PdfFetch, OnePageReplacesAStaleImageAndAPdfOutputIsNoImage)
{
    std::string pdf = pdf_of(2);
    std::string base = work + "pdf2image_tmp";
    kd_test_write_file(base + ".jpg", "stale");
    // Page 2 is rendered under the base name with no number, so the old .jpg would lie beside the
    // new .tif if it were not deleted.
    ASSERT_TRUE(fetch(session->pdf2image_path, pdf, base, 2, 1, 0, nullptr));
    EXPECT_NE(access((base + ".tif").c_str(), F_OK), -1);
    EXPECT_EQ(access((base + ".jpg").c_str(), F_OK), -1);

    // A stand-in that writes only a one-page PDF for the page.
    std::string only_pdf = script("only_pdf", "touch \"$6.pdf\"\n");
    // The script ends with exit code 0 and its PDF does exist, yet the call fails: success needs
    // an image file.
    EXPECT_FALSE(fetch(only_pdf, pdf, work + "other", 1, 1, 0, nullptr));
    EXPECT_EQ(access((work + "other.pdf").c_str(), F_OK), 0);
}

TEST_F(PdfFetch, PageByPageShowsItsProgressAndStopsAtAFailedPage)
{
    // The stand-in renders page 1, fails page 2 with exit code 4 and would
    // render page 3.
    std::string converter = script("pager",
                                   "[ \"$5\" = 2 ] && exit 4\nprintf 'image %s' \"$5\" > \"$6.jpg\"\n");
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "status");
    frame->CreateStatusBar(2);
    pdf_page_info records[3] = {};
    std::string base = work + "sheet";
    // The call still succeeds after page 2 failed, since page 1 was rendered. File numbers start
    // at 12, so page 1 is _0012 and page 3 would have been _0014.
    ASSERT_TRUE(fetch(converter, folder + "/any.pdf", base, 0, 12, 3, records, frame));
    EXPECT_EQ(std::string(frame->GetStatusBar()->GetStatusText(0).utf8_str()), "");
    EXPECT_EQ(records[0].image_size, 7);
    EXPECT_EQ(std::string(records[0].image_sha1).size(), 40u);
    // The failed page and the page never reached keep their zeroed records.
    EXPECT_EQ(records[1].image_size, 0);
    EXPECT_EQ(records[2].image_size, 0);
    EXPECT_EQ(access((base + "_0012.jpg").c_str(), F_OK), 0);
    EXPECT_EQ(access((base + "_0014.jpg").c_str(), F_OK), -1);
    EXPECT_NE(log().find("\"extract\" \"" + folder + "/any.pdf\" \"100\" \"3\" \"1\" \"" + base +
                         "_0012\""),
              std::string::npos)
        << log();
    // Each page ran with the windows disabled and events going.
    EXPECT_EQ(bridge_recorder_documents().event_modes, (std::vector<int>{1, 1}));
    // wxWidgets frames are ended with Destroy(), which deletes the object itself, and not with
    // delete.
    frame->Destroy();
}

TEST_F(PdfFetch, TheProgressTextCountsThePages)
{
    // The status bar is read while each page's run lets events through.
    std::string converter = script("quiet", "printf x > \"$6.jpg\"\n");
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "status");
    frame->CreateStatusBar(1);
    std::vector<std::string> texts;
    // Called at each event step of a run, so one page can add the same text several times. That is
    // why only the first and last texts are compared below.
    bridge_recorder_documents().during_events = [&] {
        texts.push_back(std::string(frame->GetStatusBar()->GetStatusText(0).utf8_str()));
    };
    ASSERT_TRUE(fetch(converter, folder + "/any.pdf", work + "p", 0, 1, 2, nullptr, frame));
    // Stops the test here, because front() and back() on an empty vector are undefined.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Converting pdf page to image: 1 of 2");
    EXPECT_EQ(texts.back(), "Converting pdf page to image: 2 of 2");
    EXPECT_EQ(std::string(frame->GetStatusBar()->GetStatusText(0).utf8_str()), "");
    // The callback uses the frame and the local list, so it is taken away before either is gone.
    bridge_recorder_documents().during_events = nullptr;
    frame->Destroy();
}

} // namespace
