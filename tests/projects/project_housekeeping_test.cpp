// Committing new documents, save flags, reduced copies and the daily clean.
#include "projects/project_housekeeping.h"

#include "core/util_day_start.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/test_env.h"

#include <csignal>
#include <ctime>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/fileconf.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {

// Starts X.newfiles_tmp beside the session's archive with one member.
wxZipOutputStream* start_batch(session_info* session, const std::string& content)
{
    std::string path = session->project.path;
    // Cuts the last four characters, so the session's path must already end in an extension of
    // that length: job.zad gives job.newfiles_tmp.
    path.replace(path.size() - 4, 4, ".newfiles_tmp");
    // The zip stream is given the file stream by pointer and therefore owns it: deleting the zip
    // stream also closes the file. The caller gets the zip stream with its member still open.
    auto* zip = new wxZipOutputStream(new wxFFileOutputStream(wxString::FromUTF8(path)));
    zip->PutNextEntry("new.pdf");
    zip->Write(content.data(), content.size());
    return zip;
}

// Reads the batch with the unzip program, independently of the code under test. Error output is
// discarded, so a missing or unreadable batch gives an empty string, which matches none of the
// contents expected here.
std::string batch_content(const std::string& path)
{
    std::string out = kd_test_run("unzip -p '" + path + "' new.pdf 2>/dev/null");
    return out;
}

} // namespace

// The first round creates job.newfiles and the second has to replace it, so the same checks cover
// a commit with and without an older batch in place.
TEST(CommitNewFiles, RenamesTheBatchOverTheOldOne)
{
    fixture_session f;
    std::string archive = std::string(f.session->local_projects_path) + "job.zad";
    util_strncpy(f.session->project.path, archive.c_str(), sizeof f.session->project.path);
    std::string newfiles = std::string(f.session->local_projects_path) + "job.newfiles";
    for (const char* content : {"first batch", "second batch"}) {
        SCOPED_TRACE(content);
        // Cleared in each round, since the flag left by the first commit would hide a second one
        // that failed to set it.
        f.session->changed = 0;
        wxZipOutputStream* zip = start_batch(f.session.get(), content);
        wxZipEntry* member = new wxZipEntry("in progress");
        // Both pointers are passed by address and come back null, so the caller must neither use
        // nor delete them after a successful commit.
        ASSERT_EQ(1, volume_zad__commit_newfiles(f.session.get(), &zip, &member));
        EXPECT_EQ(nullptr, zip);
        EXPECT_EQ(nullptr, member);
        EXPECT_EQ(1, f.session->changed);
        EXPECT_EQ(content, batch_content(newfiles));
        // The temporary file has to be gone under its own name; a negative size reports that.
        EXPECT_LT(util_file_size((newfiles + "_tmp").c_str()), 0);
    }
}

// A committer killed at any moment leaves the old batch or the new one.
TEST(CommitNewFiles, KilledCommitLeavesOneWholeBatch)
{
    fixture_session f;
    std::string archive = std::string(f.session->local_projects_path) + "job.zad";
    util_strncpy(f.session->project.path, archive.c_str(), sizeof f.session->project.path);
    std::string newfiles = std::string(f.session->local_projects_path) + "job.newfiles";
    // One batch is committed before the first kill, so even a child stopped before its first
    // commit leaves a whole file to check.
    wxZipOutputStream* zip = start_batch(f.session.get(), "old");
    ASSERT_EQ(1, volume_zad__commit_newfiles(f.session.get(), &zip, nullptr));
    // 3 << 20 is 3145728 bytes. A batch this long takes longer to write than "old", which gives
    // the kill a better chance of landing in the middle of a write.
    std::string big(3 << 20, 'n');
    for (int round = 0; round < 4; round++) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child never leaves this loop. Only the kill ends it, so it cannot fall through into
        // the checks below and report results a second time.
        if (child == 0) {
            for (int i = 0;; i++) {
                // Even passes write the big batch and odd ones the short one, so successive
                // commits replace one content with the other.
                wxZipOutputStream* batch = start_batch(f.session.get(), i % 2 ? "old" : big);
                volume_zad__commit_newfiles(f.session.get(), &batch, nullptr);
            }
        }
        // The waits are 30, 41, 52 and 63 milliseconds, which lets the kill fall at a different
        // point of the child's work in each round.
        usleep(30000 + round * 11000);
        kill(child, SIGKILL);
        // Waits until the child is really gone, so nothing is still changing the batch while it is
        // examined.
        waitpid(child, nullptr, 0);
        // Starts at -1 so that an exit code that was never filled in counts as a failure. The
        // unzip test reads the members and compares their checksums, which a half-written batch
        // would not pass.
        int code = -1;
        kd_test_run("unzip -tq '" + newfiles + "' >/dev/null 2>&1", &code);
        EXPECT_EQ(0, code) << "round " << round;
        std::string content = batch_content(newfiles);
        EXPECT_TRUE(content == "old" || content == big) << "round " << round;
    }
}

TEST(Housekeeping, SaveFlagsAndLoadedVolumes)
{
    fixture_session f;
    f.session->editing_copy = f.session->changed = f.session->last_save_partial = 1;
    f.session->max_volume_id = 9;
    volume_zad__reset_save_flags(f.session.get());
    // The four values were set to 1, 1, 1 and 9, so a sum of 0 shows that the reset cleared the
    // volume number along with the flags.
    EXPECT_EQ(0, f.session->editing_copy + f.session->changed + f.session->last_save_partial +
                     f.session->max_volume_id);
    EXPECT_EQ(0, volume_zad__volumes_loaded(f.session.get()));
    // One zeroed record is enough: having a volume list is what counts as loaded, not what the
    // record contains.
    f.session->local_volumes = (volume_record*)calloc(1, sizeof(volume_record));
    EXPECT_EQ(1, volume_zad__volumes_loaded(f.session.get()));
}

TEST(Housekeeping, ReducedCopiesGoOnlyFromProjectFolders)
{
    std::string folder = kd_test_make_dir("proj_reduced");
    // Dated yesterday, so the copies are older than a cutoff of now and age alone does not protect
    // them.
    for (const char* name : {"a_0001.jpg", "a_0001.jpg.50", "a_0001.jpg.25", "a_0001.jpg.5"})
        kd_test_run("touch -d yesterday '" + folder + "/" + name + "'");
    project_record project = fixture_project("R");
    util_strncpy(project.path, folder.c_str(), sizeof project.path);
    project.kind = 3;
    // The rows share one folder, so the row that deletes must come last. Each of the first three
    // has a single reason to leave the copies alone: the project is zipped, its kind is 1, or the
    // cutoff is 0. In the last row .50 and .25 go, while .5 and the full-size picture stay.
    struct row {
        int zipped;
        int kind;
        long long cutoff;
        const char* left;
    } rows[] = {
        {1, 3, (long long)time(nullptr), "a_0001.jpg a_0001.jpg.25 a_0001.jpg.5 a_0001.jpg.50 "},
        {0, 1, (long long)time(nullptr), "a_0001.jpg a_0001.jpg.25 a_0001.jpg.5 a_0001.jpg.50 "},
        {0, 3, 0, "a_0001.jpg a_0001.jpg.25 a_0001.jpg.5 a_0001.jpg.50 "},
        {0, 4, (long long)time(nullptr), "a_0001.jpg a_0001.jpg.5 "},
    };
    for (const row& r : rows) {
        project.zipped = (uint8_t)r.zipped;
        project.kind = r.kind;
        volume_zad__delete_old_reduced(&project, r.cutoff);
        // Sorting by bytes fixes the order whatever the locale, and turning line ends into spaces
        // explains the trailing space in the expected text.
        EXPECT_EQ(r.left, kd_test_run("cd '" + folder + "' && ls -A | LC_ALL=C sort | tr '\\n' ' '"));
    }
}

// The cache folder starts with 101 old files and the first clean removes 40 of them. The backups
// cover the age limit and the different name rules for the local and the file-server folder.
TEST(Housekeeping, DailyCleanRunsOnceADayWithinItsLimits)
{
    fixture_session f;
    wxFileConfig config("t", "t", wxString::FromUTF8(f.root + "/clean.conf"), "",
                        wxCONFIG_USE_LOCAL_FILE);
    f.session->config = &config;
    std::string cache = std::string(f.session->server_cache_path) + "zad_info_cache/";
    std::string local = f.session->local_projects_path;
    std::string server = f.root + "/file_server/";
    kd_test_run("mkdir -p '" + cache + "' '" + server + "'");
    util_strncpy(f.session->file_server_path, server.c_str(), sizeof f.session->file_server_path);
    long long old = util_day_start_before(61);
    for (int i = 0; i < 100; i++) {
        // Forty digits and the terminating zero: the number is padded with zeros to the full
        // length of a cache file name.
        char name[41];
        snprintf(name, sizeof name, "%040d", i);
        kd_test_write_file(cache + name, "x");
        util_set_file_mtime((cache + name).c_str(), old);
    }
    // Just as old as the others but one character short, so it must survive the clean.
    kd_test_write_file(cache + std::string(39, 'a'), "x");
    util_set_file_mtime((cache + std::string(39, 'a')).c_str(), old);
    long long three_days = util_day_start_before(3);
    // One hour before the start of today. A backup from last evening is still too young to go,
    // although it dates from another calendar day.
    long long last_evening = util_day_start_before(0) - 3600;
    // In the local folder only the old backup with the lower-case proj_ prefix goes; PROJ_7 and
    // other stay despite their age. On the file server the prefix does not matter, and the old
    // other.backup goes.
    struct {
        std::string path;
        long long time;
    } backups[] = {{local + "proj_7.backup", three_days},   {local + "PROJ_7.backup", three_days},
                   {local + "other.backup", three_days},    {local + "proj_8.backup", last_evening},
                   {server + "other.backup", three_days},   {server + "fresh.backup", last_evening}};
    for (auto& b : backups) {
        kd_test_write_file(b.path, "b");
        util_set_file_mtime(b.path.c_str(), b.time);
    }
    volume_zad__daily_clean(f.session.get());
    // 101 files less the 40 removed in one run leaves 61, although 60 of those are still old
    // enough and rightly named.
    EXPECT_EQ("61\n", kd_test_run("ls -A '" + cache + "' | wc -l"));
    EXPECT_GT(util_file_size((cache + std::string(39, 'a')).c_str()), 0);
    EXPECT_EQ("PROJ_7.backup other.backup proj_8.backup ",
              kd_test_run("cd '" + local + "' && ls -A *.backup | LC_ALL=C sort | tr '\\n' ' '"));
    EXPECT_EQ("fresh.backup ", kd_test_run("cd '" + server + "' && ls -A | tr '\\n' ' '"));
    volume_zad__daily_clean(f.session.get()); // the same day: nothing more
    // A second run that did its work would have taken 40 more and left 21.
    EXPECT_EQ("61\n", kd_test_run("ls -A '" + cache + "' | wc -l"));
    // The configuration was declared after the session and is destroyed before it, so the session
    // must not keep a pointer to it.
    f.session->config = nullptr;
}
