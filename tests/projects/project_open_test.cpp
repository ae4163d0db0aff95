// Opening a local project: locks, the side files an interrupted session
// leaves, archives that are damaged, hostile or not writable by the user,
// and the member copy.
#include "projects/project_open.h"

#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/project_lock.h"
#include "projects/project_xml_write.h"
#include "projects/zip_member.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/file_modes_child.h"
#include "tests/support/test_env.h"
#include "volume/volume_list_free.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {

// Owns the volume list that an open hands out and frees it at the end of the scope. It starts
// empty, so it can also be destroyed after a refused open. Each open in a test needs its own, or
// the list of the earlier one would be mixed up with the next.
struct opened {
    int count = 0;
    int capacity = 0;
    volume_record* volumes = nullptr;
    ~opened() { volume_aux__free_volume_list(&count, &volumes); }
};

// Hands the members of `result` to the open as its output parameters. The return value is 1 for an
// opened project and 0 for a refused one; tests that also check the reason call
// volume_zad__open_project_why directly.
int open_project(session_info* session, const std::string& path, int with_lock, int archive,
                 opened* result)
{
    return volume_zad__open_project(session, &result->count, &result->capacity, &result->volumes,
                                    with_lock, path.c_str(), archive, 3);
}

// Flips one byte of the first member's data, so its CRC no longer matches.
void damage_first_member(const std::string& path)
{
    std::string bytes = kd_test_read_file(path);
    // In a ZIP local header of 30 bytes, the name length starts at offset 26 and the extra field
    // length at 28. Only the low byte of each is read, which holds for lengths below 128. A
    // 10-byte name without an extra field gives 30 + 10 + 0 + 2 = 42, the third data byte, so the
    // member needs at least three bytes.
    size_t at = 30 + bytes[26] + bytes[28] + 2; // past the first local header and name
    // XOR with a nonzero value is certain to change the byte, while the file size, the headers and
    // the stored CRC stay as they were.
    bytes[at] ^= 0x55;
    kd_test_write_file(path, bytes);
}

// One line to compare, each name followed by a space. LC_ALL=C fixes the sort to byte order, so
// the expected strings do not depend on the machine's locale; -A shows hidden leftovers too.
std::string listing(const std::string& folder)
{
    return kd_test_run("cd '" + folder + "' && ls -A | LC_ALL=C sort | tr '\\n' ' '");
}

// A set rather than a string, so that a test can erase and insert expected names without caring
// about their order.
std::set<std::string> names_in(const std::string& folder)
{
    std::set<std::string> names;
    std::string text = kd_test_run("cd '" + folder + "' && ls -A");
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // Without a final newline `end` is npos and the length becomes huge; substr cuts it to the
        // rest of the text, and the next line then ends the loop.
        names.insert(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return names;
}

} // namespace

TEST(OpenProject, ReadsVolumesAndSheetsInFileOrder)
{
    fixture_session f;
    std::string archive = std::string(f.session->local_projects_path) + "job.zad";
    ASSERT_TRUE(fixture_write_archive(archive, fixture_full_members(fixture_project("Job"), 3)));
    opened result;
    ASSERT_EQ(1, open_project(f.session.get(), archive, 0, 1, &result));
    // An ASSERT, since the lines below index volumes 0 and 1 and would read past a shorter list.
    ASSERT_EQ(2, result.count);
    EXPECT_EQ(1, result.volumes[0].spec);
    EXPECT_STREQ("2_spec.pdf", result.volumes[0].file_base);
    EXPECT_EQ(3, result.volumes[1].sheet_count);
    // Index 2 is the third sheet; the file numbers start at 0001.
    EXPECT_STREQ("1_plans_0003.jpg", result.volumes[1].sheets[2].file_name);
    EXPECT_EQ("job.zad ", listing(f.session->local_projects_path)); // no lock without the lock flag
}

TEST(OpenProject, TheLockKeepsASecondOpenOutAndGoesStale)
{
    fixture_session f;
    std::string folder = std::string(f.session->local_projects_path) + "proj_job";
    kd_test_run("mkdir -p '" + folder + "'");
    project_record project = fixture_project("Job");
    ASSERT_EQ(1, volume_zad__write_project_xml(folder.c_str(), &project, 0, nullptr));
    opened first, second, third;
    ASSERT_EQ(1, open_project(f.session.get(), folder, 1, 0, &first));
    // The same session is refused as well: a live lock keeps out its own holder, not just other
    // sessions.
    EXPECT_EQ(0, open_project(f.session.get(), folder, 1, 0, &second));
    // The age of a lock is read from the file's modification time. 181 seconds is just past the
    // three minutes for which a lock counts as live.
    kd_test_run("touch -d '181 seconds ago' '" + folder + "/project.lock'");
    EXPECT_EQ(1, open_project(f.session.get(), folder, 1, 0, &third));
    // The third open renewed the aged lock; had it merely ignored it, the lock would still be
    // stale here.
    EXPECT_EQ(1, volume_zad__lock_is_live(folder.c_str(), 0));
}

// Every combination of side files beside a full, partial or damaged A: the
// side files go only once A is verified whole and full; otherwise the open
// fails and deletes nothing.
TEST(OpenProject, SideFilesAreDiscardedOnlyBesideAWholeFullArchive)
{
    // The order must match `kinds`, which is indexed by these values, and NONE must stay last
    // because the loop ends with it.
    enum { FULL, PARTIAL, DAMAGED, MISSING_MEMBER, NONE };
    const char* kinds[] = {"full", "partial", "damaged", "missing member", "no archive"};
    // The position in this list is the bit in `mask`: .editing is 1, .newfiles 2, .last_save 4 and
    // .newfiles_tmp 8. Mask 5 therefore means .editing and .last_save. Reordering the list would
    // break the bit tests below.
    const char* sides[] = {".editing", ".newfiles", ".last_save", ".newfiles_tmp"};
    for (int kind = FULL; kind <= NONE; kind++) {
        for (int mask = 0; mask < 16; mask++) {
            SCOPED_TRACE(std::string(kinds[kind]) + " mask " + std::to_string(mask));
            fixture_session f;
            std::string folder = f.session->local_projects_path;
            std::string archive = folder + "job.zad";
            project_record project = fixture_project("Job");
            archive_members members = fixture_full_members(project, 2, kind == PARTIAL);
            // The archive stays readable as a ZIP file but lacks a member, a fault that differs
            // from the CRC mismatch of DAMAGED.
            if (kind == MISSING_MEMBER)
                members.erase(members.begin() + 1);
            if (kind != NONE)
                ASSERT_TRUE(fixture_write_archive(archive, members));
            if (kind == DAMAGED)
                damage_first_member(archive);
            for (int i = 0; i < 4; i++)
                if (mask & (1 << i))
                    kd_test_write_file(folder + "job" + sides[i], "side copy");
            // Taken before the open, so it holds no lock file. Comparing it with the names after a
            // refused open also proves that the lock was given back.
            std::set<std::string> before = names_in(folder);
            opened result;
            int ok = open_project(f.session.get(), archive, 1, 1, &result);
            // .newfiles_tmp alone does not guard: with mask 8 a damaged archive still opens and
            // the temporary file is removed. With mask 1 the same archive is refused and
            // everything stays.
            bool guarded = (mask & 7) != 0; // editing, newfiles or last_save present
            // A full archive opens with any mask, a damaged or incomplete one only unguarded. A
            // partial save or an absent archive opens with none, as the planted "side copy" text
            // is no archive to rebuild from.
            bool expect_open = kind == FULL || (kind == MISSING_MEMBER && !guarded) ||
                               (kind == DAMAGED && !guarded);
            EXPECT_EQ(expect_open ? 1 : 0, ok);
            if (ok) {
                EXPECT_EQ("job.lock job.zad ", listing(folder));
            } else {
                // Everything kept, the lock given back; the rebuild of a
                // partial save beside A.editing set an older A.last_save
                // aside first.
                std::set<std::string> expected = before;
                // True for masks 5, 7, 13 and 15. The older save is renamed, not deleted, so its
                // content survives the failed rebuild.
                if (kind == PARTIAL && (mask & 1) && (mask & 4)) {
                    expected.erase("job.last_save");
                    expected.insert("job.last_save_prerecover");
                }
                EXPECT_EQ(expected, names_in(folder));
            }
        }
    }
}

TEST(OpenProject, HostileArchivesChangeNothing)
{
    // Each row pairs an archive with a label for the trace; all of them must be refused in the
    // same way.
    struct row {
        const char* name;
        archive_members members;
    } rows[] = {
        {"member climbing out", {{"../evil", "x"}, {"project.xml", "<Project KDStructVersion=\"2\"/>"}}},
        {"absolute member", {{"/tmp/abs_evil", "x"}, {"project.xml", "<Project KDStructVersion=\"2\"/>"}}},
        {"41-byte names in project.xml",
         {{"project.xml", "<Project KDStructVersion=\"2\"><Documents><Folder VolumeID=\"1\" FileName=\"a\">"
                          "<File SheetID=\"1\" Type=\"single drawing sheet image\">" +
                              std::string(41, 'a') + "</File></Folder></Documents></Project>"}}},
        {"old name climbing out",
         {{"project.xml", "<Project KDStructVersion=\"2\"><Documents><Folder VolumeID=\"1\" FileName=\"a\">"
                          "<File SheetID=\"1\" OldFileName=\"../../.ssh/id_rsa\" "
                          "Type=\"single drawing sheet image\">a.jpg</File></Folder></Documents></Project>"}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        fixture_session f;
        std::string folder = f.session->local_projects_path;
        std::string archive = folder + "evil.zad";
        ASSERT_TRUE(fixture_write_archive(archive, r.members));
        // A side file that a careless open might discard or overwrite. Its content is compared at
        // the end, since the listings compare only names.
        kd_test_write_file(folder + "evil.editing", "the only complete copy");
        // The listing starts at the fixture's root rather than the archive's folder, so a file
        // dropped elsewhere in that tree would show up too.
        std::string before = kd_test_run("cd '" + f.root + "' && find . -type f | sort");
        opened result;
        EXPECT_EQ(0, open_project(f.session.get(), archive, 1, 1, &result));
        // The lock file is filtered out, so this comparison says nothing about whether the lock is
        // given back.
        std::string after = kd_test_run("cd '" + f.root + "' && find . -type f | grep -v evil.lock | sort");
        EXPECT_EQ(before, after);
        EXPECT_EQ("the only complete copy", kd_test_read_file(folder + "evil.editing"));
    }
}

TEST(OpenProject, MemberCopiesKeepDataAndTimeAndPassUnzipTest)
{
    if (!kd_test_have_program("unzip"))
        GTEST_SKIP() << "unzip is not installed";
    std::string folder = kd_test_make_dir("copy");
    std::string source = folder + "/source.zad";
    ASSERT_TRUE(fixture_write_archive(source, {{"a.jpg", std::string(5000, 'a')},
                                               {"b.jpg", "bbb"}, {"c.pdf", "ccc"}},
                                      1600000000));
    std::string target = folder + "/target.zad";
    {
        // The inner block closes the output streams before unzip reads the target. `file` is
        // declared before `zip`, so it is destroyed after the stream that writes to it.
        wxFFileOutputStream file(wxString::FromUTF8(target));
        wxZipOutputStream zip(file);
        // One reader serves the three calls: it starts null, is passed by address so that the copy
        // can open or replace it, and belongs to the caller, who deletes it.
        wxZipInputStream* reader = nullptr;
        // Out of archive order: the reader reopens the archive for c.pdf's
        // predecessor.
        EXPECT_EQ(1, volume_zad__copy_zip_entry(&reader, source.c_str(), &zip, "c.pdf", 0));
        EXPECT_EQ(1, volume_zad__copy_zip_entry(&reader, source.c_str(), &zip, "a.jpg", 0));
        // The last argument comes back when the member is not found. 7 is neither the 1 of a copy
        // nor the 0 passed above, so it cannot be mistaken for another outcome.
        EXPECT_EQ(7, volume_zad__copy_zip_entry(&reader, source.c_str(), &zip, "missing.jpg", 7));
        delete reader;
        // Close writes the central directory, without which the target could not be read as an
        // archive.
        ASSERT_TRUE(zip.Close());
    }
    int code = -1;
    std::string test = kd_test_run("unzip -t '" + target + "'", &code);
    EXPECT_EQ(0, code) << test;
    // NR>3 skips the archive name, the column titles and the rule. The closing rule and the totals
    // have no fourth column and drop out, leaving size and name, as in "3 c.pdf".
    std::string list = kd_test_run("unzip -l '" + target + "' | awk 'NR>3 && $4 != \"\" {print $1, $4}'");
    EXPECT_NE(std::string::npos, list.find("3 c.pdf"));
    EXPECT_NE(std::string::npos, list.find("5000 a.jpg"));
    std::string bytes;
    long long time = 0;
    EXPECT_EQ(1, zip_read_member(target.c_str(), "a.jpg", PROJECT_MEMBER_MAX_BYTES, &bytes, &time));
    EXPECT_EQ(std::string(5000, 'a'), bytes);
    EXPECT_NEAR(1600000000, time, 2); // zip times have two-second steps
}

// A refused open gives back the lock it took, so that the next try is not
// told the project is locked for three minutes, and names its reason.
TEST(OpenProject, ARefusedOpenGivesItsLockBackAndSaysWhy)
{
    struct row {
        const char* name;
        archive_members members; // empty: the full fixture archive, made partial
        const char* editing;     // content of A.editing, or none
        const char* why;
    } rows[] = {
        {"not well-formed", {{"project.xml", "<Project KDStructVersion=\"2\"><Name>"}}, nullptr,
         "Its description (project.xml) is damaged"},
        {"a broken volume list",
         {{"project.xml", "<Project KDStructVersion=\"2\"><Documents><Folder VolumeID=\"0\" "
                          "FileName=\"a\"/></Documents></Project>"}},
         nullptr, "Its description (project.xml) is damaged"},
        {"a partial save alone", {}, nullptr, "It holds only a partial save"},
        {"a partial save beside a damaged editing copy", {}, "not an archive",
         "Its last session ended before the project was saved whole"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        fixture_session f;
        std::string folder = f.session->local_projects_path;
        std::string archive = folder + "job.zad";
        // An empty list in the row stands for the full fixture members with the partial flag set,
        // which saves repeating them in the table.
        archive_members members =
            r.members.empty() ? fixture_full_members(fixture_project("Job"), 2, 1) : r.members;
        ASSERT_TRUE(fixture_write_archive(archive, members));
        if (r.editing)
            kd_test_write_file(folder + "job.editing", r.editing);
        opened result;
        const char* why = nullptr;
        EXPECT_EQ(0, volume_zad__open_project_why(f.session.get(), &result.count, &result.capacity,
                                                  &result.volumes, 1, archive.c_str(), 1, 3, &why));
        // An ASSERT, as building a std::string from a null pointer on the next line would be
        // undefined.
        ASSERT_NE(nullptr, why);
        // Position 0 means the message must begin with the expected text; what follows it may
        // vary.
        EXPECT_EQ(0u, std::string(why).find(r.why)) << why;
        // util_file_size is negative for a file that does not exist.
        EXPECT_LT(util_file_size((folder + "job.lock").c_str()), 0) << "the lock is given back";
        if (r.editing)
            EXPECT_EQ(r.editing, kd_test_read_file(folder + "job.editing"));
    }

    // A live lock held by another is left alone.
    fixture_session f;
    std::string archive = std::string(f.session->local_projects_path) + "job.zad";
    ASSERT_TRUE(fixture_write_archive(archive, fixture_full_members(fixture_project("Job"), 1)));
    // An empty file is enough: its modification time is now, so the lock counts as live.
    kd_test_write_file(std::string(f.session->local_projects_path) + "job.lock", "");
    opened result;
    const char* why = nullptr;
    EXPECT_EQ(0, volume_zad__open_project_why(f.session.get(), &result.count, &result.capacity,
                                              &result.volumes, 1, archive.c_str(), 1, 3, &why));
    // A null reason becomes an empty string, so the check fails with a normal report instead of
    // crashing.
    EXPECT_EQ(0u, std::string(why ? why : "").find("This project is already locked"));
    EXPECT_EQ(1, volume_zad__lock_is_live(archive.c_str(), 1));
}

// An archive file the user may not write (in a folder that is writable)
// would take the lock and then fail every save of the session: it is
// refused for editing with the reason, and still opens to be looked at.
TEST(OpenProject, AnArchiveTheUserMayNotWriteIsRefusedForEditing)
{
    // The two modes differ only in the owner's write bit, so the second row shows that this bit
    // alone causes the refusal.
    struct row {
        mode_t mode;
        int opens_for_editing;
    } rows[] = {{0444, 0}, {0644, 1}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.mode);
        fixture_session f;
        std::string folder = f.session->local_projects_path;
        std::string archive = folder + "job.zad";
        ASSERT_TRUE(
            fixture_write_archive(archive, fixture_full_members(fixture_project("Job"), 2)));
        // Set after the archive is written, since the fixture could not be relied on to write a
        // read-only file.
        ASSERT_EQ(0, chmod(archive.c_str(), r.mode));
        const std::string before = kd_test_read_file(archive);
        // Each check is one bit of the child's result.
        int result = kd_run_where_file_modes_hold([&] {
            opened viewed, edited;
            const char* why = nullptr;
            int editing = volume_zad__open_project_why(f.session.get(), &edited.count,
                                                       &edited.capacity, &edited.volumes, 1,
                                                       archive.c_str(), 1, 3, &why);
            // The checks run in a child, where a failed test macro would not reach the parent's
            // result. They are added up instead: 6, for example, means a wrong reason (2) and a
            // lock left behind (4).
            int bits = 0;
            if (editing != r.opens_for_editing)
                bits |= 1;
            if (!editing && (!why || std::string(why).find("Its file is read-only") != 0))
                bits |= 2;
            // Checked only after a refusal, because a successful open for editing is meant to keep
            // its lock.
            if (!editing && util_file_size((folder + "job.lock").c_str()) >= 0)
                bits |= 4;
            // Opened without the lock flag, so it also works in the 0644 row, where the open for
            // editing has just taken the lock. The fixture has two volumes.
            if (open_project(f.session.get(), archive, 0, 1, &viewed) != 1 || viewed.count != 2)
                bits |= 8;
            return bits;
        });
        EXPECT_EQ(0, result) << "1: opened for editing as expected, 2: the reason, "
                                "4: no lock left, 8: opens to view";
        EXPECT_EQ(before, kd_test_read_file(archive)) << "the archive is left as it was";
        struct stat info = {};
        ASSERT_EQ(0, stat(archive.c_str(), &info));
        // The mask drops the file type bits of st_mode, so that only the permissions are compared
        // with the row.
        EXPECT_EQ(r.mode, info.st_mode & 0777);
    }
}
