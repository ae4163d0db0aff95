// Opening documents in other programs: command-line filling, the names of
// the copies, and Load External end to end with recording doubles of the
// fetchers and a recorder in place of the launcher.
#include "volume/doc_open.h"

#include "core/records/session_info.h"
#include "core/bridge_status_text.h"
#include "core/bridge_volume_fetch.h"
#include "core/util_process_figures.h"
#include "core/util_string.h"
#include "imaging/file_cache_front.h"
#include "tests/core/launch_recorder.h"
#include "tests/core/xdg_fixture.h"
#include "tests/support/bridge_recorder.h"
#include "core/records/volume_records.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

// Recording doubles of the fetchers and the status bar.
namespace {
std::string cached_copy;     // what the file cache holds for any key
std::string fetched_copy;    // what a fetch yields
std::string project_copy;    // what the project store yields
// What the fetching doubles were asked for, in order: a URL, or "spec" or "pages".
std::vector<std::string> fetches;
std::vector<std::string> status_texts;
} // namespace

// This and the following doubles have external linkage and the signatures of the real functions,
// so the code under test is linked to them. A signature that drifts from the header no longer
// replaces the real one.
void volume_get__internet_proj_url(session_info*, const char* url, const char*, const char*,
                                   char* out_path, int out_size, int64_t*, int, int, wxFrame*,
                                   wxWindow*)
{
    fetches.push_back(url);
    util_strncpy(out_path, fetched_copy.c_str(), out_size);
}

int volume_get__spec_pdf(session_info*, frame_info* frame, int volume_index, uint8_t* fetched,
                         wxFrame*)
{
    fetches.push_back("spec");
    util_strncpy(frame->tmp_volumes[volume_index].doc_path, fetched_copy.c_str(), 1024);
    *fetched = 1;
    // Reports failure when no copy is set, though the fetched flag is set either way.
    return fetched_copy.empty() ? 0 : 1;
}

int volume_sheet__load_kdv_pages(session_info* session, int volume_index, int*, wxFrame*,
                                 wxWindow*)
{
    fetches.push_back("pages");
    volume_record& volume = session->kdv_volumes[volume_index];
    util_strncpy(volume.doc_path, fetched_copy.c_str(), sizeof volume.doc_path);
    // Marks the pages as loaded and returns success even if doc_path names no file, so a missing
    // document shows up only when the caller tries to copy it.
    volume.pages_loaded = 1;
    return 1;
}

int volume_zad__get_file(session_info*, int, const char*, const char*, char* out_path,
                         int out_size)
{
    util_strncpy(out_path, project_copy.c_str(), out_size);
    return !project_copy.empty();
}

long long volume_cache__check_cache(session_info*, const char*, char* out_path, int out_size,
                                    unsigned char* needs_check, int)
{
    util_strncpy(out_path, cached_copy.c_str(), out_size);
    *needs_check = 0;
    // A hit gives -1 and a miss 0, so callers can test for nonzero; needs_check stays 0 in both
    // cases.
    return cached_copy.empty() ? 0 : -1;
}

void bridge_status_text(wxFrame*, int, const char* text)
{
    // A null text is recorded as an empty string, because std::string cannot be built from null.
    status_texts.push_back(text ? text : "");
}

namespace {

TEST(FillCommand, FirstPercentOneOrAQuotedDocument)
{
    // The first %1 is replaced as it stands, without added quotes, and a second one stays. A
    // command with no %1 gets the document appended after a space, in quotes.
    struct {
        const char* command;
        const char* expected;
    } cases[] = {
        {"viewer %1", "viewer /t/plan.xlsx"},
        {"viewer %1 %1", "viewer /t/plan.xlsx %1"},
        {"\"C:\\Apps\\app.exe\"", "\"C:\\Apps\\app.exe\" \"/t/plan.xlsx\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        char out[256];
        platform_fill_command(c.command, "/t/plan.xlsx", out, sizeof out);
        EXPECT_STREQ(c.expected, out);
    }
}

TEST(FillCommand, HandlerPrefixStopsAtTheFirstSlash)
{
    // The quoted backslash path loses its /dde switch together with the space before it. The
    // commands whose slashes belong to the program's path, and the one without a slash, come back
    // whole.
    struct {
        const char* command;
        const char* expected;
    } cases[] = {
        {"\"C:\\Program Files\\Sheets\\sheets.exe\" /dde", "\"C:\\Program Files\\Sheets\\sheets.exe\""},
        {"C:/Apps/app.exe %1", "C:/Apps/app.exe %1"},
        {"/usr/bin/viewer %f", "/usr/bin/viewer %f"},
        {"sheets --calc %U", "sheets --calc %U"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        char out[256];
        platform_handler_prefix(c.command, out, sizeof out);
        EXPECT_STREQ(c.expected, out);
    }
    // The two steps chained: the prefix drops /dde, and as no %1 is left the fill step appends "T"
    // in quotes.
    char prefix[256], filled[256];
    platform_handler_prefix("\"C:\\S\\s.exe\" /dde", prefix, sizeof prefix);
    platform_fill_command(prefix, "T", filled, sizeof filled);
    EXPECT_STREQ("\"C:\\S\\s.exe\" \"T\"", filled);
}

TEST(DocumentFileName, KeepsTheNameAndForcesTheDocumentType)
{
    // The name is what follows the last slash, with query and fragment cut off. An extension that
    // already matches, with or without its dot and in either case, is not added again; otherwise
    // it is appended, so run.desktop becomes run.desktop.pdf. An empty name or one starting with a
    // dot gets an underscore in front: ".." gives "_" + ".." + ".pdf". Backslashes turn into
    // underscores, while < > | and * are dropped.
    struct {
        const char* document;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"https://h.test/files/plan.xlsx?v=1#top", "xlsx", "plan.xlsx"},
        {"https://h.test/files/Plan.XLSX", ".xlsx", "Plan.XLSX"},
        {"https://h.test/a/run.desktop", ".pdf", "run.desktop.pdf"},
        {"https://h.test/a/..", ".pdf", "_...pdf"},
        {"https://h.test/a/", ".pdf", "_.pdf"},
        {"https://h.test/a/.hidden.pdf", ".pdf", "_.hidden.pdf"},
        {"https://h.test/a/x\\..\\y<1>|*.docx", "docx", "x_.._y1.docx"},
        {"3_spec_book.pdf", ".pdf", "3_spec_book.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        char out[256];
        platform_document_file_name(c.document, c.extension, out, sizeof out);
        EXPECT_STREQ(c.expected, out);
    }
}

// A session and frame of zeros, as the main frame makes them, with one
// volume in the frame's table or in the internet project's list.
class LoadExternal : public XdgTree {
protected:
    void SetUp() override
    {
        // The base sets up the XDG tree first; add_entry and set_defaults below write into it.
        XdgTree::SetUp();
        // calloc runs no constructors: the code must cope with all-zero records, and free in
        // TearDown matches it.
        session = (session_info*)calloc(1, sizeof(session_info));
        frame = (frame_info*)calloc(1, sizeof(frame_info));
        volumes = (volume_record*)calloc(3, sizeof(volume_record));
        sheets = (sheet_record*)calloc(1, sizeof(sheet_record));
        std::string files = kd_test_make_dir("documents");
        source = files + "/source.bin";
        kd_test_write_file(source, "document bytes\n");
        // These are globals that outlive a test, so each test starts with no copies and sets just
        // the ones it needs.
        cached_copy = fetched_copy = project_copy = "";
        fetches.clear();
        status_texts.clear();
        bridge_recorder_reset();
        // One viewer for PDF, one for spreadsheets, and a shell entry that makes sh the default
        // for scripts, which the refusal test relies on.
        add_entry("viewer.desktop", "[Desktop Entry]\nExec=viewer %U\n");
        add_entry("sheets.desktop", "[Desktop Entry]\nExec=sheets %f\n");
        add_entry("shell.desktop", "[Desktop Entry]\nExec=sh %f\n");
        set_defaults("[Default Applications]\napplication/pdf=viewer.desktop\n"
                     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet=sheets.desktop\n"
                     "application/x-shellscript=shell.desktop\n");
    }
    void TearDown() override
    {
        // The pointers stored in session, frame and volumes refer to these same blocks, so each
        // block is freed once, here.
        free(sheets);
        free(volumes);
        free(frame);
        free(session);
        XdgTree::TearDown();
    }
    void use_frame_volumes(int kind)
    {
        session->project_kind = kind;
        frame->tmp_volumes = volumes;
        frame->tmp_volume_ct = 3;
        // The document sits at index 2 and its copy is named after the position counted from one:
        // index 2 and "Spec Book" give 3_spec_book.pdf.
        util_strncpy(volumes[2].name, "Spec Book", sizeof volumes[2].name);
    }
    // The sheet is the link volume's own, as the link reader keeps it: no
    // volume is loaded, so the frame has no sheets.
    void use_internet_sheet(const char* url)
    {
        session->kdv_volumes = volumes;
        // Three records are allocated but one is announced, so index 0 is the valid volume here.
        session->kdv_volume_count = 1;
        util_strncpy(volumes[0].name, "Plans", sizeof volumes[0].name);
        volumes[0].sheets = sheets;
        volumes[0].sheet_count = 1;
        util_strncpy(sheets[0].source_url, url, sizeof sheets[0].source_url);
    }
    // The one recorded launch must be the opener with a private copy of
    // the source named `name`.
    void expect_opened_copy(const char* name)
    {
        // A failed ASSERT leaves this helper, not the calling test; it guards the index on the
        // next line.
        ASSERT_EQ(1u, recorded_launches().size());
        const std::vector<std::string>& argv = recorded_launches()[0];
        // Program and path are separate arguments, so names need no quoting.
        ASSERT_EQ(2u, argv.size());
        EXPECT_EQ("xdg-open", argv[0]);
        std::string path = argv[1];
        std::string folder = path.substr(0, path.rfind('/'));
        EXPECT_EQ(name, path.substr(path.rfind('/') + 1));
        // The path handed over is a copy, so its content is compared with the source's bytes.
        EXPECT_EQ("document bytes\n", kd_test_read_file(path));
        struct stat info;
        ASSERT_EQ(0, stat(folder.c_str(), &info));
        // The folder around the copy is open to the owner alone.
        EXPECT_EQ(0700u, info.st_mode & 0777u);
        EXPECT_TRUE(bridge_recorder_message_boxes().empty());
    }
    session_info* session;
    frame_info* frame;
    volume_record* volumes;
    sheet_record* sheets;
    std::string source;
};

TEST_F(LoadExternal, LocalProjectDocumentOpensInThePdfViewer)
{
    launch_recorder recorder;
    use_frame_volumes(3);
    project_copy = source;
    // Sheet index -1 asks for the volume's own document instead of one of its sheets.
    platform_open_external(session, frame, 2, -1, ".pdf", nullptr, nullptr);
    expect_opened_copy("3_spec_book.pdf");
    // The volume remembers the project store's file, not the private copy that was launched.
    EXPECT_STREQ(source.c_str(), volumes[2].doc_path);
}

// A long day of Load External copies into one private folder of the run:
// no call leaves a folder or a descriptor behind.
TEST_F(LoadExternal, EveryCallCopiesIntoTheRunsOneFolder)
{
    launch_recorder recorder;
    use_frame_volumes(3);
    project_copy = source;
    platform_open_external(session, frame, 2, -1, ".pdf", nullptr, nullptr);
    // Counted after the first call, so that whatever the run opens once and keeps is not taken for
    // a leak; the three later calls must add nothing.
    const int descriptors = util_handle_count();
    for (int call = 0; call < 3; call++)
        platform_open_external(session, frame, 2, -1, ".pdf", nullptr, nullptr);
    EXPECT_EQ(descriptors, util_handle_count());
    ASSERT_EQ(4u, recorded_launches().size());
    // No program holds the copy here, so each call may use the same name again and all four paths
    // are equal.
    const std::string first = recorded_launches()[0][1];
    for (const std::vector<std::string>& argv : recorded_launches())
        EXPECT_EQ(first, argv[1]);
    EXPECT_EQ("document bytes\n", kd_test_read_file(first));
}

// Two documents of one name in one run (internet sheets /a/plan.xlsx and
// /b/plan.xlsx; the volume "Spec Book" of two projects): the copy still
// open in its program keeps the first document's bytes, the next goes
// beside it as "name (2)", "(3)" while that is held too, and to the name
// itself again once nothing holds it.
TEST_F(LoadExternal, ASecondDocumentOfTheSameNameNeverRewritesAHeldCopy)
{
    const std::string second = kd_test_make_dir("documents") + "/second.bin";
    kd_test_write_file(second, "second document\n");
    // Where the system grants no leases, it cannot tell a held copy; the
    // copies are still never rewritten in place.
    const bool tells_held = kd_test_read_file("/proc/sys/fs/leases-enable") == "1\n";
    struct {
        const char* what;
        const char* first_url;   // null: the frame's volume "Spec Book"
        const char* second_url;
        const char* extension;
        const char* name;
        const char* beside;
        const char* third;
    } cases[] = {
        {"internet sheets", "https://p.test/a/plan.xlsx", "https://p.test/b/plan.xlsx?v=2", "xlsx",
         "plan.xlsx", "plan (2).xlsx", "plan (3).xlsx"},
        {"volume documents", nullptr, nullptr, ".pdf", "3_spec_book.pdf", "3_spec_book (2).pdf",
         "3_spec_book (3).pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        launch_recorder recorder;
        // Opens `local` as an internet sheet if a URL is given, else as the frame's volume, and
        // returns the path that was launched, or an empty string if nothing was.
        auto open = [&](const std::string& local, const char* url) {
            if (url) {
                use_internet_sheet(url);
                fetched_copy = local;
                platform_open_external(session, frame, 0, 0, c.extension, nullptr, nullptr);
            } else {
                // The row before left the shared records in the session's internet list; it is
                // emptied so that the frame's table is used.
                session->kdv_volumes = nullptr;
                session->kdv_volume_count = 0;
                use_frame_volumes(3);
                project_copy = local;
                platform_open_external(session, frame, 2, -1, c.extension, nullptr, nullptr);
            }
            EXPECT_TRUE(bridge_recorder_message_boxes().empty());
            return recorded_launches().empty() ? std::string() : recorded_launches().back()[1];
        };
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the empty string of a
        // failed open comes back unchanged and fails the name check.
        auto name_of = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };

        const std::string first = open(source, c.first_url);
        ASSERT_EQ(c.name, name_of(first));
        // The open descriptor plays the part of a viewer still reading the copy. The system grants
        // no write lease on a file that is open elsewhere, which is how a held copy can be told.
        const int held = ::open(first.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        const std::string beside = open(second, c.second_url);
        char bytes[64] = "";
        // "document bytes\n" is 15 bytes long. Reading through the old descriptor looks at the
        // first file itself, even if its name has since been given to another file; the zeroed
        // buffer keeps the text terminated.
        EXPECT_EQ(15, pread(held, bytes, sizeof bytes, 0));
        EXPECT_STREQ("document bytes\n", bytes);
        EXPECT_EQ("second document\n", kd_test_read_file(beside));
        if (tells_held) {
            EXPECT_EQ(c.beside, name_of(beside));
            EXPECT_EQ("document bytes\n", kd_test_read_file(first));
            // With both the plain name and "(2)" held, the next copy has to move on to "(3)",
            // although its content equals the first one's.
            const int also_held = ::open(beside.c_str(), O_RDONLY | O_CLOEXEC);
            EXPECT_EQ(c.third, name_of(open(source, c.first_url)));
            close(also_held);
        }
        close(held);
        // Both descriptors are closed by now, so the plain name is free again and takes the second
        // document's bytes.
        const std::string again = open(second, c.second_url);
        EXPECT_EQ(c.name, name_of(again));
        EXPECT_EQ("second document\n", kd_test_read_file(again));
    }
}

TEST_F(LoadExternal, ServerVolumeFetchesItsSpecification)
{
    launch_recorder recorder;
    // Project kind 1 gets its document through the specification fetcher; project_copy stays
    // empty, so the file cannot come from the project store.
    use_frame_volumes(1);
    fetched_copy = source;
    platform_open_external(session, frame, 2, -1, ".pdf", nullptr, nullptr);
    EXPECT_EQ(std::vector<std::string>{"spec"}, fetches);
    expect_opened_copy("3_spec_book.pdf");
}

TEST_F(LoadExternal, InternetSheetIsFetchedAndOpenedUnderItsName)
{
    launch_recorder recorder;
    use_internet_sheet("https://plans.test/files/plan.xlsx?v=1#top");
    fetched_copy = source;
    platform_open_external(session, frame, 0, 0, "xlsx", nullptr, nullptr);
    // The fetcher receives the whole address, while the copy's name drops the query and the
    // fragment.
    EXPECT_EQ(std::vector<std::string>{"https://plans.test/files/plan.xlsx?v=1#top"}, fetches);
    expect_opened_copy("plan.xlsx");
    // The status bar is cleared, shows the launch message, and is cleared again at the end.
    EXPECT_EQ((std::vector<std::string>{"", "Launching External Program", ""}), status_texts);
}

TEST_F(LoadExternal, CachedSheetIsNotFetchedAgain)
{
    launch_recorder recorder;
    use_internet_sheet("https://plans.test/files/plan.xlsx");
    // fetched_copy stays empty, so the launched file can only come from the cache.
    cached_copy = source;
    platform_open_external(session, frame, 0, 0, "xlsx", nullptr, nullptr);
    EXPECT_TRUE(fetches.empty());
    expect_opened_copy("plan.xlsx");
}

TEST_F(LoadExternal, InternetDocumentVolumeIsFetchedWholeOrMadeIntoPages)
{
    session->kdv_volumes = volumes;
    session->kdv_volume_count = 1;
    // With is_document set and sheet index -1 the volume's own source_url is used, and no sheet is
    // needed.
    volumes[0].is_document = 1;
    fetched_copy = source;
    {
        launch_recorder recorder;
        util_strncpy(volumes[0].source_url, "https://p.test/docs/Budget.xlsx", 2048);
        platform_open_external(session, frame, 0, -1, "xlsx", nullptr, nullptr);
        // A spreadsheet goes through the plain URL fetch; the path it yields is kept in the
        // volume's doc_path.
        EXPECT_EQ(std::vector<std::string>{"https://p.test/docs/Budget.xlsx"}, fetches);
        EXPECT_STREQ(source.c_str(), volumes[0].doc_path);
        expect_opened_copy("Budget.xlsx");
    }
    {
        // A PDF document is fetched by making its pages, once.
        launch_recorder recorder;
        fetches.clear();
        // The block before left its path here; emptied, the volume counts as not yet fetched.
        volumes[0].doc_path[0] = 0;
        util_strncpy(volumes[0].source_url, "https://p.test/docs/Spec.pdf", 2048);
        platform_open_external(session, frame, 0, -1, ".pdf", nullptr, nullptr);
        platform_open_external(session, frame, 0, -1, ".pdf", nullptr, nullptr);
        // Two opens, one fetch: the first call left pages_loaded and doc_path set, and the second
        // launches from them.
        EXPECT_EQ(std::vector<std::string>{"pages"}, fetches);
        ASSERT_EQ(2u, recorded_launches().size());
        std::string path = recorded_launches()[1][1];
        EXPECT_EQ("Spec.pdf", path.substr(path.rfind('/') + 1));
    }
    {
        launch_recorder recorder;
        // Makes the volume due for fetching again. The double then reports success with a path to
        // no file, so the error box comes from the failed copy and nothing is launched.
        volumes[0].pages_loaded = 0;
        fetched_copy = source + ".gone";
        platform_open_external(session, frame, 0, -1, ".pdf", nullptr, nullptr);
        EXPECT_TRUE(recorded_launches().empty());
        ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
        EXPECT_EQ("Error retreiving file. You may need to call your online plan room.",
                  bridge_recorder_message_boxes()[0].message);
        EXPECT_EQ("Kendavor Estimator - Load External",
                  bridge_recorder_message_boxes()[0].caption);
    }
}

TEST_F(LoadExternal, CapitalPdfIsAnotherTypeForItsOwnHandler)
{
    launch_recorder recorder;
    use_internet_sheet("https://plans.test/files/PLAN.PDF");
    fetched_copy = source;
    platform_open_external(session, frame, 0, 0, ".PDF", nullptr, nullptr);
    EXPECT_EQ(std::vector<std::string>{"https://plans.test/files/PLAN.PDF"}, fetches);
    // The capital extension is kept in the copy's name and not followed by a second one.
    expect_opened_copy("PLAN.PDF");
    EXPECT_EQ((std::vector<std::string>{"", "Launching External Program", ""}), status_texts);
}

TEST_F(LoadExternal, RefusalsStartNothing)
{
    launch_recorder recorder;
    // A null message stands for a refusal without a box. sh is the default for scripts but is not
    // accepted as a viewer, and "ktop" is the tail of ".desktop". The limited project stops
    // silently, as does the last row, where fetched_copy is still empty from SetUp. With no
    // address the box names the volume, "Plans". organizer_mode changes the caption's program
    // name.
    struct {
        const char* name;
        const char* url;
        const char* extension;
        int limited;
        int organizer;
        const char* message;
        const char* caption;
    } cases[] = {
        {"script type", "https://p.test/x/run.sh", ".sh", 0, 0,
         "Can not find a program to open files of type: .sh",
         "Kendavor Estimator - Load External"},
        {"launcher entry", "https://p.test/x/a.desktop", "ktop", 0, 1,
         "Can not find a program to open files of type: ktop",
         "Kendavor Organizer - Load External"},
        {"limited project", "https://p.test/x/plan.xlsx", "xlsx", 1, 0, nullptr, nullptr},
        {"no address", "", "xlsx", 0, 0, "Un-Handled file type: Plans",
         "Kendavor Estimator - Load External"},
        {"nothing fetched", "https://p.test/x/plan.xlsx", "xlsx", 0, 0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes of the row before would otherwise be counted in this one.
        bridge_recorder_reset();
        use_internet_sheet(c.url);
        // Both flags are written in each row, so a 1 does not carry over to the next.
        session->kdv_limited = (uint8_t)c.limited;
        session->organizer_mode = (uint8_t)c.organizer;
        platform_open_external(session, frame, 0, 0, c.extension, nullptr, nullptr);
        EXPECT_TRUE(recorded_launches().empty());
        if (c.message) {
            ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
            EXPECT_EQ(c.message, bridge_recorder_message_boxes()[0].message);
            EXPECT_EQ(c.caption, bridge_recorder_message_boxes()[0].caption);
        } else {
            EXPECT_TRUE(bridge_recorder_message_boxes().empty());
        }
    }
}

TEST_F(LoadExternal, APdfWithoutAViewerIsRefusedUnderTheLoadPdfTitle)
{
    launch_recorder recorder;
    // Replaces the list from SetUp, leaving PDF without a default although viewer.desktop still
    // exists.
    set_defaults("[Default Applications]\n");
    use_internet_sheet("https://p.test/x/plan.pdf");
    fetched_copy = source;
    platform_open_external(session, frame, 0, 0, ".pdf", nullptr, nullptr);
    EXPECT_TRUE(recorded_launches().empty());
    // The viewer is looked for before anything is fetched, even though a copy stands ready.
    EXPECT_TRUE(fetches.empty());
    ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
    EXPECT_EQ("A PDF viewer is not installed.", bridge_recorder_message_boxes()[0].message);
    EXPECT_EQ("Kendavor Estimator - Load PDF", bridge_recorder_message_boxes()[0].caption);
}

TEST_F(LoadExternal, MissingLocalFileIsReported)
{
    launch_recorder recorder;
    // Kind 4 also reads from the project store. The double returns success for a path that does
    // not exist, and the message is the short one, without the advice to call the plan room.
    use_frame_volumes(4);
    project_copy = source + ".gone";
    platform_open_external(session, frame, 2, -1, ".pdf", nullptr, nullptr);
    EXPECT_TRUE(recorded_launches().empty());
    ASSERT_EQ(1u, bridge_recorder_message_boxes().size());
    EXPECT_EQ("Error retreiving file.", bridge_recorder_message_boxes()[0].message);
}

TEST_F(XdgTree, RunHandlerNeedsAViewer)
{
    launch_recorder recorder;
    // With no default for PDF the call returns 0 and starts nothing; once an entry and a default
    // are added, the same call returns 1.
    EXPECT_EQ(0, platform_run_handler(nullptr, "/t/a b;c.pdf"));
    EXPECT_TRUE(recorded_launches().empty());
    add_entry("viewer.desktop", "[Desktop Entry]\nExec=viewer %U\n");
    set_defaults("[Default Applications]\napplication/pdf=viewer.desktop\n");
    EXPECT_EQ(1, platform_run_handler(nullptr, "/t/a b;c.pdf"));
    ASSERT_EQ(1u, recorded_launches().size());
    // The space and the semicolon arrive unchanged inside one argument, since no shell splits the
    // path.
    EXPECT_EQ((std::vector<std::string>{"xdg-open", "/t/a b;c.pdf"}), recorded_launches()[0]);
}

} // namespace
