// Specification PDFs of a local project: page-size classes of PDFs made at
// test time and read by the real converter, and a PDF kept as a
// specification volume of an archive project.
#include "projects/spec_pdf.h"

#include "core/records/new_document_entry.h"
#include "core/util_string.h"
#include "projects/local_store.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/test_env.h"
#include "tests/tools/pdf2image/sample_pdf.h"

#include <gtest/gtest.h>

namespace {

// The path is under the build directory, so the converter must have been built before these tests
// run.
std::string converter()
{
    return std::string(KD_BUILD_DIR) + "/bin/pdf2image";
}

// `count` pages of width x height inches.
std::vector<sample_page> pages(int count, double width, double height)
{
    // PDF lengths are in points, 72 to the inch: an 8.5 x 11 page becomes 612 x 792. Every page of
    // the result is a copy of this one.
    sample_page page;
    page.width_pt = width * 72;
    page.height_pt = height * 72;
    page.content = sample_text(36, 36, 10, "page");
    return std::vector<sample_page>((size_t)count, page);
}

// The left list comes in by value, so appending to it leaves the caller's list alone. Sums chain
// from left to right, which keeps the pages in the order they are written in a row.
std::vector<sample_page> operator+(std::vector<sample_page> a, const std::vector<sample_page>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// Each row is written as a real PDF and classified through the converter, so a wrong class can
// come from the page sizes read or from the rule applied to them. The refusals follow, each told
// apart by its reason text.
TEST(SpecPdf, PageSizeClasses)
{
    std::string folder = kd_test_make_dir("classes") + "/";
    struct row {
        std::vector<sample_page> pdf;
        int page_class;
    };
    // A single page can tip the class: three 11 x 17 pages give 4 beside one letter page and 5
    // beside two. Orientation is part of the input too, since width and height are passed as
    // written.
    const row rows[] = {
        {pages(40, 8.5, 11) + pages(2, 11, 17), 5},
        {pages(1, 8.5, 11) + pages(3, 11, 17), 4},
        {pages(2, 8.5, 11) + pages(3, 11, 17), 5},
        {pages(10, 11, 17), 3},
        {pages(1, 11, 17), 5}, // half of one page, rounded down, is none
        {pages(2, 11, 17), 3},
        {pages(30, 24, 36), 0},
        {pages(3, 11, 8.5), 6},
        {pages(1, 8.5, 11) + pages(1, 36, 24) + pages(1, 11, 17), 2},
        {pages(1, 36, 24) + pages(1, 17, 11), 1},
    };
    int n = 0;
    for (const row& r : rows) {
        std::string pdf = folder + "doc" + std::to_string(n++) + ".pdf";
        ASSERT_TRUE(sample_pdf_write(pdf, r.pdf));
        // Both outputs start with values no good result has, so the checks below fail if the call
        // leaves either unset: the count must become the number of pages (42 for the first row)
        // and the reason must be emptied.
        int count = -1;
        char reason[100] = "x";
        EXPECT_EQ(r.page_class,
                  volume_aux__classify_pdf_pages(pdf.c_str(), &count, converter().c_str(),
                                                 folder.c_str(), 0, reason, sizeof reason, nullptr,
                                                 nullptr))
            << pdf;
        EXPECT_EQ((int)r.pdf.size(), count);
        EXPECT_STREQ("", reason);
    }

    int count = 0;
    char reason[100];
    kd_test_write_file(folder + "notes.txt", "plain text, not a PDF");
    const std::pair<std::string, const char*> refused[] = {
        {folder + "missing.pdf", "File not found"},
        {folder + "notes.txt", "File not a pdf file"},
    };
    // The two reasons differ, so text left over from the first refusal cannot satisfy the second
    // check.
    for (const auto& item : refused) {
        EXPECT_EQ(-1, volume_aux__classify_pdf_pages(item.first.c_str(), &count, converter().c_str(),
                                                     folder.c_str(), 0, reason, sizeof reason,
                                                     nullptr, nullptr));
        EXPECT_STREQ(item.second, reason);
    }
    // Without qpdf the password case is skipped silently and the test still passes.
    if (kd_test_have_program("qpdf")) {
        ASSERT_TRUE(sample_pdf_write(folder + "plain.pdf", pages(1, 8.5, 11)));
        // The values after --encrypt are the user password, the owner password and the key length.
        // With a user password set, the file cannot be read without it.
        kd_test_run("qpdf --encrypt 'secret' owner 256 -- '" + folder + "plain.pdf' '" + folder +
                    "locked.pdf'");
        EXPECT_EQ(-1, volume_aux__classify_pdf_pages((folder + "locked.pdf").c_str(), &count,
                                                     converter().c_str(), folder.c_str(), 0, reason,
                                                     sizeof reason, nullptr, nullptr));
        EXPECT_STREQ("PDF has password, not supported to store in Kendavor", reason);
    }
}

TEST(SpecPdf, ALetterPdfBecomesASpecificationVolumeOfTheArchive)
{
    // The archive starts with two volumes, so the PDF added below becomes the third.
    open_archive p(1);
    session_info* s = p.f.session.get();
    util_strncpy(s->pdf2image_path, converter().c_str(), sizeof s->pdf2image_path);
    s->spec_max_mb = 32;
    s->spec_min_class = 4;
    s->project.kind = 3;
    // The folder ends in a slash, so this path lies one level above the projects folder and the
    // PDF is not found among the project's own files.
    std::string pdf = p.folder + "../general notes.pdf";
    ASSERT_TRUE(sample_pdf_write(pdf, pages(3, 8.5, 11)));
    new_document_list pending = {};
    // With a list passed in, the add only queues an entry in it; the project changes when the list
    // is flushed.
    ASSERT_EQ(1, volume_aux__add_spec_pdf(s, "General Notes", "https://x.test/n.pdf", pdf.c_str(),
                                          &pending, nullptr, nullptr));
    ASSERT_EQ(1, pending.count);
    EXPECT_EQ(3, pending.entries[0].page_count);
    EXPECT_EQ(2, s->local_volume_count); // nothing added before the batch ends

    ASSERT_EQ(1, volume_aux__flush_new_files(s, &pending));
    // The flush leaves the list without entries, which lets the refused PDF below reuse it and be
    // checked against a count of 0.
    EXPECT_EQ(nullptr, pending.entries);
    ASSERT_EQ(3, s->local_volume_count);
    // The prefix is the volume's number, 3, and the blank in the name has become an underscore.
    EXPECT_STREQ("3_general_notes.pdf", s->local_volumes[2].file_base);
    EXPECT_EQ(3, s->local_volumes[2].page_count);
    EXPECT_EQ(1, s->local_volumes[2].new_file);
    ASSERT_EQ(1, volume_aux__save_local_project(s, 1, nullptr));
    // The member is compared byte for byte with the source, so the PDF must go into the archive
    // unaltered.
    EXPECT_EQ(kd_test_read_file(pdf), p.member("3_general_notes.pdf"));

    // A PDF the converter cannot read is refused with its reason.
    kd_test_write_file(p.folder + "../broken.pdf", "%PDF-1.4\nnothing else");
    // Boxes recorded earlier are dropped, so the last one read below belongs to this call.
    bridge_recorder_reset();
    EXPECT_EQ(0, volume_aux__add_spec_pdf(s, "Broken", "", (p.folder + "../broken.pdf").c_str(),
                                          &pending, nullptr, nullptr));
    EXPECT_EQ(0, pending.count);
    // This has to stop the test when no box was shown, because back() on an empty list is
    // undefined.
    ASSERT_FALSE(bridge_recorder_message_boxes().empty());
    EXPECT_EQ("Can not process file:\nBroken\n - Error reading PDF file\ncannot read the PDF file " +
                  p.folder + "../broken.pdf",
              bridge_recorder_message_boxes().back().message);
}
