// New local projects and changing a project's details: names, the single
// member of a new archive, rewriting under the lock, the day's backup, and
// renaming a file-server archive with its update copy.
#include "projects/project_details.h"
#include "projects/project_new.h"

#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/project_lock.h"
#include "projects/project_open.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/test_env.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The verdict is xmllint's exit status: the text goes to a scratch file, and --noout makes the
// tool parse it without printing it back. A code still at -1, or a shell that cannot find xmllint,
// counts as not well-formed.
bool xml_ok(const std::string& text)
{
    std::string path = kd_test_make_dir("xml") + "/project.xml";
    kd_test_write_file(path, text);
    int code = -1;
    kd_test_run("xmllint --noout '" + path + "' 2>&1", &code);
    return code == 0;
}

// `archive` fills two parameters, so these tests make either a plain folder (0) or a file-server
// archive (1), with no mix of the two. The size 1024 is fixed here, so `path` must point to a
// buffer at least that large.
int new_project(session_info* s, char* path, int archive, const char* name, const char* note)
{
    return volume_zad__new_project(s, path, 1024, archive, archive, "2026-12-20", "14:00", "EST", name,
                                   note, "Bidding", "", "");
}

} // namespace

TEST(NewProject, FoldersAndFileServerArchives)
{
    fixture_session f;
    session_info* s = f.session.get();
    char path[1024];
    ASSERT_EQ(1, new_project(s, path, 0, "Main Street School", ""));
    EXPECT_EQ(std::string(s->local_projects_path) + "proj_main_street_school", path);
    EXPECT_EQ("project.xml\n", kd_test_run("ls '" + std::string(path) + "'"));
    EXPECT_TRUE(xml_ok(kd_test_read_file(std::string(path) + "/project.xml")));
    // The same name again while the first folder exists: the call still succeeds, with "_1"
    // appended to the folder name.
    ASSERT_EQ(1, new_project(s, path, 0, "Main Street School", ""));
    EXPECT_EQ(std::string(s->local_projects_path) + "proj_main_street_school_1", path);

    // Without a file-server folder nothing is written anywhere.
    EXPECT_EQ(0, new_project(s, path, 1, "Depot", "2024-117 Bid set"));
    // The buffer still held the folder path from the call before, so an empty string shows that
    // the failed call clears it.
    EXPECT_STREQ("", path);

    std::string server = f.root + "/file_server/";
    kd_test_run("mkdir -p '" + server + "'");
    util_strncpy(s->file_server_path, server.c_str(), sizeof s->file_server_path);
    s->file_server_use_note = 1;
    // With file_server_use_note set, the file name comes from the note: leading blanks are
    // skipped, the first word "2024-117" is taken and its hyphen becomes an underscore. The result
    // is 2024_117.zad, without the "proj_" that local folders get.
    ASSERT_EQ(1, new_project(s, path, 1, "Depot", "  2024-117 Bid set"));
    EXPECT_EQ(server + "2024_117.zad", path);
    EXPECT_EQ("project.xml \n", kd_test_run("unzip -Z1 '" + std::string(path) + "' | tr '\\n' ' '; echo"));
    EXPECT_TRUE(unzip_test(path));
    std::string xml = kd_test_run("unzip -p '" + std::string(path) + "' project.xml");
    EXPECT_TRUE(xml_ok(xml));
    EXPECT_NE(std::string::npos, xml.find("Depot"));
    // A name taken meanwhile is passed over, never replaced.
    kd_test_write_file(server + "2024_117_1.zad", "someone else's");
    // 2024_117.zad exists from the call above and 2024_117_1.zad was just planted, so the first
    // free name is 2024_117_2.zad.
    ASSERT_EQ(1, new_project(s, path, 1, "Depot", "2024-117"));
    EXPECT_EQ(server + "2024_117_2.zad", path);
    EXPECT_EQ("someone else's", kd_test_read_file(server + "2024_117_1.zad"));
    s->file_server_use_note = 0;
    ASSERT_EQ(1, new_project(s, path, 1, "Depot", "2024-117"));
    EXPECT_EQ(server + "depot.zad", path);
    EXPECT_EQ("", kd_test_run("ls '" + server + "' | grep creating"));
}

TEST(ProjectDetails, ArchiveRewrittenWithTheSameMembersUnderTheLock)
{
    open_archive p(2);
    session_info* s = p.f.session.get();
    std::string before = p.members();
    // Opened by this session: the lock is live, the change is refused.
    char path[1024];
    util_strncpy(path, p.archive.c_str(), sizeof path);
    EXPECT_EQ(0, volume_zad__change_project_info(s, path, sizeof path, 1, 0, "", "", "", "Job",
                                                 "", "Awarded"));
    // Ageing the lock is what lets the next call in; with a live lock it would be refused like the
    // one above.
    p.stale_lock();
    ASSERT_EQ(1, volume_zad__change_project_info(s, path, sizeof path, 1, 0, "2027-01-05", "", "",
                                                 "Job", "note", "Awarded"));
    EXPECT_EQ(before, p.members());
    EXPECT_TRUE(unzip_test(p.archive));
    std::string xml = p.member("project.xml");
    EXPECT_NE(std::string::npos, xml.find("Awarded"));
    EXPECT_TRUE(xml_ok(xml));
    EXPECT_TRUE(p.exists(".backup"));
    EXPECT_FALSE(p.exists(".last_save"));
    EXPECT_FALSE(p.exists(".lock"));
    EXPECT_EQ(1, volume_zad__archive_is_full_save(p.archive.c_str()));
}

TEST(ProjectDetails, FileServerArchiveIsRenamedWithItsUpdateCopy)
{
    open_archive p(1);
    session_info* s = p.f.session.get();
    // The archive's own folder is made the file-server folder, and the file placed in "updates"
    // bears the archive's file name, which ties the two together for the rename below.
    util_strncpy(s->file_server_path, p.folder.c_str(), sizeof s->file_server_path);
    s->file_server_updates = 1;
    kd_test_run("mkdir -p '" + p.folder + "updates'");
    kd_test_write_file(p.folder + "updates/proj_job.zad", "update copy");
    p.stale_lock();
    char path[1024];
    util_strncpy(path, p.archive.c_str(), sizeof path);
    // Same file name in another case: the archive stays.
    ASSERT_EQ(1, volume_zad__change_project_info(s, path, sizeof path, 1, 1, "", "", "", "PROJ job",
                                                 "", "New"));
    // "PROJ job" turns into proj_job, the name the archive already has. Its own file must not
    // count as a taken name, or it would be pushed on to proj_job_1.zad.
    EXPECT_EQ(p.archive, path);
    // A name whose file exists already: the next free one, nothing replaced.
    kd_test_write_file(p.folder + "harbour.zad", "another project");
    ASSERT_EQ(1, volume_zad__change_project_info(s, path, sizeof path, 1, 1, "", "", "", "Harbour",
                                                 "", "New"));
    // `path` is input and output: the call writes the new name back into it, and the later checks
    // on `path` rely on that.
    EXPECT_EQ(p.folder + "harbour_1.zad", path);
    EXPECT_EQ("another project", kd_test_read_file(p.folder + "harbour.zad"));
    EXPECT_FALSE(p.exists(".zad"));
    EXPECT_EQ("update copy", kd_test_read_file(p.folder + "updates/harbour_1.zad"));
    EXPECT_EQ(1, volume_zad__archive_is_full_save(path));
    EXPECT_FALSE(volume_zad__lock_is_live(path, 1));
}

// A child rewriting the details is killed at varying moments or stopped by
// a full disk: the archive is the old one or the new one, whole.
TEST(ProjectDetails, KilledOrFullDiskLeavesAWholeArchive)
{
    for (int round = 0; round < 6; round++) {
        // A fresh archive each round, so no round inherits the damage of another. The 400000 bytes
        // of noise are meant to exceed the 300000-byte limit set below.
        open_archive p(4, noise(400000));
        session_info* s = p.f.session.get();
        p.stale_lock();
        pid_t child = fork();
        if (child == 0) {
            if (round >= 3) {
                rlimit limit = {300000, 300000};
                setrlimit(RLIMIT_FSIZE, &limit);
                // Past the limit the default action of SIGXFSZ ends the process. Ignored, the
                // signal lets the write fail with an error instead, which the code under test
                // meets as it would a full disk.
                signal(SIGXFSZ, SIG_IGN);
            }
            char path[1024];
            util_strncpy(path, p.archive.c_str(), sizeof path);
            int ok = volume_zad__change_project_info(s, path, sizeof path, 1, 0, "", "", "", "Job",
                                                     "", "Changed");
            // _exit skips the exit handlers and destructors inherited from the parent, so the
            // child neither cleans up the fixture nor reports test results of its own.
            _exit(ok ? 0 : 3);
        }
        if (round < 3) {
            usleep(20000 * (useconds_t)(round + 1));
            kill(child, SIGKILL);
        }
        int status = 0;
        // The child must have ended before the archive is read, or the checks below could look at
        // a file still being written.
        waitpid(child, &status, 0);
        // Killed rounds check no exit status: the child may be cut off after 20, 40 or 60 ms, or
        // may already have finished.
        if (round >= 3)
            EXPECT_EQ(3, WEXITSTATUS(status)) << "the full disk is reported";
        EXPECT_EQ(1, volume_zad__archive_is_full_save(p.archive.c_str())) << "round " << round;
        EXPECT_TRUE(unzip_test(p.archive));
    }
}
