// An archive cut by a power cut while members were appended to it in place
// is closed again on the members it held: the cut is put at every byte of
// every write the real append makes, and the file then opened again.
#include "projects/zip_tail_repair.h"

#include "projects/zip_append.h"
#include "projects/zip_directory.h"
#include "projects/zip_member.h"
#include "tests/projects/store_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/write_faults.h"

#include <gtest/gtest.h>

namespace {

const long long ANY_APPEND_SIZE = 1LL << 30;

// True when `shorter` is where `longer` starts.
bool starts_with(const std::vector<std::string>& longer, const std::vector<std::string>& shorter)
{
    return shorter.size() <= longer.size() && std::equal(shorter.begin(), shorter.end(), longer.begin());
}

// The file a power cut leaves in the middle of a write that turns `before`
// into `after`: the bytes up to `cut` written, the rest as they were.
std::string cut_between(const std::string& before, const std::string& after, size_t cut)
{
    std::string file = after.substr(0, cut);
    if (cut < before.size())
        file += before.substr(cut);
    return file;
}

} // namespace

TEST(ZipTailRepair, APowerCutInAnyWriteOfAnAppendReopensWithTheMembersBefore)
{
    const std::string folder = kd_test_make_dir("tailcut");
    const std::string original = folder + "/original.zip", batch = folder + "/batch.zip";
    const std::string target = folder + "/target.zip";
    // Old members whose directory is smaller than the new members, so that
    // the append works in place.
    ASSERT_TRUE(fixture_write_archive(original, {{"1_plans_0001.jpg", noise(700)}, {"1_plans_0002.jpg", "short"}},
                                      1600000000));
    ASSERT_TRUE(fixture_write_archive(batch, {{"1_plans_0003.jpg", noise(900)}, {"1_plans_0004.jpg", noise(500)}},
                                      1600000000));
    const std::vector<std::string> old_names = {"1_plans_0001.jpg", "1_plans_0002.jpg"};
    const std::vector<std::string> all_names = {"1_plans_0001.jpg", "1_plans_0002.jpg", "1_plans_0003.jpg",
                                                "1_plans_0004.jpg"};

    // The file as each write of the real append finds it, and as it ends.
    std::vector<std::string> states;
    for (int step = 0;; step++) {
        kd_test_write_file(target, kd_test_read_file(original));
        write_fault_run run = kd_run_with_write_fault(
            [&] { return zip_append_archive(target.c_str(), batch.c_str(), ANY_APPEND_SIZE) == ZIP_PLAIN_OK ? 1 : 0; },
            write_fault::kill, step);
        if (!run.supported)
            GTEST_SKIP() << "system calls cannot be traced here";
        states.push_back(kd_test_read_file(target));
        if (!run.reached) {
            ASSERT_TRUE(run.exited && run.exit_code == 1);
            break;
        }
    }
    ASSERT_GT(states.size(), 6u) << "the append writes its directories and end records apart";

    int mended = 0, cuts = 0;
    for (size_t k = 0; k + 1 < states.size(); k++) {
        const std::string &before = states[k], &after = states[k + 1];
        if (before == after)
            continue; // a flush or an open
        size_t first = 0;
        while (first < before.size() && first < after.size() && before[first] == after[first])
            first++;
        for (size_t cut = first; cut < after.size(); cut++) {
            SCOPED_TRACE("write " + std::to_string(k) + " cut at byte " + std::to_string(cut) + " of " +
                         std::to_string(after.size()));
            const std::string file = cut_between(before, after, cut);
            kd_test_write_file(target, file);
            const int result = zip_tail_repair(target.c_str());
            ASSERT_NE(ZIP_TAIL_FAILED, result);
            if (result == ZIP_TAIL_UNTOUCHED) {
                EXPECT_EQ(file, kd_test_read_file(target));
            }
            mended += result == ZIP_TAIL_MENDED;
            cuts++;
            std::vector<std::string> names;
            ASSERT_EQ(1, zip_archive_is_whole(target.c_str(), &names));
            EXPECT_TRUE(starts_with(names, old_names) && starts_with(all_names, names));
            // Mended again, a mended archive stays as it is.
            const std::string once = kd_test_read_file(target);
            EXPECT_EQ(ZIP_TAIL_UNTOUCHED, zip_tail_repair(target.c_str()));
            EXPECT_EQ(once, kd_test_read_file(target));
        }
    }
    EXPECT_GT(mended, 100) << "of " << cuts << " cuts";
}

// Files that do end in an end record, or that hold no plain members with
// their entries, are never changed.
TEST(ZipTailRepair, LeavesWholeAndForeignArchivesAlone)
{
    const std::string folder = kd_test_make_dir("tailalone");
    const std::string plain = folder + "/plain.zip";
    ASSERT_TRUE(fixture_write_archive(plain, {{"1_plans_0001.jpg", noise(600)}, {"project.xml", "<Project/>"}},
                                      1600000000));
    const std::string whole = kd_test_read_file(plain);
    const std::string other = folder + "/other.zip";
    kd_test_write_file(folder + "/a.txt", "extra fields from another tool");
    kd_test_run("cd '" + folder + "' && zip -q other.zip a.txt");
    const std::string foreign = kd_test_read_file(other);
    const std::string commented = folder + "/commented.zip";
    kd_test_write_file(commented, whole);
    kd_test_run("echo 'a comment' | zip -q -z '" + commented + "'");
    struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a whole plain archive", whole},
        {"an archive ending in a comment", kd_test_read_file(commented)},
        {"an archive cut before its directory", whole.substr(0, 300)},
        {"another tool's archive without its end record", foreign.substr(0, foreign.size() - 22)},
        {"not an archive", "plain text, no zip at all"},
        {"an empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/case.zip";
        kd_test_write_file(path, c.bytes);
        EXPECT_EQ(ZIP_TAIL_UNTOUCHED, zip_tail_repair(path.c_str()));
        EXPECT_EQ(c.bytes, kd_test_read_file(path));
    }
    EXPECT_EQ(ZIP_TAIL_UNTOUCHED, zip_tail_repair((folder + "/missing.zip").c_str()));
}
