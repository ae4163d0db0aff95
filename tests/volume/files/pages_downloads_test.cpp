// Page lists of document volumes through the real converter, and download
// names and saving checked by the system's own tools.
#include "tests/imaging/file_size_limit.h"
#include "tests/support/sha1_text.h"
#include "tests/volume/files/sheet_files_fixture.h"

#include "core/records/volume_records.h"
#include "core/util_file.h"
#include "core/util_sha.h"
#include "imaging/image_load.h"
#include "volume/download_files.h"
#include "volume/sheet_pages.h"

#include <cerrno>
#include <cstring>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

// The program's title for message captions.
const char* app_title(int, const char* text)
{
    // Static because the caller gets a pointer into it. The text holds until the next call, which
    // overwrites it.
    static std::string title;
    // A null or empty text gives the bare title; otherwise the text follows after a dash.
    title = std::string("Kendavor Estimator") + (text && *text ? std::string(" - ") + text : "");
    return title.c_str();
}

namespace {

// Loads page lists into one volume and one frame record that are members of the fixture. The
// loader hangs heap blocks on them, and TearDown gives these back.
class DocumentPages : public SheetFiles {
protected:
    void TearDown() override
    {
        // The sheet lists come from the loader's heap, while the array of volumes does not, so the
        // lists are freed here and the session's pointer is just dropped. A test that loaded
        // nothing leaves null, which free accepts.
        for (volume_record& v : volumes)
            free(v.sheets);
        session->kdv_volumes = nullptr;
        session->kdv_volume_count = 0;
        // Needs the session, so it runs before the base class takes that down.
        volume_sheet__free_fetched_documents(session.get());
        free(frame_record.pending_sheets);
        SheetFiles::TearDown();
    }

    // Internet volume 0 whose document is served at `path`.
    void internet_volume(const std::string& path, const std::string& bytes)
    {
        kdserver_put_static(server, path, bytes, 1700000000);
        util_strncpy(volumes[0].source_url, (origin() + path).c_str(),
                     sizeof volumes[0].source_url);
        session->kdv_volumes = volumes;
        session->kdv_volume_count = 1;
        session->kdv_loaded = 1;
    }

    // Returns the texts in the order shown. Comparing the whole list also catches a box too many.
    std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const auto& box : bridge_recorder_message_boxes())
            texts.push_back(box.message);
        return texts;
    }

    volume_record volumes[1]{};
    frame_info frame_record{};
};

// The first call downloads the document, lists its pages and notes the address as fetched. The
// second finds the volume's pages loaded and neither asks the server nor notes the document twice.
TEST_F(DocumentPages, AnInternetDocumentBecomesOneSheetPerPageOnce)
{
    internet_volume("/docs/specs.pdf", pdf_file(folder + "files/specs.pdf", 3));
    int pages = 0;
    ASSERT_EQ(1, volume_sheet__load_kdv_pages(session.get(), 0, &pages, frame, frame));
    EXPECT_EQ(3, pages);
    ASSERT_EQ(3, volumes[0].sheet_count);
    for (int i = 0; i < 3; i++) {
        // Sheet ids and page names count from 1, the array from 0.
        EXPECT_EQ(i + 1, volumes[0].sheets[i].sheet_id);
        EXPECT_EQ("Page " + std::to_string(i + 1), std::string(volumes[0].sheets[i].description));
    }
    EXPECT_EQ(1, volumes[0].pages_loaded);
    // The file time is the one the server sent with the document.
    EXPECT_EQ(1700000000u, volumes[0].file_time);
    ASSERT_EQ(1, session->fetched_document_count);
    EXPECT_STREQ(volumes[0].source_url, session->fetched_documents[0].url);
    EXPECT_EQ(3, session->fetched_documents[0].page_count);

    // From here on any request would come from the second call.
    kdserver_clear_requests(server);
    ASSERT_EQ(1, volume_sheet__load_kdv_pages(session.get(), 0, &pages, frame, frame));
    EXPECT_TRUE(kdserver_requests(server).empty());
    EXPECT_EQ(1, session->fetched_document_count);
}

TEST_F(DocumentPages, ALocalDocumentIsNotListedAsDownloaded)
{
    std::string local = folder + "files/local.pdf";
    pdf_file(local, 1);
    session->kdv_volumes = volumes;
    session->kdv_volume_count = 1;
    session->kdv_loaded = 1;
    util_strncpy(volumes[0].source_url, "https://plans.example/local.pdf",
                 sizeof volumes[0].source_url);
    // With a document path set, the file on disk is read and the source address is not asked,
    // which the empty request log confirms.
    util_strncpy(volumes[0].doc_path, local.c_str(), sizeof volumes[0].doc_path);
    int pages = 0;
    ASSERT_EQ(1, volume_sheet__load_kdv_pages(session.get(), 0, &pages, frame, frame));
    EXPECT_EQ(1, pages);
    EXPECT_EQ(1, volumes[0].sheets[0].sheet_id);
    EXPECT_EQ(0, session->fetched_document_count);
    EXPECT_TRUE(kdserver_requests(server).empty());
}

// The page list is asked for at the resolution the import setting renders
// at: the page's own unless the setting asks for 300 or 400.
TEST_F(DocumentPages, PagesAreListedAtTheResolutionTheSettingAsksFor)
{
    std::string local = folder + "files/dpi.pdf";
    pdf_file(local, 1);
    session->kdv_volumes = volumes;
    session->kdv_volume_count = 1;
    session->kdv_loaded = 1;
    util_strncpy(volumes[0].source_url, "https://plans.example/dpi.pdf",
                 sizeof volumes[0].source_url);
    util_strncpy(volumes[0].doc_path, local.c_str(), sizeof volumes[0].doc_path);
    // A value of 300 counts only when the ask flag is set; without it the converter gets -1, the
    // page's own resolution. A value of 400 is passed on with the flag off.
    struct {
        int import_dpi;
        int ask;
        const char* dpi;  // the resolution the converter is asked for
    } cases[] = {{300, 0, "-1"}, {300, 1, "300"}, {400, 0, "400"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        session->import_dpi = c.import_dpi;
        session->import_ask_dpi = (uint8_t)c.ask;
        // The list of the round before has to go and the flag has to be cleared, or the call would
        // answer from memory and the converter would not run.
        free(volumes[0].sheets);
        volumes[0].sheets = nullptr;
        volumes[0].pages_loaded = 0;
        // Emptied so that a line from an earlier round can't match.
        kd_test_write_file(log_path, "");
        int pages = 0;
        ASSERT_EQ(1, volume_sheet__load_kdv_pages(session.get(), 0, &pages, frame, frame));
        // The quotes and the blank around the resolution belong to the text searched for, so the
        // argument has to match whole.
        std::string asked = "\"explore\" \"" + local + "\" \"" + c.dpi + "\" ";
        EXPECT_NE(std::string::npos, kd_test_read_file(log_path).find(asked))
            << kd_test_read_file(log_path);
    }
}

TEST_F(DocumentPages, DocumentsThatAreNoPdfAreRefusedWithTheirMessage)
{
    // The two files fail at different points. The web page has no PDF header and is called no
    // valid image; the second has the header and a body that can't be read, and gets the PDF
    // error.
    struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {"<html><body>Sign in to this network</body></html>", "File not valid Image"},
        {"%PDF-1.4\nthis is no real document\n%%EOF\n", "Error reading pdf file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        bridge_recorder_reset();
        // Both cases use the same address, so the first document, still fresh in the cache, would
        // be read in place of the second.
        volume_cache__clear_disk(session.get());
        internet_volume("/docs/bad.pdf", c.bytes);
        // Starts at a value that is not zero, to show that a failure sets the count to 0 itself.
        int pages = 7;
        EXPECT_EQ(0, volume_sheet__load_kdv_pages(session.get(), 0, &pages, frame, frame));
        EXPECT_EQ(0, pages);
        EXPECT_EQ(std::vector<std::string>{c.message}, messages());
        EXPECT_EQ("", status_text());
        // A failed load leaves the volume unlisted, so a later call tries again.
        EXPECT_EQ(0, volumes[0].pages_loaded);
    }
}

// The specification is found by its file id and SHA-1, and its pages go to the frame's pending
// list instead of the volume's own sheets.
TEST_F(DocumentPages, AServerSpecificationFillsThePageList)
{
    std::string pdf = pdf_file(folder + "files/spec.pdf", 2);
    put_server_file(-1, 81, pdf, sha1_of(pdf));
    volumes[0].volume_id = 3;
    volumes[0].spec_file_id = 81;
    util_strncpy(volumes[0].spec_sha1, sha1_of(pdf).c_str(), sizeof volumes[0].spec_sha1);
    // The frame borrows the fixture's array here, and the end of the test takes the pointer back.
    frame_record.tmp_volumes = volumes;
    frame_record.tmp_volume_ct = 1;
    uint8_t needed = 0;
    char path[1024];
    ASSERT_EQ(1, volume_sheet__load_spec_pages(session.get(), &frame_record, 0, &needed, path,
                                               frame, frame));
    // 1 tells that the pages had to be loaded; the second call below gives 0 because the list is
    // still there.
    EXPECT_EQ(1, needed);
    EXPECT_EQ(pdf, kd_test_read_file(path));
    ASSERT_EQ(2, frame_record.pending_sheet_ct);
    EXPECT_STREQ("Page 2", frame_record.pending_sheets[1].description);

    kdserver_clear_requests(server);
    ASSERT_EQ(1, volume_sheet__load_spec_pages(session.get(), &frame_record, 0, &needed, path,
                                               frame, frame));
    EXPECT_EQ(0, needed);
    EXPECT_TRUE(kdserver_requests(server).empty());
    frame_record.tmp_volumes = nullptr;
    frame_record.tmp_volume_ct = 0;
}

// Points the session at a download folder inside the test's own folder. The folder is not created
// here: saving a sheet makes the folders it needs.
class Downloads : public SheetFiles {
protected:
    void SetUp() override
    {
        SheetFiles::SetUp();
        // The slash at the end matters, as names are appended to this path directly.
        target = folder + "download/";
        util_strncpy(session->download_folder, target.c_str(), sizeof session->download_folder);
    }

    std::string name(const char* volume, int repeat, int index, const char* sheet)
    {
        char out[1024];
        volume_aux__download_name(session.get(), volume, repeat, index, sheet, out, sizeof out);
        return out;
    }

    std::string sheet_name(const char* volume, const char* full, int repeat, int index,
                           const char* sheet)
    {
        char out[1024];
        volume_aux__download_sheet_name(session.get(), volume, full, repeat, index, sheet, out,
                                        sizeof out);
        return out;
    }

    std::string run(const std::string& command)
    {
        // Error output is joined in, since a tool may report its findings there.
        return kd_test_run(command + " 2>&1");
    }

    // The page count pdfinfo reports, or -1.
    int pdf_pages(const std::string& path)
    {
        std::string info = run("pdfinfo '" + path + "'");
        size_t at = info.find("Pages:");
        // "Pages:" is 6 characters long, and atoi skips the blanks behind it.
        return at == std::string::npos ? -1 : atoi(info.c_str() + at + 6);
    }

    std::string target;
};

// The index is counted from 0 and printed from 1, so index 2 gives "3_", and only when the sort
// order is kept. A repeat above 0 adds its number to the volume's part. With subfolders the
// volume's part becomes a folder; without them it is joined to the sheet by " - ". The sheet's
// extension is dropped, to be added again on saving.
TEST_F(Downloads, NamesOfPlanSheets)
{
    session->download_preserve_sort = 1;
    EXPECT_EQ("Architectural - 3_A-101 Plan", name("Architectural", 0, 2, "A-101 Plan.pdf"));
    session->download_preserve_sort = 0;
    // Inside a sheet name a slash becomes a dash, so that "A-1/2" can't open a folder.
    EXPECT_EQ("Architectural (2) - A-1-2 Plan and Detail",
              name("Architectural", 2, 0, "A-1/2 Plan & Detail.tif"));
    session->download_subfolders = 1;
    EXPECT_EQ("Architectural/A-101 Plan", name("Architectural", 0, 0, "A-101 Plan.pdf"));

    // The full path keeps its slashes as folders when subfolders are on.
    EXPECT_EQ("Bid Set/Arch/A-101", sheet_name("Arch", "Bid Set/Arch", 0, 0, "A-101.pdf"));
    session->download_preserve_sort = 1;
    // The repeat number goes to the last folder and not to the sheet.
    EXPECT_EQ("Bid Set/Arch (1)/4_A-101", sheet_name("Arch", "Bid Set/Arch", 1, 3, "A-101.pdf"));
    session->download_subfolders = 0;
    // Without subfolders the slashes of the full path turn into " - " too.
    EXPECT_EQ("Bid Set - Arch - 4_A-101", sheet_name("Arch", "Bid Set/Arch", 0, 3, "A-101.pdf"));

    // Slash, backslash and bar become dashes, "&" becomes "and", and the two blanks before "f"
    // shrink to one.
    char cleaned[64] = "a/b\\c|d & e  f";
    volume_aux__clean_name(cleaned, sizeof cleaned);
    EXPECT_STREQ("a-b-c-d and e f", cleaned);
    char numbered[64];
    // The fourth argument decides whether the name has an extension to respect: with 1 the number
    // goes before ".PDF", with 0 it goes to the very end.
    volume_aux__numbered_name("Floor Plan.PDF", 2, 1, numbered, sizeof numbered);
    EXPECT_STREQ("Floor Plan (2).PDF", numbered);
    volume_aux__numbered_name("Floor Plan.PDF", 2, 0, numbered, sizeof numbered);
    EXPECT_STREQ("Floor Plan.PDF (2)", numbered);
}

TEST_F(Downloads, TargetsStayInsideTheDownloadFolder)
{
    // Parts that are "." or ".." are dropped and not resolved: "a\..\b" gives "a/b" and not "b".
    // Backslashes separate like slashes, and a leading slash is lost. If no part is left, the name
    // is refused.
    struct {
        const char* name;
        const char* path;  // below the download folder; null: refused
    } cases[] = {
        {"../../x", "x"},
        {"/abs/x", "abs/x"},
        {"a/./b", "a/b"},
        {"a\\..\\b", "a/b"},
        {"..", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand, so that the empty result expected for a refused name has to come from
        // the call.
        char out[1024] = "junk";
        int ok = volume_aux__download_target(session.get(), c.name, out, sizeof out);
        EXPECT_EQ(c.path ? 1 : 0, ok);
        EXPECT_EQ(c.path ? target + c.path : std::string(), std::string(out));
    }
    EXPECT_EQ(-1, util_file_size((folder + "x").c_str()));
}

TEST_F(Downloads, UniqueNamesNumberAndNeverReuseATakenName)
{
    util_mkdir(target.c_str());
    char path[1024];
    std::string source = folder + "files/fp.pdf";
    pdf_file(source, 1);
    // The same document is stored three times. The first gets the plain name and the numbers start
    // at 1, and the ".pdf" already in the name is not doubled.
    for (const char* expected : {"Floor Plan.pdf", "Floor Plan (1).pdf", "Floor Plan (2).pdf"}) {
        ASSERT_EQ(1, volume_aux__copy_sheet_pdf(session.get(), "Floor Plan.pdf", source.c_str()));
        EXPECT_GE(util_file_size((target + expected).c_str()), 1) << expected;
    }
    // Every number taken: the last name is not reused.
    std::string crowded = folder + "crowded/";
    util_mkdir(crowded.c_str());
    kd_test_write_file(crowded + "S.tif", "x");
    // Takes the plain name and the whole range of numbers, so the search runs to its end.
    for (int n = 1; n <= DOWNLOAD_MAX_NUMBER; n++)
        kd_test_write_file(crowded + "S (" + std::to_string(n) + ").tif", "x");
    util_strncpy(path, (crowded + "S").c_str(), sizeof path);
    // A failure returns 0 and empties the path, so a caller can't write over the last name tried.
    EXPECT_EQ(0, volume_aux__unique_path(path, sizeof path, ".tif"));
    EXPECT_STREQ("", path);
    // Opens a single gap. The search has to go past the thousands of taken names to find it.
    util_unlink((crowded + "S (9999).tif").c_str());
    // The failed call emptied the path, so the stem is put back first.
    util_strncpy(path, (crowded + "S").c_str(), sizeof path);
    EXPECT_EQ(1, volume_aux__unique_path(path, sizeof path, ".tif"));
    EXPECT_EQ(crowded + "S (9999).tif", std::string(path));
}

// A joined volume and sheet name over the file system's 255 bytes gives
// up the end of the volume's part; a name still too long, and a folder
// name, is cut at its end, keeping the number and the extension.
TEST_F(Downloads, NamesOverTheFileSystemsLimitAreShortened)
{
    std::string jpeg = folder + "files/photo.jpg";
    color_jpeg_file(jpeg, 30, 20);
    const std::string sheet = "A-101 First Floor Plan";
    session->download_type = DOWNLOAD_ORIGINAL;
    session->download_preserve_sort = 0;
    // The sheet name has 22 bytes. In the first case 240 + 3 + 22 = 265 is too long, so the
    // volume's part is cut to 218: 218 + 3 + 22 = 243, which leaves 12 bytes for number and
    // extension. In the second case the volume's part is short and the sheet's end gives way. In
    // the third the folder is cut to 255 on its own and the sheet name stays whole.
    struct {
        int subfolders;
        std::string volume, sheet;
        std::string where;   // the folder below the download folder
        std::string name;    // the file's name before its end is cut
    } cases[] = {
        // The volume's part gives way first, so the sheet's name stays.
        {0, std::string(240, 'V'), sheet, "", std::string(218, 'V') + " - " + sheet},
        {0, "Plans", std::string(300, 'S'), "", "Plans - " + std::string(300, 'S')},
        {1, std::string(300, 'V'), sheet, std::string(255, 'V') + "/", sheet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        session->download_subfolders = (uint8_t)c.subfolders;
        std::string joined = name(c.volume.c_str(), 0, 0, c.sheet.c_str());
        // The second copy meets a taken name, so the shortening has to leave room for a number as
        // well.
        for (int copy = 0; copy < 2; copy++)
            ASSERT_EQ(1, volume_aux__save_download_sheet(session.get(), ".jpg", joined.c_str(), 0,
                                                         "", jpeg.c_str()));
        // ".jpg" takes 4 bytes and " (1).jpg" takes 8, so a long stem keeps 251 and 247 bytes and
        // both names come to exactly 255. A stem of 243 bytes is not cut by either.
        std::string first = c.name.substr(0, 255 - 4) + ".jpg";
        std::string second = c.name.substr(0, 255 - 8) + " (1).jpg";
        EXPECT_GE(util_file_size((target + c.where + first).c_str()), 1) << first;
        EXPECT_GE(util_file_size((target + c.where + second).c_str()), 1) << second;
        // Exactly two files, so nothing was stored under some other name.
        EXPECT_EQ("2\n", kd_test_run("find '" + target + "' -type f | wc -l"));
        // Cleared so that the next case counts its own files; saving creates the folder again.
        kd_test_run("rm -rf '" + target + "'");
    }
    // A specification document named by a long volume name.
    std::string pdf = folder + "files/spec.pdf";
    pdf_file(pdf, 1);
    ASSERT_EQ(1, volume_aux__copy_sheet_pdf(session.get(), std::string(480, 'S').c_str(),
                                            pdf.c_str()));
    // 251 + 4 bytes for ".pdf" make 255.
    EXPECT_EQ(1, pdf_pages(target + std::string(251, 'S') + ".pdf"));
    EXPECT_STREQ("", session->download_failure);
}

// A sheet that cannot be stored says why; a folder under a regular file
// fails alike for root and for a user.
TEST_F(Downloads, AFailedStoreSaysWhy)
{
    std::string jpeg = folder + "files/photo.jpg";
    color_jpeg_file(jpeg, 30, 20);
    // A regular file where a folder is needed. Creating "out" below it fails with ENOTDIR.
    kd_test_write_file(folder + "plain", "x");
    util_strncpy(session->download_folder, (folder + "plain/out/").c_str(),
                 sizeof session->download_folder);
    // The three forms write their output in different ways, and each has to pass the reason on.
    for (int type : {DOWNLOAD_ORIGINAL, DOWNLOAD_MONO_TIFF, DOWNLOAD_SHEET_PDF}) {
        SCOPED_TRACE(type);
        session->download_type = type;
        EXPECT_EQ(0, volume_aux__save_download_sheet(session.get(), ".jpg", "Plans - A-101", 0,
                                                     "A-101", jpeg.c_str()));
        EXPECT_STREQ(strerror(ENOTDIR), session->download_failure);
    }
    std::string pdf = folder + "files/spec.pdf";
    pdf_file(pdf, 1);
    EXPECT_EQ(0, volume_aux__copy_sheet_pdf(session.get(), "Specs", pdf.c_str()));
    EXPECT_STREQ(strerror(ENOTDIR), session->download_failure);

    // A write cut short (the file size limit stands in for a full disk,
    // for root as for a user) says what the writer met.
    util_strncpy(session->download_folder, (folder + "out/").c_str(),
                 sizeof session->download_folder);
    session->download_type = DOWNLOAD_ORIGINAL;
    // The size limit is set in a child process, so the writes of this process and of later tests
    // are not held back by it.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        file_size_limit limit(100);
        // The failure text still holds ENOTDIR from above, so finding EFBIG shows that this store
        // replaced it.
        int stored = volume_aux__save_download_sheet(session.get(), ".jpg", "Plans - A-101", 0,
                                                     "A-101", jpeg.c_str());
        // A failed check in the child would not reach the parent, so the result travels as the
        // exit code: 7 if the store failed with the right reason, 1 if not. _exit skips the
        // fixture's TearDown, which would otherwise run in both processes.
        _exit(stored == 0 && strcmp(session->download_failure, strerror(EFBIG)) == 0 ? 7 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(7, WEXITSTATUS(status));
    // The part already written must be removed, not left behind as a damaged download.
    EXPECT_EQ("", kd_test_run("find '" + folder + "out' -type f"));
}

TEST_F(Downloads, EachFormIsARealFileOfItsKind)
{
    std::string tiff = folder + "files/sheet.tif";
    g4_tiff_file(tiff, 300, 200, 200);
    std::string jpeg = folder + "files/photo.jpg";
    color_jpeg_file(jpeg, 300, 200);
    std::string pdf = folder + "files/page.pdf";
    pdf_file(pdf, 1);

    session->download_type = DOWNLOAD_MONO_TIFF;
    // A TIFF, a JPEG and a PDF go to the same name, which also numbers the results. The extension
    // ".x" is ignored, as this form always writes ".tif".
    for (const std::string& source : {tiff, jpeg, pdf}) {
        SCOPED_TRACE(source);
        ASSERT_EQ(1, volume_aux__save_download_sheet(session.get(), ".x", "Mono/S", 1, "S",
                                                     source.c_str()));
    }
    for (const char* file : {"Mono/S.tif", "Mono/S (1).tif", "Mono/S (2).tif"}) {
        std::string info = run("tiffinfo '" + target + file + "'");
        EXPECT_NE(std::string::npos, info.find("CCITT Group 4")) << file << info;
    }
    // The 300 x 200 sheet comes out as 200 x 300 because the fourth argument, 1, asks for a
    // quarter turn.
    EXPECT_NE(std::string::npos, run("tiffinfo '" + target + "Mono/S.tif'").find("Image Width: 200 Image Length: 300"));

    session->download_type = DOWNLOAD_SHEET_PDF;
    ASSERT_EQ(1, volume_aux__save_download_sheet(session.get(), ".jpg", "Pdf/Photo", 0, "A-101",
                                                 jpeg.c_str()));
    std::string written = target + "Pdf/Photo.pdf";
    // qpdf reads the whole structure and its streams, so a file that merely looks like a PDF would
    // not pass.
    EXPECT_NE(std::string::npos, run("qpdf --check '" + written + "'").find("No syntax or stream encoding errors"));
    EXPECT_EQ(1, pdf_pages(written));

    session->download_type = DOWNLOAD_ORIGINAL;
    ASSERT_EQ(1, volume_aux__save_download_sheet(session.get(), ".jpg", "Orig/Photo", 1, "",
                                                 jpeg.c_str()));
    // The original form still applies the turn: the result is a JPEG, now 200 x 300.
    EXPECT_NE(std::string::npos, run("identify '" + target + "Orig/Photo.jpg'").find("JPEG 200x300"));
    std::string two = folder + "files/two.pdf";
    pdf_file(two, 2);
    ASSERT_EQ(1, volume_aux__save_download_sheet(session.get(), ".pdf", "Orig/Doc", 0, "",
                                                 two.c_str()));
    EXPECT_EQ(2, pdf_pages(target + "Orig/Doc.pdf"));  // several pages: copied as it is

    // A name that climbs out of the folder writes nothing outside it.
    ASSERT_EQ(1, volume_aux__save_download_sheet(session.get(), ".jpg", "../../escape", 0, "",
                                                 jpeg.c_str()));
    // The climbing parts are dropped, so the file is stored inside the folder and the call reports
    // success.
    EXPECT_GE(util_file_size((target + "escape.jpg").c_str()), 1);
    EXPECT_EQ(-1, util_file_size((folder + "escape.jpg").c_str()));
}

// A one-page PDF saved as an image is rendered at the page's own
// resolution (200 DPI for a page this large) unless the setting asks for
// 300.
TEST_F(Downloads, APdfPageBecomesAnImageAtTheResolutionTheSettingAsksFor)
{
    std::string pdf = folder + "files/large.pdf";
    {
        // 15 x 15 inches: a grey square of 150 pixels at 10 DPI.
        std::vector<unsigned char> grey(150 * 150, 180);
        pdf_writer* writer = pdf_writer_open(pdf.c_str(), 1, "test", false);
        ASSERT_NE(nullptr, writer);
        ASSERT_EQ(1, pdf_writer_add_page(writer, grey.data(), 150, 150, 8, false, 10, 0, "Large"));
        ASSERT_EQ(1, pdf_writer_close(writer));
    }
    session->download_type = DOWNLOAD_ORIGINAL;
    // The import value stays at 300 in both cases, so the flag alone makes the difference.
    session->import_dpi = 300;
    // The page is 15 inches wide and high: 15 x 200 = 3000 pixels at its own resolution, 15 x 300
    // = 4500 when 300 is asked for.
    struct {
        int ask;
        const char* size;
    } cases[] = {{0, " 3000x3000 "}, {1, " 4500x4500 "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ask);
        session->import_ask_dpi = (uint8_t)c.ask;
        const char* image = volume_aux__pdf_to_image(session.get(), pdf.c_str());
        ASSERT_NE(nullptr, image);
        std::string info = run("identify '" + std::string(image) + "'");
        // The blanks around the size keep it from matching inside a longer number.
        EXPECT_NE(std::string::npos, info.find(c.size)) << info;
    }
}

TEST_F(Downloads, SheetsAreAddedToTheCombinedPdf)
{
    std::string tiff = folder + "files/sheet.tif";
    g4_tiff_file(tiff, 300, 200, 200);
    std::string pdf = folder + "files/page.pdf";
    pdf_file(pdf, 1);
    std::string combined = folder + "combined.pdf";
    // The number of pages is given on opening, and two are added below.
    pdf_writer* writer = pdf_writer_open(combined.c_str(), 2, "test", false);
    session->download_type = DOWNLOAD_SHEET_PDF;
    // A page is added only when the download type is the combined PDF. With another type the call
    // gives 0 and leaves the writer alone, so page 0 is still free for the next call.
    EXPECT_EQ(0, volume_aux__add_pdf_page(session.get(), writer, 0, "A", tiff.c_str()));
    session->download_type = DOWNLOAD_VOLUME_PDF;
    EXPECT_EQ(1, volume_aux__add_pdf_page(session.get(), writer, 0, "A", tiff.c_str()));
    EXPECT_EQ(1, volume_aux__add_pdf_page(session.get(), writer, 1, "B", pdf.c_str()));
    // The file is complete only once the writer is closed, so the tools run after this.
    ASSERT_EQ(1, pdf_writer_close(writer));
    EXPECT_NE(std::string::npos, run("qpdf --check '" + combined + "'").find("No syntax or stream encoding errors"));
    EXPECT_EQ(2, pdf_pages(combined));
}

// A one-bit TIFF without compression whose 0 bits are black (min-is-black)
// and whose width ends inside a byte: a frame and a diagonal.
void min_is_black_tiff(const std::string& path, int width, int height, int dpi)
{
    // The checks in here end this helper but not the test that called it, and they need a function
    // that returns nothing.
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(nullptr, tiff);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, (uint32_t)width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, (uint32_t)height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, (float)dpi);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, (float)dpi);
    // Rows are rounded up to whole bytes: a width of 157 gives 164 / 8 = 20 bytes, whose last 3
    // bits lie outside the picture.
    std::vector<unsigned char> line((size_t)(width + 7) / 8);
    for (int y = 0; y < height; y++) {
        // In this file 1 is white, so a row starts white, spare bits included.
        std::fill(line.begin(), line.end(), 0xFF);
        // Black pixels clear their bit, counted from the high end of the byte: x = 10 is byte 1,
        // mask 0x20. The frame is 2 pixels wide, and the diagonal follows x * height / width, so
        // in a 157 x 90 picture x = 100 falls on row 57.
        for (int x = 0; x < width; x++)
            if (x < 2 || y < 2 || x >= width - 2 || x * height / width == y)
                line[(size_t)x / 8] &= (unsigned char)~(0x80 >> (x % 8));
        ASSERT_EQ(1, TIFFWriteScanline(tiff, line.data(), (uint32_t)y, 0));
    }
    TIFFClose(tiff);
}

// Black-and-white sheets reach the combined PDF without being expanded to
// colour; the document must be the very one the colour route writes (the
// sheet read as 24-bit black on white and packed by the writer), byte for
// byte: Group 4 files with a width inside a byte, a min-is-black file, a
// turned page, and a fine scan that is reduced on the way.
TEST_F(Downloads, BlackAndWhiteSheetsMakeTheSamePdfAsTheColourRoute)
{
    struct sheet {
        const char* name;
        int width, height, dpi;
        bool min_is_black;
        int rotation;
        bool read_as_rows;  // takes the one-bit route
    };
    // 301, 333 and 157 all leave 5 pixels in the last byte and 1210 leaves 2, so stray bits at a
    // row's end would show. The turns are 1 and 3, which swap the page's sides. The 600 DPI scan
    // is above the limit of 400 and has to be reduced, so it can't take the one-bit route.
    const sheet sheets[] = {
        {"g4_odd_width.tif", 301, 203, 200, false, 0, true},
        {"g4_turned.tif", 333, 120, 150, false, 1, true},
        {"min_is_black.tif", 157, 90, 100, true, 3, true},
        {"g4_fine_scan.tif", 1210, 800, 600, false, 0, false},
    };
    const int count = (int)(sizeof sheets / sizeof sheets[0]);
    std::string fast = folder + "mono_pages.pdf", reference = folder + "colour_route.pdf";
    session->download_type = DOWNLOAD_VOLUME_PDF;
    // Both writers are opened with the same values, so a difference between the files can come
    // from the pages alone.
    pdf_writer* writer = pdf_writer_open(fast.c_str(), count, "test", true);
    pdf_writer* old_route = pdf_writer_open(reference.c_str(), count, "test", true);
    ASSERT_TRUE(writer && old_route);
    for (const sheet& s : sheets) {
        SCOPED_TRACE(s.name);
        std::string path = folder + "files/" + s.name;
        if (s.min_is_black)
            min_is_black_tiff(path, s.width, s.height, s.dpi);
        else
            g4_tiff_file(path, s.width, s.height, s.dpi);
        // The route under test. The reference page is built from the same file further down.
        EXPECT_EQ(1, volume_aux__add_pdf_page(session.get(), writer, s.rotation, s.name,
                                              path.c_str()));
        int width = 0, height = 0, dpi = 0, bits = 0;
        // Shows which route the sheet takes, since equal files alone would not tell: null means
        // that the one-bit reader declined it. The rows belong to the caller.
        unsigned char* rows = image_load_mono_rows(path.c_str(), session->server_cache_path,
                                                   &width, &height, &dpi, 400);
        EXPECT_EQ(s.read_as_rows, rows != nullptr);
        free(rows);
        bool black_white = false;
        // Uses the same limit of 400, so a fine scan is reduced here too.
        unsigned char* rgb = image_load_raw_rgb(IMAGE_SEARCH_NONE, nullptr, path.c_str(),
                                                session->server_cache_path, &black_white, &width,
                                                &height, &dpi, &bits, 400);
        ASSERT_NE(nullptr, rgb);
        EXPECT_TRUE(black_white);
        // Takes the size and resolution that came back from reading, not those of the table,
        // because a reduced scan is smaller than its file. The turn is left to the writer.
        EXPECT_EQ(1, pdf_writer_add_page(old_route, rgb, (uint32_t)width, (uint32_t)height, 24,
                                         true, (uint32_t)dpi, s.rotation, s.name));
        free(rgb);
    }
    ASSERT_EQ(1, pdf_writer_close(writer));
    ASSERT_EQ(1, pdf_writer_close(old_route));
    std::string written = kd_test_read_file(fast);
    // Two files that could not be read would compare equal, so an empty one is ruled out first.
    ASSERT_FALSE(written.empty());
    // Compared inside EXPECT_TRUE so that a mismatch does not print both binary files.
    EXPECT_TRUE(written == kd_test_read_file(reference));
    // Every page an image of Group 4 data, as pdfimages sees it.
    std::string images = run("pdfimages -list '" + fast + "'");
    int ccitt = 0;
    // Blanks on both sides match the encoding column, one hit per image. The count must equal the
    // number of pages, the reduced scan included.
    for (size_t at = images.find(" ccitt "); at != std::string::npos; at = images.find(" ccitt ", at + 1))
        ccitt++;
    EXPECT_EQ(count, ccitt) << images;
}

// Goes through three outcomes for one address: a good download, a refusal in limited mode while
// the document is still served, and a document that is gone.
TEST_F(Downloads, FetchingADocumentTellsWhenItIsGone)
{
    volume_record volume{};
    sheet_record sheet{};
    volume.sheets = &sheet;
    volume.sheet_count = 1;
    std::string bytes = pdf_file(folder + "files/s.pdf", 1);
    kdserver_put_static(server, "/docs/s.pdf", bytes, 1700000000);
    util_strncpy(sheet.source_url, (origin() + "/docs/s.pdf").c_str(), sizeof sheet.source_url);
    // The session borrows records that live on this function's stack.
    session->kdv_volumes = &volume;
    session->kdv_volume_count = 1;
    char address[2048], path[1024];
    EXPECT_EQ(1, volume_aux__download_file(session.get(), 0, 0, 3, address, path, sizeof path,
                                           frame, frame));
    EXPECT_EQ(bytes, kd_test_read_file(path));
    // The download also stores the server's file time in the sheet.
    EXPECT_EQ(1700000000u, sheet.file_time);

    session->kdv_limited = 1;
    EXPECT_EQ(0, volume_aux__download_file(session.get(), 0, 0, 3, address, path, sizeof path,
                                           frame, frame));
    session->kdv_limited = 0;
    // Without this the copy from the first download could answer, and the missing document would
    // go unnoticed.
    volume_cache__clear_disk(session.get());
    kdserver_remove_static(server, "/docs/s.pdf");
    // Drops earlier boxes, so the indexes below count from this download.
    bridge_recorder_reset();
    EXPECT_EQ(0, volume_aux__download_file(session.get(), 0, 0, 3, address, path, sizeof path,
                                           frame, frame));
    ASSERT_EQ(2u, bridge_recorder_message_boxes().size());  // the 404, then the download's own
    EXPECT_EQ("File not found on server:\n" + origin() + "/docs/s.pdf",
              bridge_recorder_message_boxes()[1].message);
    EXPECT_EQ("Kendavor Estimator - Download", bridge_recorder_message_boxes()[1].caption);
    // The records end with this function, while TearDown still works with the session.
    session->kdv_volumes = nullptr;
    session->kdv_volume_count = 0;
}

} // namespace
