// Locks by age, and the local project list: which folders and archives it
// lists, the Online status, counting volumes and the information cache.
#include "projects/project_list_local.h"

#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/project_lock.h"
#include "projects/project_open.h"
#include "volume/zad_store.h"
#include "projects/project_xml_write.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/test_env.h"
#include "volume/project_info_cache.h"
#include "volume/volume_list_free.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

#include <wx/fileconf.h>

namespace {

// Lists the session's local projects; returns their names.
std::multiset<std::string> listed(session_info* session, int count_volumes = 1)
{
    // The list left by an earlier call is freed and the pointer, count and capacity all start from
    // nothing, so they agree with each other and no old entry is counted again.
    free(session->project_list);
    session->project_list = nullptr;
    session->project_count = 0;
    int capacity = 0;
    EXPECT_EQ(1, volume_zad__get_projects(session, &capacity, count_volumes, nullptr));
    // A multiset ignores the order of the list but keeps repeats, so a project listed twice makes
    // the comparison fail.
    std::multiset<std::string> names;
    for (int i = 0; i < session->project_count; i++)
        names.insert(session->project_list[i].name);
    return names;
}

// A failed assertion in here ends only this helper. The calling test goes on and then fails on its
// own expectations.
void make_archive_project(const std::string& path, const char* name, int sheets = 1)
{
    project_record project = fixture_project(name);
    ASSERT_TRUE(fixture_write_archive(path, fixture_full_members(project, sheets)));
}

// Writes the project's XML and nothing else, which is enough for the folder to be listed but gives
// it no volumes to count.
void make_folder_project(const std::string& folder, const char* name)
{
    kd_test_run("mkdir -p '" + folder + "'");
    project_record project = fixture_project(name);
    ASSERT_EQ(1, volume_zad__write_project_xml(folder.c_str(), &project, 0, nullptr));
}

} // namespace

TEST(ProjectLock, LiveForOneHundredEightySeconds)
{
    std::string folder = kd_test_make_dir("locks");
    // The capital extension is deliberate: the lock of job.ZAD is still job.lock beside it, while
    // a folder project keeps project.lock inside the folder.
    std::string archive = folder + "/job.ZAD";
    // A lock that is there but not live was left by a session that never
    // closed its project; a live one is free a second after its 180.
    struct row {
        // "1 hour" without "ago" is read by touch as an hour from now. A lock dated ahead, as by a
        // clock that runs fast, counts as live.
        const char* touch_date;
        int live;
        int left_behind;
    } rows[] = {{"179 seconds ago", 1, 0}, {"181 seconds ago", 0, 1}, {"1 hour", 1, 0},
                {nullptr, 0, 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.touch_date ? r.touch_date : "no lock");
        // Both locks are removed first, or the last row, which has no lock, would find the one
        // from the row before.
        kd_test_run("rm -f '" + folder + "/job.lock' '" + folder + "/project.lock'");
        if (r.touch_date)
            kd_test_run("touch -d '" + std::string(r.touch_date) + "' '" + folder + "/job.lock' '" +
                        folder + "/project.lock'");
        EXPECT_EQ(r.live, volume_zad__lock_is_live(archive.c_str(), 1));
        EXPECT_EQ(r.live, volume_zad__lock_is_live(folder.c_str(), 0));
        EXPECT_EQ(r.left_behind, volume_zad__lock_left_behind(archive.c_str(), 1));
        EXPECT_EQ(r.left_behind, volume_zad__lock_left_behind(folder.c_str(), 0));
        long long modified = util_file_mtime((folder + "/project.lock").c_str());
        // A lock touched 179 seconds ago becomes free at its own time plus 181, about two seconds
        // from now. A dead or missing lock gives 0, since there is nothing to wait for.
        EXPECT_EQ(r.live ? modified + 181 : 0, volume_zad__lock_free_at(folder.c_str(), 0));
    }
    // The lock is fresh, so the two zeros that follow come from the path alone: asked about an
    // archive, the check wants the .zad extension and takes neither .zip nor a bare name.
    kd_test_run("touch '" + folder + "/job.lock'");
    EXPECT_EQ(0, volume_zad__lock_is_live((folder + "/job.zip").c_str(), 1));
    EXPECT_EQ(0, volume_zad__lock_is_live((folder + "/job").c_str(), 1));
}

TEST(ProjectLock, TheSettingShortensTheLifetimeForTheWholeProgram)
{
    std::string folder = kd_test_make_dir("lock_setting");
    // The lock is 10 seconds old: dead under a lifetime of 5 seconds, live under 60 and under the
    // usual 180.
    kd_test_run("touch -d '10 seconds ago' '" + folder + "/project.lock'");
    wxFileConfig config(wxString(), wxString(), wxString::FromUTF8(folder + "/settings.conf"),
                        wxString(), wxCONFIG_USE_LOCAL_FILE);
    struct row {
        long setting;   // 0: none stored
        int seconds;
        int live;
    } rows[] = {{5, 5, 0}, {60, 60, 1}, {0, 180, 1}, {-4, 180, 1}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.setting);
        // Wipes the previous row's value, so that a setting of 0 really tests an absent key. A
        // negative value such as -4 falls back to 180 in the same way.
        config.DeleteAll();
        if (r.setting)
            config.Write("/DebugSettings/ProjectLockSeconds", r.setting);
        volume_zad__read_lock_setting(&config);
        EXPECT_EQ(r.seconds, volume_zad__lock_seconds());
        EXPECT_EQ(r.live, volume_zad__lock_is_live(folder.c_str(), 0));
    }
    // A null configuration also gives the default. The lifetime is shared by the whole program, so
    // the tests that run afterwards depend on the default being in force again.
    volume_zad__read_lock_setting(nullptr);
    EXPECT_EQ(PROJECT_LOCK_SECONDS, volume_zad__lock_seconds());
}

TEST(ProjectLock, TouchRefreshesButNeverCreates)
{
    fixture_session f;
    std::string folder = kd_test_make_dir("touch");
    util_strncpy(f.session->project.path, folder.c_str(), sizeof f.session->project.path);
    // Without a lock file the call reports 0 and the folder stays empty, so touching cannot lock a
    // project that was never locked.
    EXPECT_EQ(0, volume_zad__touch_lock(f.session.get()));
    EXPECT_EQ("", kd_test_run("ls -A '" + folder + "'"));
    // An hour-old lock is long dead, so finding it live afterwards proves that its time was moved
    // forward.
    kd_test_run("touch -d '1 hour ago' '" + folder + "/project.lock'");
    EXPECT_EQ(1, volume_zad__touch_lock(f.session.get()));
    EXPECT_EQ(1, volume_zad__lock_is_live(folder.c_str(), 0));
}

TEST(LocalProjectList, ListsTheThreeFolderSpellingsAndTwoArchiveSpellings)
{
    fixture_session f;
    std::string local = f.session->local_projects_path;
    make_folder_project(local + "proj_12", "lower");
    make_folder_project(local + "Proj_13", "capital");
    make_folder_project(local + "PROJ_14", "upper");
    // From here on come names that must not be listed: a mixed-case prefix, a name without the
    // underscore and a hidden folder, and further down the archive spelled .Zad.
    make_folder_project(local + "pRoj_15", "mixed");
    make_folder_project(local + "project16", "plain");
    make_folder_project(local + ".proj_17", "hidden");
    make_archive_project(local + "a.zad", "archive");
    make_archive_project(local + "b.ZAD", "ARCHIVE");
    make_archive_project(local + "c.Zad", "Archive");
    // A folder whose name looks like an archive's must be passed over.
    kd_test_run("mkdir -p '" + local + "x.zad'");
    EXPECT_EQ((std::multiset<std::string>{"lower", "capital", "upper", "archive", "ARCHIVE"}),
              listed(f.session.get()));
    for (int i = 0; i < f.session->project_count; i++) {
        const project_record& r = f.session->project_list[i];
        EXPECT_EQ(3, r.kind);
        // The two archives are the projects whose names begin with a or A; the other three are
        // folders.
        EXPECT_EQ(r.name[0] == 'a' || r.name[0] == 'A' ? 1 : 0, r.zipped) << r.name;
        // The fixture's archive describes two volumes even with one sheet, while the folders hold
        // only their XML and count none.
        EXPECT_EQ(r.zipped ? 2 : 0, r.volume_count) << r.name;
    }
}

// An archive whose file name is not UTF-8 (Latin-1 "caf\xe9") is listed
// and opens by its own bytes, as a folder of such a name does.
TEST(LocalProjectList, AnArchiveNamedInLatin1IsListedAndOpens)
{
    fixture_session f;
    // The byte e9 followed by a full stop is not valid UTF-8, so a conversion of the name on the
    // way would lose the file.
    const std::string archive = std::string(f.session->local_projects_path) + "caf\xe9.zad";
    make_archive_project(archive, "Cafe", 2);
    EXPECT_EQ((std::multiset<std::string>{"Cafe"}), listed(f.session.get()));
    ASSERT_EQ(1, f.session->project_count);
    // The path has to come back byte for byte, because the same bytes are used to open the project
    // below.
    EXPECT_EQ(archive, f.session->project_list[0].path);
    EXPECT_EQ(2, f.session->project_list[0].volume_count);
    int count = 0, capacity = 0;
    volume_record* volumes = nullptr;
    EXPECT_EQ(1, volume_zad__open_project(f.session.get(), &count, &capacity, &volumes, 1,
                                          archive.c_str(), 1, 3));
    EXPECT_EQ(2, count);
    ASSERT_NE(nullptr, volumes);
    // Two sheets were asked for when the archive was made, and the second volume is the one that
    // holds them.
    EXPECT_EQ(2, volumes[1].sheet_count);
    volume_aux__free_volume_list(&count, &volumes);
}

TEST(LocalProjectList, FileServerArchivesOutsideBasicModeAndOnlineLocks)
{
    fixture_session f;
    std::string server = f.root + "/file_server/";
    kd_test_run("mkdir -p '" + server + "'");
    util_strncpy(f.session->file_server_path, server.c_str(), sizeof f.session->file_server_path);
    make_archive_project(server + "shared.zad", "shared");
    make_archive_project(std::string(f.session->local_projects_path) + "mine.zad", "mine");
    // With a lifetime of 180 seconds the shared project's lock, 100 seconds old, is live and shows
    // as Online. The local one, at 200 seconds, has run out and leaves the status empty.
    kd_test_run("touch -d '100 seconds ago' '" + server + "shared.lock'");
    kd_test_run("touch -d '200 seconds ago' '" + std::string(f.session->local_projects_path) + "mine.lock'");
    // The session's sort setting is expected in each listed record as well, where it is checked
    // below.
    f.session->project_list_sort = 4;
    EXPECT_EQ((std::multiset<std::string>{"mine", "shared"}), listed(f.session.get()));
    for (int i = 0; i < f.session->project_count; i++) {
        const project_record& r = f.session->project_list[i];
        bool shared = std::string(r.name) == "shared";
        EXPECT_EQ(shared ? 4 : 3, r.kind);
        EXPECT_STREQ(shared ? "Online" : "", r.status);
        EXPECT_EQ(4, r.sort_mode);
    }
    // The shared archive and its lock are still there, so only basic mode can make it drop out of
    // the list.
    f.session->basic_mode = 1;
    EXPECT_EQ((std::multiset<std::string>{"mine"}), listed(f.session.get()));
}

TEST(LocalProjectList, FreshInformationCacheSparesOpeningTheArchive)
{
    fixture_session f;
    std::string archive = std::string(f.session->local_projects_path) + "cached.zad";
    make_archive_project(archive, "from archive");
    // This first listing opens the archive and leaves the cache file that is read and edited
    // below.
    EXPECT_EQ((std::multiset<std::string>{"from archive"}), listed(f.session.get()));
    char cache[2048];
    ASSERT_EQ(1, volume_aux__info_cache_path(f.session.get(), archive.c_str(), cache, sizeof cache));
    std::string text = kd_test_read_file(cache);
    ASSERT_EQ(0u, text.find("project_name=from archive\nproj_status=New\n")) << text;
    // An edited cache shows which source answered.
    text.replace(0, strlen("project_name=from archive"), "project_name=from cache");
    text.replace(text.find("volume_count=2"), strlen("volume_count=2"), "volume_count=9");
    kd_test_write_file(cache, text);
    // The two times are 100 seconds apart, which is too close for the cache to be believed, so the
    // archive's own name is listed.
    fixture_age(archive, -300);
    fixture_age(cache, -300 + 100);
    EXPECT_EQ((std::multiset<std::string>{"from archive"}), listed(f.session.get()));
    // The edited text is written again because a listing that opens the archive can write the
    // cache anew, as the first one did. With the times 200 seconds apart the cache answers, and
    // its count of 9 is taken over unchecked.
    kd_test_write_file(cache, text);
    fixture_age(archive, -300);
    fixture_age(cache, -300 + 200);
    EXPECT_EQ((std::multiset<std::string>{"from cache"}), listed(f.session.get()));
    EXPECT_EQ(9, f.session->project_list[0].volume_count);
    // Keys out of order: the archive answers again.
    std::string shuffled = "proj_status=New\n" + text;
    // The distance in time is the same 200 seconds that worked before, so only the extra line
    // ahead of project_name can be the cause of the refusal.
    kd_test_write_file(cache, shuffled);
    fixture_age(cache, -300 + 200);
    EXPECT_EQ((std::multiset<std::string>{"from archive"}), listed(f.session.get()));
}
