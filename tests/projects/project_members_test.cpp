// Member files: documents through the sheet-file cache, measurement working
// copies, member stamps, and the size cap on what is read into memory.
#include "projects/project_members.h"

#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/zip_member.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/test_env.h"
#include "volume/volume_list_free.h"

#include <gtest/gtest.h>

namespace {

// Sets only the path and the zipped flag. Whether the editing copy is used is a separate flag,
// which the test switches on itself.
void open_archive_project(fixture_session& f, const std::string& archive)
{
    util_strncpy(f.session->project.path, archive.c_str(), sizeof f.session->project.path);
    f.session->project.zipped = 1;
}

} // namespace

// The same member name has a different content in each of the three side files, so the text that
// comes back tells which file was read.
TEST(MemberFiles, ArchiveMembersComeFromTheRightSideFileThroughTheCache)
{
    fixture_session f;
    std::string local = f.session->local_projects_path;
    std::string archive = local + "job.zad";
    // Each source stamps its members differently, as real saves do: the
    // cache tells copies apart by the member's time.
    ASSERT_TRUE(fixture_write_archive(archive, {{"a.jpg", "from A"}, {"project.xml", "<Project/>"}},
                                      1600000000));
    ASSERT_TRUE(fixture_write_archive(local + "job.editing", {{"a.jpg", "from editing"},
                                                              {"old.jpg", "under old name"}},
                                      1600000100));
    ASSERT_TRUE(fixture_write_archive(local + "job.newfiles", {{"a.jpg", "from newfiles"}},
                                      1600000200));
    open_archive_project(f, archive);
    char path[1024];
    // With the third argument 0 and no editing copy in use, the member comes from the archive
    // itself.
    ASSERT_EQ(1, volume_zad__get_file(f.session.get(), 0, "a.jpg", "", path, sizeof path));
    EXPECT_EQ("from A", kd_test_read_file(path));
    // The third argument 1 selects job.newfiles. It has no b.jpg, so the member can only have been
    // found under the older name a.jpg.
    ASSERT_EQ(1, volume_zad__get_file(f.session.get(), 1, "b.jpg", "a.jpg", path, sizeof path));
    EXPECT_EQ("from newfiles", kd_test_read_file(path));
    f.session->editing_copy = 1;
    // Now job.editing is read in place of the archive. It holds both names, and the older one wins
    // over the current one.
    ASSERT_EQ(1, volume_zad__get_file(f.session.get(), 0, "a.jpg", "old.jpg", path, sizeof path));
    EXPECT_EQ("under old name", kd_test_read_file(path));
    EXPECT_EQ(0, volume_zad__get_file(f.session.get(), 0, "none.jpg", "", path, sizeof path));
    // A failed call empties the path, so a caller cannot go on with the file of an earlier
    // success.
    EXPECT_STREQ("", path);
    // A name that climbs out of its folder is refused, even though a file of that name could be
    // reached on disk.
    EXPECT_EQ(0, volume_zad__get_file(f.session.get(), 0, "../job.zad", "", path, sizeof path));
}

TEST(MemberFiles, FolderMembersAreTheirFilesUnderTheCurrentName)
{
    fixture_session f;
    std::string folder = std::string(f.session->local_projects_path) + "proj_f";
    kd_test_run("mkdir -p '" + folder + "' && echo x > '" + folder + "/a.jpg'");
    util_strncpy(f.session->project.path, folder.c_str(), sizeof f.session->project.path);
    char path[1024];
    // In a folder project the older name is ignored and the result is the document itself, not a
    // copy in the cache.
    ASSERT_EQ(1, volume_zad__get_file(f.session.get(), 0, "a.jpg", "old.jpg", path, sizeof path));
    EXPECT_EQ(folder + "/a.jpg", path);
    EXPECT_EQ(0, volume_zad__get_file(f.session.get(), 0, "..", "", path, sizeof path));
}

TEST(MemberFiles, MeasurementWorkingCopies)
{
    fixture_session f;
    std::string archive = std::string(f.session->local_projects_path) + "job.zad";
    ASSERT_TRUE(fixture_write_archive(archive, {{"1_plans_01_measurements.txt", "phase one"}},
                                      1600000000));
    const char* cache = f.session->server_cache_path;
    // The member name is the stem and the phase in two digits, 1_plans_01, while the copy is named
    // by prefix, volume and phase, zad_1_1. The returned string belongs to the caller, who frees
    // it.
    char* copy = volume_zad__get_meas_file(archive.c_str(), 1, cache, "zad", 1, 1, "1_plans");
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(std::string(cache) + "zad_1_1_meas.txt", copy);
    EXPECT_EQ("phase one", kd_test_read_file(copy));
    // Zip archives keep times in steps of two seconds, hence the tolerance. The copy takes over
    // the member's time and not the time of extraction.
    EXPECT_NEAR(1600000000, util_file_mtime(copy), 2);
    free(copy);
    // A member the archive lacks removes a stale copy and still names it.
    kd_test_write_file(std::string(cache) + "zad_1_0_meas.txt", "stale");
    copy = volume_zad__get_meas_file(archive.c_str(), 1, cache, "zad", 1, 0, "1_plans");
    ASSERT_NE(nullptr, copy);
    EXPECT_LT(util_file_size(copy), 0);
    free(copy);
    // A missing archive gives null, unlike a missing member, which still gives a name. Callers can
    // tell the two apart.
    EXPECT_EQ(nullptr, volume_zad__get_meas_file((archive + ".missing").c_str(), 1, cache, "zad", 1,
                                                 0, "1_plans"));
    // For a folder project the path is only put together: this folder does not exist, the file is
    // not looked for, and the cache plays no part.
    copy = volume_zad__get_meas_file("/p/proj_f", 0, cache, "zad", 1, 3, "1_plans");
    EXPECT_STREQ("/p/proj_f/1_plans_03_measurements.txt", copy);
    free(copy);
    EXPECT_EQ(nullptr, volume_zad__get_meas_file(archive.c_str(), 1, cache, "zad", 1, 0, "../x"));
}

TEST(MemberFiles, StampsGoToTheMatchingVolumeOrSheet)
{
    std::string archive = kd_test_make_dir("stamps") + "/job.zad";
    // The first member belongs to a volume and the second to a sheet. The measurements and the
    // stray picture match neither and must leave no stamp.
    ASSERT_TRUE(fixture_write_archive(archive, {{"2_spec.pdf", "pdf!"},
                                                {"1_plans_0002.jpg", "sheet two"},
                                                {"1_plans_00_measurements.txt", "m"},
                                                {"stray.jpg", "s"}},
                                      1600000000));
    int count = 0;
    volume_record* volumes = fixture_volumes(2, &count);
    ASSERT_EQ(1, volume_zad__read_member_stamps(archive.c_str(), count, volumes));
    // The sizes are the lengths of the contents: 4 for "pdf!" and 9 for "sheet two". The number
    // 0002 leads to the sheet at index 1, and the sheet at index 0 stays at 0 because it has no
    // member.
    EXPECT_EQ(4, volumes[0].member_size);
    EXPECT_NEAR(1600000000, volumes[0].member_time, 2);
    EXPECT_EQ(0, volumes[1].sheets[0].member_size);
    EXPECT_EQ(9, volumes[1].sheets[1].member_size);
    EXPECT_EQ(0, volume_zad__read_member_stamps((archive + "x").c_str(), count, volumes));
    volume_aux__free_volume_list(&count, &volumes);
}

// A member whose data runs past what it claims, or past the cap, is refused
// before it fills memory.
TEST(MemberFiles, OversizedMembersAreRefused)
{
    std::string folder = kd_test_make_dir("bomb");
    std::string archive = folder + "/bomb.zad";
    // A mebibyte of one repeated letter packs down to very little, so the size of the archive says
    // nothing about the memory its member needs.
    ASSERT_TRUE(fixture_write_archive(archive, {{"big.txt", std::string(1 << 20, 'z')}}));
    std::string bytes;
    // The member's 1048576 bytes exceed the cap of 1000, so the read fails and hands over no
    // partial content. A cap of 2 << 20, or 2097152, lets the same member through.
    EXPECT_EQ(0, zip_read_member(archive.c_str(), "big.txt", 1000, &bytes, nullptr));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(1, zip_read_member(archive.c_str(), "big.txt", 2 << 20, &bytes, nullptr));
    // An absent member gives -1, while 0 stands for a read that failed, as with the oversized
    // member above and the file below that is no archive.
    EXPECT_EQ(-1, zip_read_member(archive.c_str(), "none.txt", 2 << 20, &bytes, nullptr));
    kd_test_write_file(folder + "/junk.zad", "not a zip at all");
    EXPECT_EQ(0, zip_read_member((folder + "/junk.zad").c_str(), "big.txt", 2 << 20, &bytes, nullptr));
    EXPECT_EQ(0, zip_archive_is_whole((folder + "/junk.zad").c_str(), nullptr));
    // A truncated archive is not whole.
    std::string whole = kd_test_read_file(archive);
    // A zip archive keeps its directory at the end, so cutting it in half loses the list of
    // members along with part of the data.
    kd_test_write_file(folder + "/cut.zad", whole.substr(0, whole.size() / 2));
    EXPECT_EQ(0, zip_archive_is_whole((folder + "/cut.zad").c_str(), nullptr));
    // The uncut archive still passes, so the refusal above comes from the cut and not from the
    // size of the member.
    EXPECT_EQ(1, zip_archive_is_whole(archive.c_str(), nullptr));
}
