// The open dispatcher on the real main frame: every kind of input takes its
// road (files made at test time, read by the real libraries and the built
// PDF converter), project links arrive from the stand-in server over HTTPS
// on loopback, archives are recognised by their entries and hostile ones
// refused, and a link project is read again once it is a minute old.
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"

#include "app/document_calls.h"
#include "app/kendavor_frame.h"
#include "core/records/volume_records.h"
#include "ui/documents/file_kdv.h"
#include "tools/server/kdserver.h"
#include "tools/server/kdserver_static.h"
#include "app/bridge_session.h"
#include "volume/projects_aux.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/filefn.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>
#include <zlib.h>

namespace {

const std::string SAMPLES = std::string(KD_SOURCE_DIR) + "/samples/";

// The frame's records and the dispatcher called as its callers call it.
struct dispatch {
    KendavorFrame* frame = window_test_frame();
    ::session_info& s = frame->session_info;
    int password_needed = -1;

    int open(const std::string& path, const std::string& reference = "")
    {
        int login_needed = -1;
        std::string program = reference.empty() ? frame->program_path.utf8_string() : reference;
        return file_load_random_file(&s, &frame->frame_info, &frame->view, &frame->vector,
                                     path.c_str(), &password_needed, &login_needed,
                                     program.c_str(), frame);
    }

    void unload()
    {
        projects_aux__unload(&s, &frame->frame_info, &frame->view, &frame->vector);
    }

    ~dispatch() { unload(); }
};

void put_le(std::string& out, unsigned value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out += (char)((value >> (8 * i)) & 0xff);
}

// A zip of `members` (name, bytes) stored as they are, their names written
// exactly as given (a writer of ours: the toolkit's would tidy "/abs");
// `bomb_bytes` > 0 makes a deflated "project.xml" of that many blanks.
void make_zip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& members,
              long long bomb_bytes = 0)
{
    if (bomb_bytes > 0) {
        wxFFileOutputStream file(wxString::FromUTF8(path), "wb");
        wxZipOutputStream zip(file);
        zip.PutNextEntry("project.xml");
        std::string blanks(1 << 20, ' ');
        for (long long written = 0; written < bomb_bytes; written += (long long)blanks.size())
            zip.Write(blanks.data(), blanks.size());
        zip.Close();
        return;
    }
    std::string out, central;
    for (const auto& m : members) {
        unsigned crc = (unsigned)crc32(0, (const Bytef*)m.second.data(), (uInt)m.second.size());
        unsigned offset = (unsigned)out.size(), size = (unsigned)m.second.size();
        out += "PK\x03\x04";
        put_le(out, 20, 2), put_le(out, 0, 2), put_le(out, 0, 2), put_le(out, 0, 4);
        put_le(out, crc, 4), put_le(out, size, 4), put_le(out, size, 4);
        put_le(out, (unsigned)m.first.size(), 2), put_le(out, 0, 2);
        out += m.first + m.second;
        central += "PK\x01\x02";
        put_le(central, 20, 2), put_le(central, 20, 2), put_le(central, 0, 2);
        put_le(central, 0, 2), put_le(central, 0, 4), put_le(central, crc, 4);
        put_le(central, size, 4), put_le(central, size, 4);
        put_le(central, (unsigned)m.first.size(), 2), put_le(central, 0, 2);
        put_le(central, 0, 2), put_le(central, 0, 2), put_le(central, 0, 2);
        put_le(central, 0, 4), put_le(central, offset, 4);
        central += m.first;
    }
    unsigned central_at = (unsigned)out.size();
    out += central + "PK\x05\x06";
    put_le(out, 0, 2), put_le(out, 0, 2);
    put_le(out, (unsigned)members.size(), 2), put_le(out, (unsigned)members.size(), 2);
    put_le(out, (unsigned)central.size(), 4), put_le(out, central_at, 4), put_le(out, 0, 2);
    kd_test_write_file(path, out);
}

// A PDF whose pages have the sizes given (points), written by hand and
// rewritten by qpdf so that its cross-reference table is exact.
std::string make_pdf(const std::string& folder, const std::string& name,
                     const std::vector<std::pair<int, int>>& pages)
{
    std::string kids, objects;
    int first = 3;
    for (size_t i = 0; i < pages.size(); i++)
        kids += std::to_string(first + (int)i) + " 0 R ";
    std::string text = "%PDF-1.4\n1 0 obj <</Type /Catalog /Pages 2 0 R>> endobj\n"
                       "2 0 obj <</Type /Pages /Kids [" + kids + "] /Count " +
                       std::to_string(pages.size()) + ">> endobj\n";
    for (size_t i = 0; i < pages.size(); i++)
        text += std::to_string(first + (int)i) +
                " 0 obj <</Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                std::to_string(pages[i].first) + " " + std::to_string(pages[i].second) +
                "]>> endobj\n";
    text += "trailer <</Root 1 0 R>>\n%%EOF\n";
    std::string raw = folder + "/raw_" + name, out = folder + "/" + name;
    kd_test_write_file(raw, text);
    kd_test_run("qpdf '" + raw + "' '" + out + "' 2>/dev/null");
    return out;
}

} // namespace

TEST(OpenDispatch, EachKindOfInputTakesItsRoad)
{
    std::string folder = kd_test_make_dir("dispatch");
    std::string gif = folder + "/logo.gif", txt = folder + "/notes.txt";
    kd_test_write_file(gif, "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,");
    kd_test_write_file(txt, "These are not plans, only a note about them.\n");
    std::string images_zip = folder + "/plans.zip", empty_zip = folder + "/cut.zip",
                nested_zip = folder + "/nested.zad";
    std::string tiff = kd_test_read_file(SAMPLES + "kendavor_sample_a101.tif");
    make_zip(images_zip, {{"A-101.tif", tiff}});
    // A zip cut short after its first entry's header: no entry can be read.
    kd_test_write_file(empty_zip, kd_test_read_file(images_zip).substr(0, 40));
    make_zip(nested_zip, {{"job/project.xml", "<project/>"}});
    // Page 3 of 100 x 60.5 inches is over the limit.
    std::string oversized = make_pdf(folder, "oversized.pdf",
                                     {{2448, 1584}, {2448, 1584}, {7200, 4356}, {612, 792}});
    std::string locked = folder + "/locked.pdf";
    kd_test_run("qpdf --encrypt secret owner 256 -- '" + SAMPLES +
                "kendavor_sample_plans.pdf' '" + locked + "'");
    ASSERT_TRUE(path_exists(locked));

    const std::string missing = folder + "/gone/A-9.tif";
    struct {
        std::string input, reference;
        int kind, sheets, pdf, password;
        std::vector<std::string> messages;
    } cases[] = {
        {SAMPLES + "kendavor_sample_plans.pdf", "", 6, 2, 1, 0, {}},
        {SAMPLES + "kendavor_sample_a101.tif", "", 6, 1, 0, 0, {}},
        // A relative name that is not in the current folder is found beside
        // the program (here: the reference path's folder).
        {"kendavor_sample_plans.pdf", SAMPLES + "kendavor", 6, 2, 1, 0, {}},
        // A path that exists nowhere is one sheet whose load reports later.
        {missing, "", 6, 1, 0, 0, {}},
        {gif, "", 0, 0, 0, 0, {"Unsupported file type: " + gif}},
        {txt, "", 0, 0, 0, 0, {"File not valid Image: " + txt}},
        {images_zip, "", 0, 0, 0, 0,
         {"Direct viewing from Zip file not supported, import to project or unzip first: " +
          images_zip}},
        {empty_zip, "", 0, 0, 0, 0,
         {"Error Reading zip file.",
          "Direct viewing from Zip file not supported, import to project or unzip first: " +
              empty_zip}},
        {nested_zip, "", 0, 0, 0, 0,
         {"Direct viewing from Zip file not supported, import to project or unzip first: " +
          nested_zip}},
        {oversized, "", 0, 0, 0, 0, {"Error, page 3 exceeds 52x40 inche maximum page size"}},
        {locked, "", 0, 0, 0, 1, {}},
    };
    for (const auto& c : cases) {
        dispatch d;
        window_test_answers answers;
        d.open(c.input, c.reference);
        EXPECT_EQ(c.messages, answers.texts) << c.input;
        EXPECT_EQ(c.kind, d.s.project_kind) << c.input;
        EXPECT_EQ(c.password, d.password_needed) << c.input;
        EXPECT_EQ(-1, d.frame->frame_info.volume_id) << c.input;
        EXPECT_EQ(c.kind != 0, d.s.document_opened) << c.input;
        if (c.kind == 6) {
            EXPECT_STREQ("<Local File>", d.s.project.name) << c.input;
            ASSERT_EQ(c.sheets, d.frame->frame_info.sheet_ct) << c.input;
            EXPECT_EQ(c.pdf, d.frame->frame_info.volume_pdf) << c.input;
        }
    }
    // The single image's sheet is named after the file.
    dispatch d;
    d.open(missing);
    ASSERT_EQ(1, d.frame->frame_info.sheet_ct);
    EXPECT_STREQ("A-9.tif", d.frame->frame_info.sheets[0].description);
    EXPECT_EQ(-1, d.frame->frame_info.sheets[0].sheet_id);
    EXPECT_EQ(missing, d.frame->frame_info.sheets[0].source_url);
}

// A PDF named on the command line that the converter cannot read says so,
// with the converter's reason, and opens nothing.
TEST(OpenDispatch, AnUnreadablePdfSaysWhyInTheConvertersWords)
{
    std::string folder = kd_test_make_dir("bad_pdfs");
    struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not_a_pdf.pdf", "These are not plans, only a note about them.\n"},
        {"header_only.pdf", "%PDF-1.4\n"},
        {"empty.pdf", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder + "/" + c.name;
        kd_test_write_file(path, c.bytes);
        dispatch d;
        window_test_answers answers;
        EXPECT_EQ(0, d.open(path));
        EXPECT_EQ(std::vector<std::string>{"Error reading PDF file:\n" + path +
                                           "\ncannot read the PDF file " + path},
                  answers.texts);
        EXPECT_EQ(0, d.s.project_kind);
        EXPECT_EQ(0, d.password_needed);
    }
}

TEST(OpenDispatch, ArchivesAreJudgedByTheirEntriesAndHostileOnesRefused)
{
    std::string folder = kd_test_make_dir("archives");
    std::string inner = kd_test_make_dir("archives_inner");
    struct {
        std::string name;
        std::vector<std::pair<std::string, std::string>> members;
        long long bomb;
        int answer;
        std::vector<std::string> messages;  // "%s": the archive's path
    } cases[] = {
        // An old export: the user is asked; No leaves everything as it was.
        {"export.kdp", {{"project_information.txt", "name=Job\n"}}, 0, wxID_NO,
         {"Do you want to import Kendavor Project from this file?"}},
        // Yes with members that climb out or are absolute: nothing is
        // written outside the store, and the import says why.
        {"climb.kdp", {{"project_information.txt", "name=Job\n"}, {"../x", "escaped"}}, 0,
         wxID_YES,
         {"Do you want to import Kendavor Project from this file?", "*",
          "Direct viewing from Zip file not supported, import to project or unzip first: %s"}},
        {"absolute.kdp", {{"project_information.txt", "name=Job\n"}, {inner + "/abs", "x"}},
         0, wxID_YES,
         {"Do you want to import Kendavor Project from this file?", "*",
          "Direct viewing from Zip file not supported, import to project or unzip first: %s"}},
        // A project description that unpacks to 100 MB is not read; it and
        // a damaged one give our message and the dispatcher's, no third.
        {"bomb.zad", {}, 100LL << 20, wxID_OK,
         {"Error loading project file: %s",
          "Direct viewing from Zip file not supported, import to project or unzip first: %s"}},
        {"damaged.zad", {{"project.xml", "<project><name>cut"}}, 0, wxID_OK,
         {"Error loading project file: %s",
          "Direct viewing from Zip file not supported, import to project or unzip first: %s"}},
    };
    for (const auto& c : cases) {
        std::string path = folder + "/" + c.name;
        make_zip(path, c.members, c.bomb);
        dispatch d;
        window_test_answers answers;
        answers.answer = [&](const std::string&) { return c.answer; };
        auto start = std::chrono::steady_clock::now();
        d.open(path);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                             .count();
        EXPECT_LT(seconds, 20) << c.name;
        // "*": a message of the store's own (its words are not ours to fix).
        std::vector<std::string> got = answers.texts, want;
        for (std::string m : c.messages) {
            size_t at = m.find("%s");
            if (at != std::string::npos)
                m.replace(at, 2, path);
            want.push_back(m);
        }
        for (size_t i = 0; i < want.size() && i < got.size(); i++)
            if (want[i] == "*")
                got[i] = "*";
        EXPECT_EQ(want, got) << c.name;
        EXPECT_EQ(0, d.s.project_kind) << c.name;
    }
    EXPECT_FALSE(path_exists(folder + "/x"));
    EXPECT_FALSE(path_exists(kd_test_home() + "/x"));
    EXPECT_FALSE(path_exists(inner + "/abs"));
}

TEST(OpenDispatch, AProjectArchiveInBasicModeOpensNothingAndSaysNothing)
{
    std::string folder = kd_test_make_dir("basic");
    std::string path = folder + "/job.zad";
    make_zip(path, {{"project.xml", "<project/>"}});
    dispatch d;
    uint8_t was = d.s.basic_mode;
    d.s.basic_mode = 1;
    window_test_answers answers;
    d.open(path);
    EXPECT_TRUE(answers.texts.empty());
    EXPECT_EQ(0, d.s.project_kind);

    // An image in basic mode gets the measurement store of volume -1.
    d.open(SAMPLES + "kendavor_sample_a101.tif");
    EXPECT_EQ(6, d.s.project_kind);
    EXPECT_EQ(1, d.frame->vector.basic_mode);
    EXPECT_GE(d.frame->vector.current_phase, 0);
    d.s.basic_mode = was;
    d.frame->vector.basic_mode = 0;
}

// A folder named on the command line: a local project folder is checked out
// (signed in, or in basic mode for viewing) under its absolute path with
// its plan volume loaded; a project that cannot be opened is said so and
// sends the user on to the document center; any other folder is no
// document.
TEST(OpenDispatch, AProjectFolderIsCheckedOutAndAnyOtherFolderRefused)
{
    dispatch d;
    ASSERT_TRUE(window_test_sign_in(d.frame));
    const std::string projects = kd_test_make_dir("folders");
    const std::string sample = projects + "/proj_sample_office";
    kd_test_run("cp -R '" + SAMPLES + "proj_sample_office' '" + sample + "'");
    // A project deeper than a file name may be long: its path is kept whole.
    const std::string deep = projects + "/" + std::string(120, 'a') + "/" + std::string(120, 'b') +
                             "/proj_sample_office";
    kd_test_run("mkdir -p '" + deep + "' && cp -R '" + SAMPLES + "proj_sample_office/.' '" + deep +
                "'");
    const std::string plain = projects + "/drawings", damaged = projects + "/proj_damaged";
    kd_test_run("mkdir -p '" + plain + "' '" + damaged + "'");
    kd_test_write_file(damaged + "/project.xml", "<Project><Name>cut");
    const std::string lock = sample + "/project.lock";
    const std::string locked =
        "This project is already locked by another user. (If you crashed out, wait 3 minutes.)";
    const std::string basic_locked =
        "This project is already locked. (If you crashed out, wait 3 minutes.)";
    struct {
        const char* name;
        std::string input;   // relative inputs are named from `projects`
        bool basic, held;    // in basic mode; the lock held by another session
        int kind;
        std::vector<std::string> messages;  // "*": a message of the store's own
    } cases[] = {
        {"project", sample, false, false, 3, {}},
        {"deep folder", deep, false, false, 3, {}},
        {"relative name", "proj_sample_office", false, false, 3, {}},
        {"basic mode", sample, true, false, 3, {}},
        {"locked", sample, false, true, 0, {locked}},
        {"locked in basic mode", sample, true, true, 0, {basic_locked}},
        {"damaged", damaged, false, false, 0, {"*", "Error loading project file: " + damaged}},
        {"plain folder", plain, false, false, 0, {"File not valid Image: " + plain}},
    };
    const std::string home = wxGetCwd().utf8_string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(lock.c_str());
        if (c.held)
            kd_test_write_file(lock, "");
        d.s.basic_mode = c.basic;
        d.s.show_projects_after_load = 0;
        window_test_answers answers;
        wxSetWorkingDirectory(wxString::FromUTF8(projects));
        d.open(c.input);
        wxSetWorkingDirectory(wxString::FromUTF8(home));
        std::vector<std::string> got = answers.texts;
        if (!c.messages.empty() && c.messages[0] == "*" && !got.empty())
            got[0] = "*";
        EXPECT_EQ(c.messages, got);
        EXPECT_EQ(c.kind, d.s.project_kind);
        // Only a project that could not be opened sends the user on to the
        // document center.
        EXPECT_EQ(c.kind == 0 && c.input != plain, d.s.show_projects_after_load != 0);
        if (c.kind == 3) {
            const std::string opened = c.input == deep ? deep : sample;
            EXPECT_STREQ("Sample Office", d.s.project.name);
            EXPECT_EQ(opened, d.s.project.path);
            ASSERT_EQ(1, d.s.local_volume_count);
            EXPECT_EQ(2, d.s.local_volumes[0].sheet_count);
            EXPECT_EQ(c.basic, d.s.project_read_only != 0);
            EXPECT_EQ(c.basic, d.frame->vector.basic_mode != 0);
            EXPECT_TRUE(path_exists(opened + "/project.lock"));
            // The plan volume is loaded, for the load's follow-up to show.
            EXPECT_EQ(1, d.frame->frame_info.volume_id);
            EXPECT_EQ(2, d.frame->frame_info.sheet_ct);
        }
        project_checkin(&d.s, &d.frame->frame_info, &d.frame->view, &d.frame->vector, 0, d.frame);
        // A lock held by another session stays theirs.
        EXPECT_EQ(c.held, path_exists(lock));
    }
    d.s.basic_mode = 0;
    d.s.show_projects_after_load = 0;
}

// An archive project whose file name is not UTF-8 (Latin-1 "caf\xe9.zad")
// is judged by its entries and checked out from its own bytes, as its
// twin named in UTF-8 is.
TEST(OpenDispatch, AnArchiveNamedInLatin1IsCheckedOutAsItsUtf8Twin)
{
    dispatch d;
    ASSERT_TRUE(window_test_sign_in(d.frame));
    for (const char* stem : {"cafe", "caf\xe9"}) {
        SCOPED_TRACE(stem);
        const std::string folder = kd_test_make_dir("archive_names");
        const std::string archive = folder + "/" + stem + ".zad";
        kd_test_run("cd '" + SAMPLES + "proj_sample_office' && zip -q -X '" + archive + "' *");
        ASSERT_TRUE(path_exists(archive));
        window_test_answers answers;
        EXPECT_EQ(1, d.open(archive));
        EXPECT_TRUE(answers.texts.empty()) << answers.texts[0];
        EXPECT_EQ(3, d.s.project_kind);
        EXPECT_STREQ("Sample Office", d.s.project.name);
        ASSERT_EQ(1, d.s.local_volume_count);
        EXPECT_EQ(2, d.s.local_volumes[0].sheet_count);
        std::string opened = d.s.project.path;
        project_checkin(&d.s, &d.frame->frame_info, &d.frame->view, &d.frame->vector, 0, d.frame);
        EXPECT_TRUE(answers.texts.empty()) << answers.texts[0];
        // The archive's copy is kept beside it under its own bytes.
        EXPECT_EQ(std::string(stem) + ".backup\n", kd_test_run("ls -A '" + folder + "'"));
        kd_test_run("rm -rf '" + opened + "'");
    }
}
