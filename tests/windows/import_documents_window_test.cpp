// Importing documents on the real main frame: one document into sheet
// files in each plan format (read back by tiffinfo, qpdf, pdfinfo and our
// EXIF reader), refused inputs, the import into a local volume (ids, zip
// order, nested archives, a password stop), registration with the stand-in
// server in batches, and the New Volume dialog reached from Select Sheet's
// New button, importing the sample drawing set into a new volume.
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "tests/tools/pdf2image/sample_pdf.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/records/new_document_entry.h"
#include "core/records/volume_records.h"
#include "core/util_string.h"
#include "imaging/jpeg_exif.h"
#include "imaging/pdf_writer.h"
#include "tools/server/kdserver.h"
#include "ui/documents/import_file.h"
#include "ui/documents/new_volume.h"
#include "ui/documents/volume_import.h"
#include "ui/session/upload_glue.h"
#include "ui/session/upload_queue.h"
#include "volume/volume_set.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A PDF of `count` small pages (4 x 3 inches) with a title drawn on each.
std::string make_pdf(const std::string& path, int count, double width_in = 4, double height_in = 3)
{
    // PDF page sizes are in points, 72 to the inch, so the default page of 4 x 3 inches becomes
    // 288 x 216 points. Pages are numbered from 1 in their text.
    std::vector<sample_page> pages;
    for (int i = 0; i < count; i++) {
        sample_page p;
        p.width_pt = width_in * 72;
        p.height_pt = height_in * 72;
        p.content = sample_text(20, 100, 14, "Sheet " + std::to_string(i + 1));
        pages.push_back(p);
    }
    // A failed write is reported but does not stop the caller: gtest's ASSERT macros need a
    // function returning void, and this one returns the path. A test that goes on after this fails
    // again at its import.
    EXPECT_TRUE(sample_pdf_write(path, pages));
    return path;
}

// Appends the low byte first, so 0x0112 becomes 12 01, the byte order make_photo declares in its
// TIFF header. Bits above the sixteenth are dropped, so the value must fit 16 bits.
void put16(std::string& s, unsigned v)
{
    s += (char)(v & 255);
    s += (char)(v >> 8);
}

// The low half goes first, which keeps all four bytes little-endian: 8 becomes 08 00 00 00.
void put32(std::string& s, unsigned v)
{
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

// A colour JPEG whose Exif block says `orientation`: smooth colour, as a
// photograph is, so it does not shrink when dithered to black and white.
std::string make_photo(const std::string& path, unsigned orientation)
{
    // The picture is made without the Exif block under a second name, which stays in the folder
    // next to the result. Paths are put between single quotes for the shell, so they must not
    // contain one.
    std::string plain = path + ".plain.jpg";
    shell_output("convert -size 300x200 gradient:red-blue -quality 92 '" + plain + "'");
    std::string jpeg = kd_test_read_file(plain);
    // The length is given because the literal holds a zero byte, at which a plain conversion would
    // stop. "II" declares little-endian numbers, as put16 and put32 write them.
    std::string tiff = std::string("II*\0", 4);
    // Offset of the first directory, counted from the "II": it follows directly after these 8
    // header bytes.
    put32(tiff, 8);
    // The directory holds one entry of 12 bytes: tag 0x0112 (orientation), type 3 (16-bit number),
    // a count of one and the value.
    put16(tiff, 1);
    put16(tiff, 0x0112);
    put16(tiff, 3);
    put32(tiff, 1);
    // The value field is four bytes wide and a 16-bit value sits in its first two, so two zero
    // bytes must follow. Without them the next-directory offset would be read from the wrong
    // place.
    put16(tiff, orientation);
    put16(tiff, 0);
    // A zero offset ends the chain of directories.
    put32(tiff, 0);
    std::string body = std::string("Exif\0\0", 6) + tiff;
    std::string app1 = "\xFF\xE1";
    // JPEG segment lengths are big-endian, unlike the TIFF data inside, and count their own two
    // bytes but not the marker. Here the TIFF part is 8 + 2 + 12 + 4 = 26 bytes, the body 32 and
    // the length 34, written 00 22.
    app1 += (char)((body.size() + 2) >> 8);
    app1 += (char)((body.size() + 2) & 255);
    // The segment goes right behind the two-byte start-of-image marker, which must stay first in
    // the file; the rest of the picture follows unchanged.
    kd_test_write_file(path, jpeg.substr(0, 2) + app1 + body + jpeg.substr(2));
    return path;
}

// The frame with the window-test project open (its first volume current).
KendavorFrame* project_frame(int sheets = 2, std::string* folder = nullptr)
{
    // Any project still open is closed before the new one is opened, and the settings below are
    // put back to fixed values, so that a plan format or password set by another test cannot
    // decide this one's result.
    KendavorFrame* frame = window_test_frame();
    window_test_close_project(frame);
    EXPECT_TRUE(window_test_open_project(frame, sheets, folder));
    frame->session_info.config->Write("/UserPreferences/First/Measurement", true);
    frame->session_info.plan_format = 0;
    frame->session_info.pdf_password[0] = 0;
    return frame;
}

// What one import gave back: its return value, the call structure with the output fields filled
// in, and the texts of the message boxes shown. The page list in call.pages comes from malloc and
// is the test's to free.
struct imported {
    bool ok;
    import_file_call call;
    std::vector<std::string> boxes;
};

// Runs import_file on one document with "zad" as the base of the output names. The number in
// `first` goes into the names, so 5 gives zad_0005 for the first page, and call.sheet_number comes
// back advanced by the pages made.
imported import_one(KendavorFrame* frame, const std::string& folder, const std::string& name,
                    const std::string& dest, bool force_mono, int first = 1)
{
    imported r;
    // Catches the message boxes for as long as it lives, so it must exist before import_file runs,
    // and its texts are copied out before it goes.
    window_test_answers answers;
    r.call.source_folder = folder.c_str();
    r.call.source_name = name.c_str();
    r.call.force_mono = force_mono;
    r.call.dest_folder = dest.c_str();
    r.call.base_name = "zad";
    r.call.sheet_number = first;
    r.call.parent = frame;
    r.ok = import_file(&frame->session_info, &r.call);
    r.boxes = answers.texts;
    return r;
}

// sha1sum prints 40 hex digits and then the file name; only the digits are kept, so that copies
// under different names can be compared.
std::string sha1_of(const std::string& path)
{
    return shell_output("sha1sum '" + path + "'").substr(0, 40);
}

} // namespace

// Each case imports into a folder of its own, then compares the page list that import_file returns
// with the files on disk: names, titles, hashes and sizes. An outside program confirms what kind
// of file was written.
TEST(ImportFileWindow, PdfPagesInEachPlanFormat)
{
    KendavorFrame* frame = project_frame();
    session_info* s = &frame->session_info;
    std::string folder = kd_test_make_dir("import_pdf") + "/";
    make_pdf(folder + "two.pdf", 2);
    // The blank in the name and the capital extension are deliberate: the document must still be
    // taken for a PDF, and its single page is titled with the name less the extension, "Site
    // Plan".
    make_pdf(folder + "Site Plan.PDF", 1);
    // The converter titles the pages "Page N": a document imported alone
    // keeps them.
    struct Case {
        // Format 0 stores each page as a Group 4 TIFF, formats 1 and 2 as a PDF of one page. That
        // is why the two-page source must give two files in each of them.
        int format;
        const char* source;
        std::vector<std::string> files;
        std::vector<std::string> titles;
        const char* check;   // run on each file
        const char* expect;  // in its output
    } cases[] = {
        {0, "two.pdf", {"zad_0005.tif", "zad_0006.tif"}, {"Page 1", "Page 2"}, "tiffinfo", "CCITT Group 4"},
        {1, "two.pdf", {"zad_0005.pdf", "zad_0006.pdf"}, {"Page 1", "Page 2"}, "qpdf --check", "No syntax or stream encoding errors"},
        {2, "two.pdf", {"zad_0005.pdf", "zad_0006.pdf"}, {"Page 1", "Page 2"}, "pdfinfo", "Pages:           1"},
        {2, "Site Plan.PDF", {"zad_0005.pdf"}, {"Site Plan"}, "pdfinfo", "Pages:           1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + c.source);
        std::string dest = kd_test_make_dir("import_pdf_out") + "/";
        s->plan_format = c.format;
        // Starting at 5 instead of 1 shows that the numbering follows the caller: two pages become
        // 0005 and 0006, and the next free number is 7.
        imported r = import_one(frame, folder, c.source, dest, true, 5);
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(r.boxes.empty());
        // Has to stop the test on a mismatch, since the loop below reads r.call.pages by the index
        // of the expected files.
        ASSERT_EQ((int)c.files.size(), r.call.page_count);
        EXPECT_EQ(5 + (int)c.files.size(), r.call.sheet_number);
        // Counts what is in the folder, so a working file left beside the pages fails the case
        // too. It relies on the folder having been empty before the import.
        EXPECT_EQ(c.files.size(), (size_t)std::stoi(shell_output("ls '" + dest + "' | wc -l")));
        for (size_t i = 0; i < c.files.size(); i++) {
            const pdf_page_info& page = r.call.pages[i];
            EXPECT_EQ(c.files[i], page.import_text);
            EXPECT_EQ(c.titles[i], page.title);
            std::string path = dest + c.files[i];
            EXPECT_NE(shell_output(std::string(c.check) + " '" + path + "'").find(c.expect), std::string::npos);
            // The recorded hash and size must describe the file as finally written; taking them
            // before a last change to the file would fail here.
            EXPECT_EQ(sha1_of(path), page.image_sha1);
            EXPECT_EQ(std::stoi(shell_output("stat -c %s '" + path + "'")), page.image_size);
        }
        free(r.call.pages);
    }
    s->plan_format = 0;
}

// A table of images and documents, good and bad, goes through import_file one at a time. Each row
// fixes the return value, the stored file, the message and the password flag, and a refused
// document must leave the output folder empty.
TEST(ImportFileWindow, ImagesAndRefusedDocuments)
{
    KendavorFrame* frame = project_frame();
    session_info* s = &frame->session_info;
    std::string folder = kd_test_make_dir("import_images") + "/";
    // Orientation 6 is one that needs a turn, which the checks on the copy further down depend on.
    make_photo(folder + "photo.jpg", 6);
    const std::string photo_sha = sha1_of(folder + "photo.jpg");
    // One pixel is the smallest picture there is. Its size also serves later to recognise this
    // image inside a PDF.
    shell_output("convert -size 1x1 xc:red '" + folder + "dot.png'");
    shell_output("convert -size 600x400 xc:white -fill black -draw 'rectangle 50,50 300,200' -type bilevel "
        "-compress group4 '" + folder + "scan.tif'");
    shell_output("convert -size 600x400 xc:white -fill black -draw 'rectangle 50,50 300,200' -monochrome "
        "'" + folder + "mono.bmp'");
    // Three kinds of bad content under a good extension: no bytes at all, text in place of a
    // picture, and a correct PDF header with nothing usable behind it. The first two are refused
    // as images and the last as a PDF, so the wording of the message differs.
    kd_test_write_file(folder + "empty.pdf", "");
    kd_test_write_file(folder + "notes.jpg", "plain text, not a picture");
    kd_test_write_file(folder + "broken.pdf", "%PDF-1.4\nthis is no PDF body at all\n");
    make_pdf(folder + "open.pdf", 1);
    // The user and owner passwords are both "secret", so the document cannot be opened without
    // one.
    shell_output("qpdf --encrypt secret secret 256 -- '" + folder + "open.pdf' '" + folder + "locked.pdf'");
    // One image of 40 x 30 pixels: over a budget of 100 pixels a page.
    {
        // Three bytes a pixel, 40 x 30 x 3 = 3600 in all, matching the 24 bits per pixel passed
        // below.
        std::vector<unsigned char> pixels(40 * 30 * 3, 200);
        pdf_writer* writer = pdf_writer_open((folder + "huge.pdf").c_str(), 1, "test", false);
        ASSERT_NE(nullptr, writer);
        ASSERT_EQ(1, pdf_writer_add_page(writer, pixels.data(), 40, 30, 24, false, 10, 0, "Huge"));
        ASSERT_EQ(1, pdf_writer_close(writer));
    }

    // A photograph stays a JPEG of 300x200 even when black and white is forced, while a black and
    // white bitmap becomes a Group 4 TIFF without being forced. A locked PDF is not an error: the
    // import returns true, writes nothing and sets password_needed.
    struct Case {
        const char* source;
        bool force_mono;
        bool ok;
        const char* out_name;   // "" none
        const char* check;      // command whose output holds `expect`
        const char* expect;
        const char* box;        // message shown, "" none
        const char* reason;     // the converter's words under the path ("%s": the path)
        const char* budget;     // the converter's pixel budget, null for its default
    } cases[] = {
        {"photo.jpg", false, true, "zad_0001.jpg", "identify", "JPEG 300x200", "", "", nullptr},
        {"photo.jpg", true, true, "zad_0001.jpg", "identify", "JPEG 300x200", "", "", nullptr},  // a photo stays colour
        {"dot.png", false, true, "zad_0001.png", "identify", "PNG 1x1", "", "", nullptr},
        {"scan.tif", true, true, "zad_0001.tif", "tiffinfo", "CCITT Group 4", "", "", nullptr},
        {"mono.bmp", false, true, "zad_0001.tif", "tiffinfo", "CCITT Group 4", "", "", nullptr},
        {"empty.pdf", false, false, "", "", "", "File not valid Image:\n", "", nullptr},
        {"notes.jpg", false, false, "", "", "", "File not valid Image:\n", "", nullptr},
        {"broken.pdf", false, false, "", "", "", "Error reading PDF file:\n",
         "cannot read the PDF file %s", nullptr},
        {"huge.pdf", false, false, "", "", "", "Error reading PDF file:\n",
         "page 1 has images of 1200 pixels, more than the 100 allowed", "100"},
        {"locked.pdf", false, true, "", "", "", "", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + (c.force_mono ? " mono" : ""));
        std::string dest = kd_test_make_dir("import_images_out") + "/";
        // The budget is in the environment for this one import and removed straight after it,
        // before any check. Left in place, the 100 pixels meant for huge.pdf would also apply to
        // the rows and tests after it.
        if (c.budget)
            setenv("PDF2IMAGE_IMAGE_PIXELS", c.budget, 1);
        imported r = import_one(frame, folder, c.source, dest, c.force_mono);
        unsetenv("PDF2IMAGE_IMAGE_PIXELS");
        EXPECT_EQ(c.ok, r.ok);
        EXPECT_EQ(std::string(c.out_name), r.call.out_name);
        // The full message is the heading, the path and, if the converter gave a reason, a line
        // break and that reason. For broken.pdf the path thus appears twice, once on its own line
        // and once where "%s" stood in the reason.
        if (c.box[0]) {
            ASSERT_EQ(1u, r.boxes.size());
            std::string reason = c.reason;
            if (reason.find("%s") != std::string::npos)
                reason.replace(reason.find("%s"), 2, folder + c.source);
            EXPECT_EQ(c.box + folder + c.source + (reason.empty() ? "" : "\n" + reason),
                      r.boxes[0]);
        } else {
            // gtest evaluates the text after << only when the check fails, that is when the list
            // has an entry, so an empty list is not indexed.
            EXPECT_TRUE(r.boxes.empty()) << r.boxes[0];
        }
        if (c.out_name[0])
            EXPECT_NE(shell_output(std::string(c.check) + " '" + dest + c.out_name + "'").find(c.expect),
                      std::string::npos);
        else
            EXPECT_EQ("", shell_output("ls '" + dest + "'"));  // nothing written
        // Checked on each row, so that a damaged file is not mistaken for one that needs a
        // password.
        EXPECT_EQ(std::string(c.source) == "locked.pdf", r.call.password_needed);
        // Reached by refused documents as well; free does nothing with a null pointer.
        free(r.call.pages);
    }

    // The photograph's turning orientation is reset in the copy only.
    std::string dest = kd_test_make_dir("import_exif") + "/";
    imported r = import_one(frame, folder, "photo.jpg", dest, false);
    EXPECT_EQ(1, r.call.exif_turned);  // a quarter turn clockwise shows it upright
    // The stored copy must read 1, upright as stored, while the source still reads 6 and keeps its
    // hash. A viewer that obeys the tag would otherwise turn the copy once more.
    EXPECT_EQ(1, c_jpeg_exif((dest + "zad_0001.jpg").c_str(), false));
    EXPECT_EQ(6, c_jpeg_exif((folder + "photo.jpg").c_str(), false));
    EXPECT_EQ(photo_sha, sha1_of(folder + "photo.jpg"));

    // In plan format 1 the image just stored is wrapped, never a stale
    // sibling of its number left by an earlier import.
    s->plan_format = 1;
    dest = kd_test_make_dir("import_wrap") + "/";
    // A 700x500 picture with the very name the import would give a JPEG numbered 1. Choosing the
    // file to wrap by its number alone could pick this one in place of the PNG just stored.
    shell_output("convert -size 700x500 xc:blue '" + dest + "zad_0001.jpg'");
    r = import_one(frame, folder, "dot.png", dest, false);
    // Put back before the first ASSERT, which would leave the test with the format still set.
    s->plan_format = 0;
    ASSERT_TRUE(r.ok);
    EXPECT_STREQ("zad_0001.pdf", r.call.out_name);
    std::string images = shell_output("pdfimages -list '" + dest + "zad_0001.pdf'");
    // The width and height columns of pdfimages must read 1 and 1, the size of dot.png; the old
    // picture would show 700 and 500.
    EXPECT_NE(images.find("     1     1 "), std::string::npos) << images;
}

// Two imports into one volume. The first mixes plain files, an archive and an archive within an
// archive, and checks order, names and ids. The second meets a locked PDF part of the way through
// and checks what was added before the stop.
TEST(ImportToVolume, LocalIdsZipOrderNestedArchivesAndAPasswordStop)
{
    KendavorFrame* frame = project_frame(3);
    session_info* s = &frame->session_info;
    volume_record& volume = s->local_volumes[0];
    // Sheet ids with gaps: new ones continue after the largest.
    const int ids[] = {3, 9, 4};
    for (int i = 0; i < 3; i++)
        volume.sheets[i].sheet_id = ids[i];
    volume_aux__unload_volume(s, &frame->frame_info, &frame->view, &frame->vector, 0);

    std::string folder = kd_test_make_dir("import_local") + "/";
    std::string inner = kd_test_make_dir("import_local_inner") + "/";
    make_pdf(inner + "NoSection_A1.pdf", 1);
    make_pdf(inner + "A2.pdf", 1);
    // Running zip inside the folder keeps directory names out of the archive, and the files are
    // named in the order their sheets are expected in.
    shell_output("cd '" + inner + "' && zip -q '" + folder + "archive.zip' NoSection_A1.pdf A2.pdf");
    // An archive inside an archive: unpacking it keeps the outer one's files.
    make_pdf(inner + "C3.pdf", 1);
    shell_output("cd '" + inner + "' && zip -q nested.zip C3.pdf && zip -q '" + folder +
        "outer.zip' nested.zip A2.pdf");
    make_pdf(folder + "b.pdf", 2);
    shell_output("convert -size 300x200 plasma:fractal '" + folder + "a.jpg'");

    std::vector<import_file_entry> list(4);
    // The entries are plain structures, so everything but the path starts as zero.
    memset(list.data(), 0, list.size() * sizeof list[0]);
    const char* picked[] = {"b.pdf", "archive.zip", "a.jpg", "outer.zip"};
    for (int i = 0; i < 4; i++)
        util_strncpy(list[i].path, (folder + picked[i]).c_str(), sizeof list[i].path);
    {
        window_test_answers answers;
        ASSERT_TRUE(volume_import__add_files_to_plan_volume(s, true, list.data(), 4, 0, &volume,
                                                            false, false, false, false, false,
                                                            frame));
        EXPECT_TRUE(answers.texts.empty()) << answers.texts[0];
    }
    // Looked up again after the import, which adds to this volume's sheet list.
    volume_record& after = s->local_volumes[0];
    std::vector<std::string> names;
    std::vector<int> new_ids;
    // The first three sheets were there before, so the new ones start at index 3.
    for (int i = 3; i < after.sheet_count; i++) {
        names.push_back(after.sheets[i].description);
        new_ids.push_back(after.sheets[i].sheet_id);
    }
    EXPECT_EQ((std::vector<std::string>{"A1", "A2", "C3", "A2", "Page 1, b", "Page 2", "a"}), names);
    // Seven sheets take seven ids in a row, in the same order as the names.
    EXPECT_EQ((std::vector<int>{10, 11, 12, 13, 14, 15, 16}), new_ids);
    // Every new sheet's image is in the project folder, none left behind.
    std::string project = s->project.path;
    // The path may come with or without its closing slash, and the file names are appended
    // directly.
    if (project.back() != '/')
        project += '/';
    for (int i = 3; i < after.sheet_count; i++)
        EXPECT_TRUE(path_exists(project + after.sheets[i].file_name))
            << after.sheets[i].file_name;
    // The images are made under the "zad" name in the cache folder first; none with that name may
    // remain once they have moved to the project.
    EXPECT_EQ("", shell_output("ls '" + std::string(s->server_cache_path) + "' | grep '^zad_'"));

    // A password stop at the third of five files keeps the first two and
    // hands the last three to the password dialog.
    make_pdf(folder + "p1.pdf", 1);
    make_pdf(folder + "p2.pdf", 1);
    shell_output("qpdf --encrypt pw pw 256 -- '" + folder + "p1.pdf' '" + folder + "p3.pdf'");
    std::vector<import_file_entry> five(5);
    memset(five.data(), 0, five.size() * sizeof five[0]);
    const char* files[] = {"p1.pdf", "p2.pdf", "p3.pdf", "b.pdf", "a.jpg"};
    for (int i = 0; i < 5; i++)
        util_strncpy(five[i].path, (folder + files[i]).c_str(), sizeof five[i].path);
    // Taken after the first import, so that the + 2 below counts just p1.pdf and p2.pdf, one page
    // each.
    const int before = s->local_volumes[0].sheet_count;
    window_test_answers answers;
    std::string asked_for;
    // Set up before the import, because the dialog is answered while the program's own event loop
    // runs. The path shown tells which file the run stopped at; closing the box gives up on it and
    // on the two files after it.
    window_test_when_shown("DLG_PDFPassword", [&](wxWindow* w) {
        asked_for = window_test_find_control(w, "display_path")->GetLabel().utf8_string();
        window_test_click(w, "ID_close_pdf_pw");
    });
    // With the second argument true, a password stop counts as handled and the call returns true
    // although three files were not added. The call further down passes false and gets false for
    // the same locked file.
    EXPECT_TRUE(volume_import__add_files_to_plan_volume(s, true, five.data(), 5, 0,
                                                        &s->local_volumes[0], false, false, false,
                                                        false, false, frame));
    EXPECT_EQ(before + 2, s->local_volumes[0].sheet_count);
    EXPECT_EQ(folder + "p3.pdf", asked_for);
    // Cancelling the password comes back to the Select Sheet dialog.
    EXPECT_TRUE(window_test_close_when_shown("DLG_SelectSheet", "ID_close_sheets"));
    // Without a retry the run fails there.
    EXPECT_FALSE(volume_import__add_files_to_plan_volume(s, false, five.data() + 2, 1, 0,
                                                         &s->local_volumes[0], false, false, false,
                                                         false, false, frame));
    EXPECT_TRUE(answers.texts.empty()) << answers.texts[0];
}

// An archive's own findings are told at the end of its files' import, the
// directory before the photograph kept in colour; a password stop inside
// the archive hands over to the password dialog and tells nothing more.
TEST(ImportToVolume, AnArchivesMessagesComeInOrderAndNoneAfterAPasswordStop)
{
    KendavorFrame* frame = project_frame(1);
    session_info* s = &frame->session_info;
    const std::string directory_text = "One or more zip files contained a directory which was ignored";
    const std::string photo_text = "One or more color images were left color";
    std::string inner = kd_test_make_dir("import_order_inner") + "/";
    std::string folder = kd_test_make_dir("import_order") + "/";
    // The folder is put into both archives, so each of them has a directory to report; only the
    // outcome of the import decides whether the user is told.
    shell_output("mkdir -p '" + inner + "sub'");
    make_pdf(inner + "sub/deep.pdf", 1);
    // Orientation 1 needs no turning, so keeping the colour is the one thing to report about this
    // picture.
    make_photo(inner + "photo.jpg", 1);
    make_pdf(inner + "open.pdf", 1);
    shell_output("qpdf --encrypt pw pw 256 -- '" + inner + "open.pdf' '" + inner + "locked.pdf'");
    shell_output("cd '" + inner + "' && zip -q -r '" + folder + "photos.zip' sub photo.jpg");
    shell_output("cd '" + inner + "' && zip -q -r '" + folder + "locked.zip' sub locked.pdf");

    struct row {
        const char* archive;
        bool password_dialog;
        std::vector<std::string> told;  // the starts of the messages, in order
    } rows[] = {
        {"photos.zip", false, {directory_text, photo_text}},
        {"locked.zip", true, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.archive);
        // An earlier password still held here could open the locked file without asking, and the
        // dialog this row waits for would not come.
        s->pdf_password[0] = 0;
        import_file_entry entry;
        memset(&entry, 0, sizeof entry);
        util_strncpy(entry.path, (folder + r.archive).c_str(), sizeof entry.path);
        bool asked = false;
        // The watch is set only for the row that expects the dialog; on the other row it would be
        // left waiting and could answer a dialog of a later test.
        if (r.password_dialog)
            window_test_when_shown("DLG_PDFPassword", [&](wxWindow* w) {
                asked = true;
                window_test_click(w, "ID_close_pdf_pw");
            });
        window_test_answers answers;
        // The flag after the volume is true here, unlike in the other calls of this function, and
        // the message about color images is expected with it.
        EXPECT_TRUE(volume_import__add_files_to_plan_volume(s, true, &entry, 1, 0,
                                                            &s->local_volumes[0], true, false,
                                                            false, false, false, frame));
        EXPECT_EQ(r.password_dialog, asked);
        if (r.password_dialog) {
            EXPECT_TRUE(window_test_close_when_shown("DLG_SelectSheet", "ID_close_sheets"));
        }
        // The counts must agree before the loop indexes the messages. The text for a failure
        // checks for an empty list, because too few messages fail here as well as too many.
        ASSERT_EQ(r.told.size(), answers.texts.size())
            << (answers.texts.empty() ? "" : answers.texts[0]);
        // A find result of 0 means the message begins with the expected words; what follows them
        // is left open.
        for (size_t i = 0; i < r.told.size(); i++)
            EXPECT_EQ(0u, answers.texts[i].find(r.told[i])) << answers.texts[i];
    }
}

// A locked PDF inside an archive: the password dialog's retry runs after
// the archive's own import has returned, on the unpacked file, which stays
// until the retry is over (also a retry after a wrong password) or the
// dialog is closed, and is gone then.
TEST(ImportToVolume, ALockedPdfInAnArchiveImportsWithItsPassword)
{
    KendavorFrame* frame = project_frame(1);
    session_info* s = &frame->session_info;
    std::string inner = kd_test_make_dir("import_locked_inner") + "/";
    std::string folder = kd_test_make_dir("import_locked") + "/";
    make_pdf(inner + "open.pdf", 1);
    // The file's name becomes the sheet's description, "Locked", which is checked after a
    // successful retry.
    shell_output("qpdf --encrypt pw pw 256 -- '" + inner + "open.pdf' '" + inner + "Locked.pdf'");
    shell_output("cd '" + inner + "' && zip -q '" + folder + "locked.zip' Locked.pdf");
    import_file_entry entry;
    memset(&entry, 0, sizeof entry);
    util_strncpy(entry.path, (folder + "locked.zip").c_str(), sizeof entry.path);

    // Each row is one conversation with the password dialog, with one entry in `typed` for each
    // time it appears. "wrong, then right" types "nope", is told once that it did not work, and
    // types "pw" into the second dialog.
    struct row {
        const char* name;
        std::vector<std::string> typed;  // one per dialog; empty: its close box
        std::vector<std::string> told;
        bool imported;
    } rows[] = {
        {"right password", {"pw"}, {}, true},
        {"wrong, then right", {"nope", "pw"}, {"This password did not work."}, true},
        {"closed", {""}, {}, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        s->pdf_password[0] = 0;
        // Read anew for each row, as sheets from earlier rows stay in the volume: starting from
        // one sheet, the rows begin at 1, 2 and 3.
        const int before = s->local_volumes[0].sheet_count;
        window_test_answers answers;
        std::vector<std::string> asked_for;
        // A std::function, because the lambda calls itself to prepare the next dialog. The inner
        // handler runs after this call has returned, so it takes k by value; the rest it refers to
        // belongs to the loop body and outlives the dialogs.
        std::function<void(size_t)> answer_dialog = [&](size_t k) {
            window_test_when_shown("DLG_PDFPassword", [&, k](wxWindow* w) {
                const std::string path = control_label(w, "display_path");
                asked_for.push_back(path);
                // The unpacked file must still be there each time the dialog opens, also after a
                // wrong password, or the retry would have nothing to read.
                EXPECT_TRUE(path_exists(path)) << path;
                // The screenshot runs the loop: the next dialog's watch
                // starts after it, or it would take this dialog for its own.
                if (k == 0)
                    kd_screenshot_window(w, "DLG_PDFPassword_archive.png");
                // The next watch has to stand before the apply button is clicked below, since that
                // click starts the retry which may open the next dialog. On the last entry none is
                // added, so no watch is left over.
                if (k + 1 < r.typed.size())
                    answer_dialog(k + 1);
                if (r.typed[k].empty()) {
                    window_test_click(w, "ID_close_pdf_pw");
                    return;
                }
                window_test_type(w, "pdf_password", r.typed[k]);
                window_test_click(w, "pdf_password_apply");
            });
        };
        answer_dialog(0);
        EXPECT_TRUE(volume_import__add_files_to_plan_volume(s, true, &entry, 1, 0,
                                                            &s->local_volumes[0], false, false,
                                                            false, false, false, frame));
        // The retry goes on after the import call has returned, so the test waits for a new sheet.
        // One message more than expected ends the wait too, so that a failure is reported with its
        // text and not as a time-out.
        if (r.imported)
            window_test_run_until([&] {
                return s->local_volumes[0].sheet_count > before ||
                       answers.texts.size() > r.told.size();
            });
        else
            EXPECT_TRUE(window_test_close_when_shown("DLG_SelectSheet", "ID_close_sheets"));
        // Some more event handling, so that a late dialog or message is still counted below.
        window_test_pump(200);
        EXPECT_EQ(r.typed.size(), asked_for.size());
        EXPECT_EQ(r.told, answers.texts);
        // Must hold before the new sheet is read at index `before`.
        ASSERT_EQ(before + (r.imported ? 1 : 0), s->local_volumes[0].sheet_count);
        if (r.imported)
            EXPECT_STREQ("Locked", s->local_volumes[0].sheets[before].description);
        // Nothing of the unpacked archive is left.
        for (const std::string& path : asked_for)
            EXPECT_FALSE(path_exists(path.substr(0, path.rfind('/')))) << path;
    }
    s->pdf_password[0] = 0;
}

// A local import whose sheet list cannot grow, memory having run out
// when the list takes its first room (101 sheets): the run fails and names
// every document it did not add, the volume keeps the sheets it had, and
// the sheet files made for a document not added are not left behind.
TEST(ImportToVolume, AListThatCannotGrowFailsAndNamesTheDocumentsNotAdded)
{
    // A true result means there is nothing left to do in this run; the body below is for the run
    // where the call returns false. The size must equal the list's first allocation exactly, so a
    // change in how the list grows needs the 101 changed as well.
    if (kd_test_with_failing_allocation(101 * sizeof(new_document_entry)))
        return;
    KendavorFrame* frame = project_frame(3);
    session_info* s = &frame->session_info;
    volume_aux__unload_volume(s, &frame->frame_info, &frame->view, &frame->vector, 0);
    const int before = s->local_volumes[0].sheet_count;
    std::string folder = kd_test_make_dir("import_no_memory") + "/";
    // Two pages, but the message must name the document once.
    make_pdf(folder + "a.pdf", 2);
    shell_output("convert -size 300x200 plasma:fractal '" + folder + "b.jpg'");
    std::vector<import_file_entry> list(2);
    memset(list.data(), 0, list.size() * sizeof list[0]);
    util_strncpy(list[0].path, (folder + "a.pdf").c_str(), sizeof list[0].path);
    util_strncpy(list[1].path, (folder + "b.jpg").c_str(), sizeof list[1].path);
    window_test_answers answers;
    EXPECT_FALSE(volume_import__add_files_to_plan_volume(s, true, list.data(), 2, 0,
                                                         &s->local_volumes[0], false, false, false,
                                                         false, false, frame));
    // Both documents are listed, in the order picked and one to a line, although the memory ran
    // out on the first need for room.
    EXPECT_EQ(std::vector<std::string>{"Not enough memory to add these documents to the volume:\n" +
                                       folder + "a.pdf\n" + folder + "b.jpg"},
              answers.texts);
    EXPECT_EQ(before, s->local_volumes[0].sheet_count);
    EXPECT_EQ("", shell_output("ls '" + std::string(s->server_cache_path) + "' | grep '^zad_'"));
}

// Registers prepared pages with the test server and compares three views of the result: the
// requests it received, the sheets it now holds and the entries in the upload queue. A second part
// checks that an unreadable file ends a server import.
TEST(ImportToVolume, ServerSheetsRegisterInBatchesAndQueueTheStoredFiles)
{
    KendavorFrame* frame = project_frame();
    session_info* s = &frame->session_info;
    ASSERT_TRUE(window_test_sign_in(frame));
    kdserver* server = window_test_server();
    ASSERT_NE(nullptr, server);
    std::string queue = s->queue_path;
    upload__pause(s);  // the queue is read back as registration left it
    // With 50 sheets to a request, 120 leaves a short last batch and 100 comes out even, which
    // would expose an empty third request.
    for (int pages : {120, 100}) {
        SCOPED_TRACE(pages);
        kdserver_volume v;
        // A project id the server never hands out: a project a later test
        // makes must not find these volumes in its list.
        v.project_id = 7501;
        v.name = "Batches " + std::to_string(pages);
        int volume_id = kdserver_add_volume(server, v);
        ASSERT_GT(volume_id, 0);
        std::vector<pdf_page_info> list(pages);
        for (int i = 0; i < pages; i++) {
            pdf_page_info& page = list[i];
            memset(&page, 0, sizeof page);
            snprintf(page.title, sizeof page.title, "S-%d", i + 1);
            snprintf(page.import_text, sizeof page.import_text, "raw_%04d.pdf", i + 1);
            // The page's file has to lie in the queue folder under the name in import_text, as
            // registration reads it there. The page number in the content makes each file, and so
            // each hash, different.
            kd_test_write_file(queue + page.import_text, "%PDF-1.4 page " + std::to_string(i));
        }
        // The queue may already hold entries from earlier work, so the check is on the growth:
        // `before` plus one entry for each page.
        std::vector<upload_queue_entry> before;
        int32_t highest = 0;
        upload__read_entries(s->queue_path, &before, &highest);
        // Forgets the sign-in and whatever else came earlier, so that the batches counted below
        // belong to this import.
        kdserver_clear_requests(server);
        window_test_answers answers;
        ASSERT_TRUE(volume_import__add_sheets_to_server(s, "", list.data(), pages, "Set", 8, 0, "",
                                                        0, s->queue_path, volume_id, false, frame));
        EXPECT_TRUE(answers.texts.empty());
        int batches = 0;
        for (const kdserver_request& r : kdserver_requests(server))
            if (r.param("write") == "volume_sheets")
                batches++;
        EXPECT_EQ(pages == 120 ? 3 : 2, batches);  // 50, 50 and 20; or two of 50
        std::vector<kdserver_sheet> sheets;
        kdserver_get_sheets(server, volume_id, &sheets);
        EXPECT_EQ((size_t)pages, sheets.size());
        std::vector<upload_queue_entry> after;
        upload__read_entries(s->queue_path, &after, &highest);
        EXPECT_EQ(before.size() + pages, after.size());
        // Input must be allowed again and the pause on keepalives lifted when the call returns;
        // otherwise the window would stay blocked after a successful import.
        EXPECT_EQ(1, s->input_allowed);
        EXPECT_EQ(0, s->pause_keepalives);
    }
    upload__resume(s);

    // An empty file stops a server import there, told, before the files
    // after it: the run is no success.
    std::string folder = kd_test_make_dir("import_empty") + "/";
    kd_test_write_file(folder + "empty.pdf", "");
    make_pdf(folder + "later.pdf", 1);
    std::vector<import_file_entry> list(2);
    memset(list.data(), 0, list.size() * sizeof list[0]);
    util_strncpy(list[0].path, (folder + "empty.pdf").c_str(), sizeof list[0].path);
    util_strncpy(list[1].path, (folder + "later.pdf").c_str(), sizeof list[1].path);
    volume_record target = {};
    target.volume_id = 1;
    const int kind = s->project_kind;
    // Kind 1 sends the import down the path for server projects. The old value is put back right
    // after the call, before any check, since the project open in the frame is a local one.
    s->project_kind = 1;
    kdserver_clear_requests(server);
    window_test_answers answers;
    EXPECT_FALSE(volume_import__add_files_to_plan_volume(s, true, list.data(), 2, 0, &target, false,
                                                         false, false, false, false, frame));
    s->project_kind = kind;
    // One message, about the empty file; later.pdf is a good document but was not reached.
    EXPECT_EQ((std::vector<std::string>{"Unable to read file:\n" + folder + "empty.pdf"}),
              answers.texts);
    // No sheet may have been registered, neither for the empty file nor for the one behind it.
    for (const kdserver_request& r : kdserver_requests(server))
        EXPECT_NE("volume_sheets", r.param("write"));
}

// Drives the whole path a user takes: the menu command, Select Sheet, its New button, the New
// Volume dialog, the file dialog, and Select Sheet again. The handlers are set up in advance,
// because the dialogs appear one out of another while the test waits in a single loop.
TEST(NewVolumeWindow, SelectSheetNewImportsTheSampleSetIntoANewLocalVolume)
{
    KendavorFrame* frame = project_frame(2);
    session_info* s = &frame->session_info;
    // Starts from a known choice, which the dialog must show as its first option and which must
    // still be stored at the end.
    s->config->Write("/UserPreferences/ImportColor", 0L);
    const std::string sample = std::string(KD_SOURCE_DIR) + "/samples/kendavor_sample_plans.pdf";
    const int volumes = s->local_volume_count;

    bool seen = false, back = false;
    int listed = -1;
    wxImage before;
    window_test_when_shown("DLG_NewVolume", [&](wxWindow* w) {
        seen = true;
        // A project with volumes proposes no name, and asks for one.
        EXPECT_EQ("", window_test_control<wxTextCtrl>(w, "volume_name")->GetValue());
        EXPECT_EQ(0, window_test_control<wxRadioBox>(w, "new_monochrome")->GetSelection());
        {
            // Its own scope, so that it catches the message of this one click and is gone before
            // the real import begins.
            window_test_answers answers;
            window_test_click(w, "ID_import_documents");
            EXPECT_EQ((std::vector<std::string>{"Please enter a Volume Name."}), answers.texts);
        }
        // Refusing the empty name must leave the dialog open, as the rest of this handler goes on
        // using it.
        EXPECT_TRUE(window_test_is_open(w));
        window_test_type(w, "volume_name", "Plans");
        window_test_choose(w, "new_monochrome", 0);
        kd_screenshot_window(w, "DLG_NewVolume.png", &before);
        // The answer for the file dialog and the watch for the next Select Sheet come before the
        // click on import, which sets both off. That watch is added only here, so it cannot take
        // the first Select Sheet for the second.
        window_test_answer_file_dialog(sample);
        // After the import Select Sheet comes back, on the new volume.
        window_test_when_shown("DLG_SelectSheet", [&](wxWindow* again) {
            back = true;
            auto* sheets = window_test_control<wxListCtrl>(again, "ID_sheets_list");
            // -1 stands for a list that was not found, which an empty list with 0 items must not
            // be confused with.
            listed = sheets ? sheets->GetItemCount() : -1;
            window_test_click(again, "ID_open_sheet");
        }, 90000);
        window_test_click(w, "ID_import_documents");
    });
    // Select Sheet's New button ends it with its code, whose handling opens
    // the New Volume dialog.
    window_test_when_shown("DLG_SelectSheet", [&](wxWindow* w) { window_test_click(w, "ID_new_volume"); });
    // Queued and not processed on the spot, so that the command runs from the event loop below;
    // the dialogs it opens are then handled under that loop's time limit.
    frame->CallAfter([frame] {
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID("ID_Select"));
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    });
    // Waits for the second Select Sheet to have been answered and also to have closed, since the
    // volume and the view are examined next.
    ASSERT_TRUE(window_test_run_until([&] { return back && !window_test_is_open(frame->DLG_SelectSheet); }, 90000));
    EXPECT_TRUE(seen);
    ASSERT_EQ(volumes + 1, s->local_volume_count);
    // New volumes go to the end of the list, so the old count is the index of this one.
    const volume_record& made = s->local_volumes[volumes];
    EXPECT_STREQ("Plans", made.name);
    ASSERT_EQ(2, made.sheet_count);
    EXPECT_EQ(2, listed);
    for (int i = 0; i < 2; i++)
        EXPECT_NE(shell_output("tiffinfo '" + std::string(s->project.path) + "/" + made.sheets[i].file_name + "'")
                      .find("CCITT Group 4"),
                  std::string::npos);
    // The new volume is the one shown, at its first sheet.
    EXPECT_EQ(made.volume_id, frame->frame_info.volume_id);
    EXPECT_EQ(0, frame->view.sheet_index);
    // The default of -1 tells a missing setting from a stored 0.
    EXPECT_EQ(0, s->config->ReadLong("/UserPreferences/ImportColor", -1));
}

namespace {

// A PDF of `pages` pages of `width` x `height` inches whose first page's
// content carries `padding_mb` MiB of comment, so that its file size is
// what a case needs.
std::string spec_pdf(const std::string& path, std::vector<std::pair<double, double>> pages,
                     int padding_mb = 0)
{
    std::vector<sample_page> list;
    for (size_t i = 0; i < pages.size(); i++) {
        sample_page p;
        p.width_pt = pages[i].first * 72;
        p.height_pt = pages[i].second * 72;
        p.content = sample_text(20, 100, 14, "Section " + std::to_string(i + 1));
        // In PDF content "%" starts a comment that runs to the end of the line. The line break
        // after the padding therefore matters: without it the text drawn on the page would be part
        // of the comment. A padding of 33 adds 33 x 1048576 = 34603008 bytes.
        if (i == 0 && padding_mb > 0)
            p.content = "% " + std::string((size_t)padding_mb * 1048576, 'x') + "\n" + p.content;
        list.push_back(p);
    }
    EXPECT_TRUE(sample_pdf_write(path, list));
    return path;
}

} // namespace

// Offers one PDF at a time as specifications and checks that a refusal leaves the number of
// volumes unchanged. Both the page sizes and the file size can refuse a file, and a middle range
// of file sizes asks the user first.
TEST(SpecVolumes, PageSizesAndFileSizesDecideBeforeAnythingIsCreated)
{
    KendavorFrame* frame = project_frame();
    session_info* s = &frame->session_info;
    std::string folder = kd_test_make_dir("specs") + "/";
    const std::pair<double, double> letter{8.5, 11}, tabloid{11, 17}, large{24, 36};
    // Two tabloid pages fail for want of a letter page, and a letter page does not help beside one
    // of 24 x 36. Letter with tabloid passes, as 11 x 17 fits within 12 x 18, and a single tabloid
    // page passes without any letter page.
    struct Case {
        std::string file;
        std::vector<std::pair<double, double>> pages;
        int padding_mb;
        int answer;           // to the size question
        bool created;
        std::string box;      // the first message's start
    } cases[] = {
        {"two tabloid.pdf", {tabloid, tabloid}, 0, 0, false,
         "PDF file does not meet the requirements to be considered specifications:\nOne or more "
         "letter size page, and none larger than 12 x 18.\n\n"},
        {"letter and large.pdf", {letter, large}, 0, 0, false,
         "PDF file does not meet the requirements to be considered specifications:\n"},
        {"too big.pdf", {letter}, 33, 0, false,
         "This PDF file size is greater than\nthe maximum allowed for specs:\n"},
        {"big, refused.pdf", {letter}, 13, wxID_NO, false, "The largest PDF file selected ("},
        {"Div 9 \xe2\x80\x93 Finishes.pdf", {letter, tabloid}, 0, 0, true, ""},
        {"single tabloid.pdf", {tabloid}, 0, 0, true, ""},
        {"at the limit.pdf", {letter}, 32, wxID_YES, true, "The largest PDF file selected ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = spec_pdf(folder + c.file, c.pages, c.padding_mb);
        const int before = s->local_volume_count;
        window_test_answers answers;
        // Set only for rows where the size question is expected; the other rows leave the
        // catcher's own reply in place.
        if (c.answer)
            answers.answer = [&](const std::string&) { return c.answer; };
        window_test_answer_file_dialog(path);
        // The 32 and the 12 are the file size bounds the rows are built around: 33 MiB of padding
        // is refused outright, 13 asks and is turned down, and 32 asks and is accepted.
        m_volume_add_specs(frame, 4, 32, 12);
        // Select Sheet comes back after every check-out of the import.
        EXPECT_TRUE(window_test_close_when_shown("DLG_SelectSheet", "ID_close_sheets"));
        EXPECT_EQ(before + (c.created ? 1 : 0), s->local_volume_count);
        if (c.box.empty()) {
            EXPECT_TRUE(answers.texts.empty()) << answers.texts[0];
        } else {
            ASSERT_FALSE(answers.texts.empty());
            EXPECT_EQ(0u, answers.texts[0].find(c.box)) << answers.texts[0];
        }
        if (c.created) {
            const volume_record& made = s->local_volumes[before];
            EXPECT_TRUE(made.spec);
            EXPECT_EQ((int)c.pages.size(), made.page_count);
            // Select Sheet's list must be on the new volume and not on the one that was current
            // before.
            EXPECT_EQ(made.volume_id, frame->frame_info.list_volume_id);
        }
        // Up to 33 MiB each, so the files are not kept until the end of the run.
        remove(path.c_str());
    }
    // The last three rows that create a volume are the last three in the list, so count - 3 is
    // "Div 9". The long dash in its file name has become a plain hyphen in the volume's name.
    EXPECT_STREQ("Div 9 - Finishes.pdf", s->local_volumes[s->local_volume_count - 3].name);
    EXPECT_STREQ("single tabloid.pdf", s->local_volumes[s->local_volume_count - 2].name);
}

// Replaces a sheet's photograph by one that must be turned upright. The import changes the bytes
// of its copy, so a hash taken from the user's file would not match what is uploaded; the test
// compares all three.
TEST(ReplacePhoto, TheServerIsToldTheBytesThatAreUploaded)
{
    KendavorFrame* frame = project_frame();
    session_info* s = &frame->session_info;
    ASSERT_TRUE(window_test_sign_in(frame));
    kdserver* server = window_test_server();
    kdserver_volume v;
    v.project_id = 7502;  // never handed out, as above
    v.name = "Photos";
    const int volume_id = kdserver_add_volume(server, v);
    kdserver_sheet sheet;
    sheet.volume_id = volume_id;
    sheet.sheet_id = 3;
    sheet.file_id = 0;
    sheet.description = "North wall";
    sheet.mime_type = "image/jpeg";
    ASSERT_TRUE(kdserver_put_sheet(server, sheet));
    std::string folder = kd_test_make_dir("photo") + "/";
    const std::string chosen = make_photo(folder + "new.jpg", 6);
    const std::string chosen_sha = sha1_of(chosen);

    // While the queue is paused the new entry stays in it and can be examined; resuming comes
    // after the last check on its file.
    upload__pause(s);
    std::vector<upload_queue_entry> before;
    int32_t highest = 0;
    upload__read_entries(s->queue_path, &before, &highest);
    const int kind = s->project_kind;
    s->project_kind = 1;
    EXPECT_TRUE(volume_import__replace_photo_file(s, "12_photos", volume_id, 3, 3, chosen.c_str(), frame));
    s->project_kind = kind;
    std::vector<upload_queue_entry> after;
    upload__read_entries(s->queue_path, &after, &highest);
    // Exactly one entry more, and at least one, which after.back() needs.
    ASSERT_EQ(before.size() + 1, after.size());
    const std::string queued = upload__data_path(s->queue_path, after.back().n);
    // The queued copy reads upright-as-stored and is what the server expects.
    EXPECT_EQ(1, c_jpeg_exif(queued.c_str(), false));
    kdserver_sheet registered;
    ASSERT_TRUE(kdserver_get_sheet(server, volume_id, 3, &registered));
    EXPECT_EQ(sha1_of(queued), registered.file_sha);
    EXPECT_NE(chosen_sha, registered.file_sha);
    EXPECT_EQ(chosen_sha, sha1_of(chosen));  // the user's file is untouched
    // The copy is first made under the given prefix and the sheet number in four digits, here
    // 12_photos_0003.jpg.
    EXPECT_FALSE(path_exists(std::string(s->queue_path) + "12_photos_0003.jpg"));  // moved into the queue
    upload__resume(s);
    // Only a server project's photograph is replaced here.
    EXPECT_FALSE(volume_import__replace_photo_file(s, "12_photos", volume_id, 3, 3, chosen.c_str(), frame));
}

// Runs the New Volume import without its dialog on a project marked as a server project, then
// follows both sheets to the server's records and to the upload queue, which must agree on hash
// and size.
TEST(NewVolumeWindow, OnAServerProjectBothSampleSheetsAreRegisteredAndQueued)
{
    KendavorFrame* frame = project_frame();
    session_info* s = &frame->session_info;
    ASSERT_TRUE(window_test_sign_in(frame));
    kdserver* server = window_test_server();
    const std::string sample = std::string(KD_SOURCE_DIR) + "/samples/kendavor_sample_plans.pdf";
    upload__pause(s);  // the queue is read back as the import left it
    std::vector<upload_queue_entry> before;
    int32_t highest = 0;
    upload__read_entries(s->queue_path, &before, &highest);
    // Both values are borrowed from the open project and restored right after the import, ahead of
    // the ASSERT on its result, so that a failure does not leave the frame looking like a server
    // project.
    const int kind = s->project_kind, project = s->project.project_id;
    s->project_kind = 1;
    // A project number of its own, so that the list of volumes asked for below holds just the one
    // made here.
    s->project.project_id = 4242;
    bool made;
    {
        window_test_answers answers;
        made = new_volume_import(frame, "Plans", true, {sample});
        EXPECT_TRUE(answers.texts.empty()) << answers.texts[0];
    }
    s->project_kind = kind;
    s->project.project_id = project;
    ASSERT_TRUE(made);
    EXPECT_TRUE(window_test_close_when_shown("DLG_SelectSheet", "ID_close_sheets"));
    std::vector<kdserver_volume> volumes;
    kdserver_get_volumes(server, 4242, &volumes);
    ASSERT_EQ(1u, volumes.size());
    EXPECT_EQ("Plans", volumes[0].name);
    std::vector<kdserver_sheet> sheets;
    kdserver_get_sheets(server, volumes[0].volume_id, &sheets);
    ASSERT_EQ(2u, sheets.size());
    EXPECT_EQ("image/tiff", sheets[0].mime_type);
    std::vector<upload_queue_entry> after;
    upload__read_entries(s->queue_path, &after, &highest);
    ASSERT_EQ(before.size() + 2, after.size());
    // New entries are at the end of the queue in sheet order. With 5 entries before, i = 5 is
    // compared with sheets[0] and i = 6 with sheets[1].
    for (size_t i = before.size(); i < after.size(); i++) {
        EXPECT_EQ(volumes[0].volume_id, after[i].volume_id);
        // Each queued copy is the file the server was told of.
        const kdserver_sheet& sheet = sheets[i - before.size()];
        EXPECT_EQ(sheet.file_sha, sha1_of(upload__data_path(s->queue_path, after[i].n)));
        EXPECT_EQ(sheet.file_size, after[i].size);
    }
    upload__resume(s);
}
