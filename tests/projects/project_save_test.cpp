// Saving an archive project through a session: the first change, periodic
// and final saves, backups, renamed members, the recovery of an interrupted
// session, and saves cut short by a kill or a full disk.
#include "projects/project_save.h"

#include "core/records/changed_meas_file.h"
#include "core/util_day_start.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/project_lock.h"
#include "projects/project_open.h"
#include "projects/project_xml_read.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/test_env.h"
#include "projects/local_store.h"
#include "volume/volume_list_free.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(SaveLocalProject, FirstChangePeriodicAndFinalSaves)
{
    open_archive p;
    session_info* s = p.f.session.get();
    // The first change keeps the archive as A.editing and writes a partial
    // save holding only project.xml (no working copy is marked yet).
    ASSERT_EQ(1, volume_aux__open_editing_copy(s));
    EXPECT_TRUE(p.exists(".editing"));
    EXPECT_EQ("project.xml ", p.members());
    EXPECT_EQ(1, s->last_save_partial);
    EXPECT_NE(std::string::npos, p.member("project.xml").find("PartialSave=\"1\""));
    EXPECT_NE(0, s->backup_time);

    ASSERT_TRUE(p.edit(1, "kendavor measurements:\nphase two\n"));
    ASSERT_EQ(1, volume_aux__save_local_project(s, 0, nullptr));
    EXPECT_EQ("1_plans_01_measurements.txt project.xml ", p.members());
    EXPECT_EQ(0, s->changed);
    // Nothing new: no write, success.
    long long before = util_file_mtime(p.archive.c_str());
    sleep(1);
    ASSERT_EQ(1, volume_aux__save_local_project(s, 0, nullptr));
    EXPECT_EQ(before, util_file_mtime(p.archive.c_str()));

    ASSERT_EQ(1, volume_aux__save_local_project(s, 1, nullptr));
    EXPECT_EQ("2_spec.pdf 1_plans_0001.jpg 1_plans_0002.jpg 1_plans_00_measurements.txt "
              "1_plans_01_measurements.txt project.xml ",
              p.members());
    EXPECT_TRUE(unzip_test(p.archive));
    EXPECT_EQ("kendavor measurements:\nphase two\n", p.member("1_plans_01_measurements.txt"));
    EXPECT_EQ(std::string::npos, p.member("project.xml").find("PartialSave"));
    EXPECT_FALSE(p.exists(".editing"));
    EXPECT_FALSE(p.exists(".lock"));
    EXPECT_TRUE(p.exists(".backup"));
    EXPECT_EQ(0, s->editing_copy);
    EXPECT_EQ(0, s->last_save_partial);
    EXPECT_EQ(0, s->changed_meas_count);
}

// An archive whose file name is not UTF-8 (Latin-1 "caf\xe9") is saved,
// partly and whole, into its own file and its side files beside it.
TEST(SaveLocalProject, AnArchiveNamedInLatin1SavesUnderItsOwnName)
{
    open_archive p(2, "", "", "caf\xe9.zad");
    session_info* s = p.f.session.get();
    ASSERT_EQ(1, volume_aux__open_editing_copy(s));
    ASSERT_TRUE(p.edit(1, "kendavor measurements:\nphase two\n"));
    ASSERT_EQ(1, volume_aux__save_local_project(s, 0, nullptr));
    EXPECT_EQ("1_plans_01_measurements.txt project.xml ", p.members());
    ASSERT_EQ(1, volume_aux__save_local_project(s, 1, nullptr));
    EXPECT_TRUE(unzip_test(p.archive));
    EXPECT_EQ("kendavor measurements:\nphase two\n", p.member("1_plans_01_measurements.txt"));
    EXPECT_EQ("caf\xe9.backup\ncaf\xe9.zad\n", kd_test_run("ls -A '" + p.folder + "'"));
}

TEST(SaveLocalProject, ClosingAfterAPartialSaveWritesTheFullFormWithoutChanges)
{
    open_archive p;
    session_info* s = p.f.session.get();
    ASSERT_EQ(1, volume_aux__open_editing_copy(s));
    s->changed = 0; // an edit that failed after the archive guard
    ASSERT_EQ(1, volume_aux__save_local_project(s, 1, nullptr));
    EXPECT_EQ(1, volume_zad__archive_is_full_save(p.archive.c_str()));
    EXPECT_FALSE(p.exists(".editing"));
}

TEST(SaveLocalProject, ASameDayBackupIsNotReplaced)
{
    open_archive p;
    session_info* s = p.f.session.get();
    kd_test_write_file(p.folder + "proj_job.backup", "this morning");
    ASSERT_TRUE(p.edit(0, "kendavor measurements:\n"));
    EXPECT_EQ(0, s->backup_time);
    ASSERT_EQ(1, volume_aux__save_local_project(s, 1, nullptr));
    EXPECT_EQ("this morning", kd_test_read_file(p.folder + "proj_job.backup"));
    EXPECT_FALSE(p.exists(".editing"));
}

// A project keeps one backup a day: its time is worked out before the
// day's first change and the backup is put in place when it closes.
TEST(SaveLocalProject, BackupTimeAndPuttingTheBackupInPlace)
{
    fixture_session f;
    const std::string folder = f.session->local_projects_path;
    const std::string archive = folder + "job.zad", backup = folder + "job.backup";
    const long long kept = 77, now = 1700000000;
    fixture_clock_set(now);
    const struct {
        const char* name;
        const char* path;
        long long backup_mtime; // 0: no backup file
        int result;
        long long time;         // *time after the call, starting from `kept`
    } cases[] = {
        {"no backup yet", archive.c_str(), 0, 1, now},
        {"yesterday's backup", archive.c_str(), util_today_start() - 3600, 1, now},
        {"today's backup", archive.c_str(), util_today_start() + 60, 1, kept},
        {"a backup of a backup", backup.c_str(), 0, 0, kept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        util_unlink(backup.c_str());
        if (c.backup_mtime) {
            kd_test_write_file(backup, "old backup");
            ASSERT_EQ(0, util_set_file_mtime(backup.c_str(), c.backup_mtime));
        }
        long long time = kept;
        EXPECT_EQ(c.result, volume_aux__backup_time(c.path, &time));
        EXPECT_EQ(c.time, time);
    }
    // Only archives get a backup time before their first change.
    long long time = kept;
    EXPECT_EQ(1, volume_aux__zad_backup_time((folder + "job").c_str(), &time));
    EXPECT_EQ(0, time);
    fixture_clock_clear();

    // The file replaces the old backup, dated the backup time.
    const std::string editing = folder + "job.editing";
    kd_test_write_file(backup, "old backup");
    kd_test_write_file(editing, "before today's changes");
    ASSERT_EQ(1, volume_aux__make_backup(archive.c_str(), editing.c_str(), 1600000000));
    EXPECT_EQ("before today's changes", kd_test_read_file(backup));
    EXPECT_EQ(1600000000, util_file_mtime(backup.c_str()));
    EXPECT_LT(util_file_size(editing.c_str()), 0);
    // A missing file leaves the old backup.
    EXPECT_EQ(0, volume_aux__make_backup(archive.c_str(), editing.c_str(), 1600000000));
    EXPECT_EQ("before today's changes", kd_test_read_file(backup));
}

TEST(SaveLocalProject, RenamedMemberIsRecompressedUnderItsNewNameAndStamped)
{
    open_archive p;
    session_info* s = p.f.session.get();
    ASSERT_EQ(1, volume_aux__open_editing_copy(s));
    sheet_record& sheet = s->local_volumes[1].sheets[1];
    util_strncpy(sheet.old_file_name, sheet.file_name, sizeof sheet.old_file_name);
    util_strncpy(sheet.file_name, "1_plans_0009.jpg", sizeof sheet.file_name);
    s->changed = 1;
    fixture_clock_set(1700000000);
    ASSERT_EQ(1, volume_aux__save_local_project(s, 1, nullptr));
    fixture_clock_clear();
    EXPECT_EQ("sheet image 1", p.member("1_plans_0009.jpg"));
    EXPECT_EQ(std::string::npos, p.members().find("1_plans_0002.jpg"));
    EXPECT_TRUE(unzip_test(p.archive));
    std::string listing = kd_test_run("unzip -l '" + p.archive + "' | grep 1_plans_0009");
    EXPECT_NE(std::string::npos, listing.find("2023-11-14")) << listing; // the clock's date
    EXPECT_STREQ("", s->local_volumes[1].sheets[1].old_file_name);
}

TEST(SaveLocalProject, AMissingSourceMemberFailsTheFullSaveAndKeepsEveryCopy)
{
    open_archive p;
    session_info* s = p.f.session.get();
    ASSERT_TRUE(p.edit(0, "kendavor measurements:\nnew\n"));
    util_strncpy(s->local_volumes[1].sheets[0].file_name, "gone.jpg",
                 sizeof s->local_volumes[1].sheets[0].file_name);
    std::string partial = kd_test_read_file(p.archive);
    EXPECT_EQ(0, volume_aux__save_local_project(s, 1, nullptr));
    EXPECT_EQ(partial, kd_test_read_file(p.archive));
    EXPECT_TRUE(p.exists(".editing"));
    EXPECT_TRUE(p.exists(".lock"));
}

// A session that ended without its final save is rebuilt at the next open.
TEST(SaveLocalProject, TheNextOpenRebuildsAnInterruptedSession)
{
    open_archive p;
    session_info* s = p.f.session.get();
    ASSERT_TRUE(p.edit(1, "kendavor measurements:\nunsaved before the crash\n"));
    ASSERT_EQ(1, volume_aux__save_local_project(s, 0, nullptr));
    kd_test_write_file(p.folder + "proj_job.last_save", "an older interrupted save");
    p.stale_lock();
    ASSERT_TRUE(p.reopen());
    EXPECT_EQ(1, volume_zad__archive_is_full_save(p.archive.c_str()));
    EXPECT_EQ("kendavor measurements:\nunsaved before the crash\n",
              p.member("1_plans_01_measurements.txt"));
    EXPECT_EQ("sheet image 0", p.member("1_plans_0001.jpg"));
    EXPECT_FALSE(p.exists(".editing"));
    EXPECT_TRUE(p.exists(".backup")); // the partial save recorded a backup time
    EXPECT_EQ("an older interrupted save", kd_test_read_file(p.folder + "proj_job.last_save_prerecover"));
    EXPECT_FALSE(p.exists(".last_save"));
}

// A measurement file of the partial save that the rebuild cannot take (its
// member damaged, or its working copy not written on a full disk) ends the
// rebuild: the open says why and keeps every copy, and once the disk has
// room again the next open rebuilds the project with those measurements.
TEST(SaveLocalProject, AMeasurementFileTheRebuildCannotTakeEndsIt)
{
    const std::string measured = "kendavor measurements:\n" + std::string(300000, 'm') + "\n";
    for (const char* cause : {"damaged member", "full disk"}) {
        SCOPED_TRACE(cause);
        open_archive p;
        ASSERT_TRUE(p.edit(1, measured));
        ASSERT_EQ(1, volume_aux__save_local_project(p.f.session.get(), 0, nullptr));
        p.stale_lock();
        const bool damaged = std::string(cause) == "damaged member";
        if (damaged) {
            // One byte of the member's data flipped: its CRC no longer matches.
            std::string bytes = kd_test_read_file(p.archive);
            size_t name = bytes.find("1_plans_01_measurements.txt");
            ASSERT_NE(std::string::npos, name);
            size_t header = name - 30;
            size_t data = name + (unsigned char)bytes[header + 26] + 256 * (unsigned char)bytes[header + 27] +
                          (unsigned char)bytes[header + 28] + 256 * (unsigned char)bytes[header + 29];
            bytes[data] ^= 0x55;
            kd_test_write_file(p.archive, bytes);
        }
        const std::string partial = kd_test_read_file(p.archive);
        const std::string editing = kd_test_read_file(p.folder + "proj_job.editing");
        // The open runs in a child whose files may not grow past 100 kB on
        // the full disk: the 300 kB working copy cannot be written, the
        // rebuilt archive (it compresses) could.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!damaged) {
                signal(SIGXFSZ, SIG_IGN);
                struct rlimit limit = {100000, 100000};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            opened_volumes result;
            const char* why = nullptr;
            int ok = volume_zad__open_project_why(p.f.session.get(), &result.count, &result.capacity,
                                                  &result.volumes, 1, p.archive.c_str(), 1, 3, &why);
            _exit(ok ? 0 : why && std::string(why).find("could not be rebuilt") != std::string::npos ? 1 : 2);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(1, WEXITSTATUS(status)) << "0: opened, 2: refused for another reason";
        EXPECT_TRUE(partial == kd_test_read_file(p.archive)) << "the partial save is not kept as it was";
        EXPECT_TRUE(editing == kd_test_read_file(p.folder + "proj_job.editing")) << "A.editing is not kept";
        EXPECT_FALSE(p.exists(".last_save"));
        if (!damaged) {
            ASSERT_TRUE(p.reopen());
            EXPECT_EQ(1, volume_zad__archive_is_full_save(p.archive.c_str()));
            EXPECT_EQ(measured, p.member("1_plans_01_measurements.txt"));
        }
    }
}

// Killed at any moment of its first change, periodic and final saves, a
// session leaves a project that opens complete.
TEST(SaveLocalProject, AKilledSessionAlwaysLeavesAProjectThatOpensComplete)
{
    std::string big = noise(400000);
    for (int round = 0; round < 6; round++) {
        SCOPED_TRACE(round);
        open_archive p(6, big);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; i++) {
                p.edit(i % 2, "kendavor measurements:\nsave " + std::to_string(i) + "\n");
                volume_aux__save_local_project(p.f.session.get(), 0, nullptr);
                if (i % 3 == 2) {
                    volume_aux__save_local_project(p.f.session.get(), 1, nullptr);
                    p.reopen();
                }
            }
        }
        usleep(40000 + round * 37000);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        p.stale_lock();
        ASSERT_TRUE(p.reopen());
        EXPECT_EQ(1, volume_zad__archive_is_full_save(p.archive.c_str()));
        EXPECT_TRUE(unzip_test(p.archive));
        EXPECT_EQ(0u, p.member("1_plans_0006.jpg").find(big));
    }
}

// A full disk during a save: 0 reported, `changed` kept, and the project
// still opens complete.
TEST(SaveLocalProject, AFullDiskFailsTheSaveAndLosesNothing)
{
    open_archive p(4, noise(300000));
    session_info* s = p.f.session.get();
    const std::string saved = p.member("1_plans_00_measurements.txt");
    ASSERT_TRUE(p.edit(0, "kendavor measurements:\nkept\n"));
    for (int final = 0; final <= 1; final++) {
        SCOPED_TRACE(final ? "final save" : "periodic save");
        s->changed = 1;
        std::string before = kd_test_read_file(p.archive);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit = {final ? 200000 : 100, final ? 200000 : 100};
            setrlimit(RLIMIT_FSIZE, &limit);
            int ok = volume_aux__save_local_project(p.f.session.get(), final, nullptr);
            _exit(ok * 10 + p.f.session->changed);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(1, WEXITSTATUS(status)); // 0 reported, changed kept
        EXPECT_EQ(before, kd_test_read_file(p.archive));
        EXPECT_TRUE(p.exists(".editing"));
    }
    p.stale_lock();
    ASSERT_TRUE(p.reopen());
    EXPECT_EQ(1, volume_zad__archive_is_full_save(p.archive.c_str()));
    // What the last good save wrote is there; the edit no save could write
    // is the only thing missing.
    EXPECT_EQ(saved, p.member("1_plans_00_measurements.txt"));
}

TEST(SaveLocalProject, FolderProjectsRewriteProjectXmlAndDropTheirLock)
{
    fixture_session f;
    session_info* s = f.session.get();
    std::string folder = std::string(s->local_projects_path) + "proj_f";
    kd_test_run("mkdir -p '" + folder + "'");
    s->project = fixture_project("Folder");
    util_strncpy(s->project.path, folder.c_str(), sizeof s->project.path);
    s->project.kind = 3;
    s->local_volumes = fixture_volumes(1, &s->local_volume_count);
    kd_test_write_file(folder + "/project.lock", "");
    ASSERT_EQ(1, volume_aux__mark_meas_changed(s, 0, 1));
    ASSERT_EQ(1, volume_aux__save_local_project(s, 0, nullptr));
    EXPECT_EQ(0, s->changed);
    EXPECT_NE(std::string::npos, kd_test_read_file(folder + "/project.xml").find("1_plans_0001.jpg"));
    char* path = volume_aux__meas_path(s, 1, 1);
    EXPECT_EQ(folder + "/1_plans_01_measurements.txt", path);
    free(path);
    ASSERT_EQ(1, volume_aux__save_local_project(s, 1, nullptr));
    EXPECT_LT(util_file_size((folder + "/project.lock").c_str()), 0);
}
