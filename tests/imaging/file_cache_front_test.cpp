// The cache front: the memory store of limited-mode projects (replacement,
// eviction order and sizes, freshness, the files handed out by hits and
// their deletion) and the freshness rules over the dated disk cache.
#include "imaging/file_cache_front.h"
#include "imaging/file_cache_disk.h"
#include "imaging/file_cache_memory.h"
#include "imaging/file_cache_temp.h"
#include "tests/imaging/file_cache_test_clock.h"
#include "tests/imaging/file_size_limit.h"
#include "tests/support/test_env.h"

#include "core/records/session_info.h"
#include "core/util_file.h"
#include "core/util_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Exercises the cache front through one session, which carries the cache folder, the memory store
// and the switch between them. With kdv_limited set, store keeps the bytes in memory and check
// writes them to a temporary file for the caller; otherwise both go to the dated disk cache. The
// answer of check is the time stored with the copy, with 0 for a miss and -1 for a hit whose time
// is unknown. TearDown must run while the session exists, since the temporary files and memory
// entries are reached through it.
class CacheFront : public ::testing::Test {
protected:
    CacheFront() : clock(test_local_time(2024, 3, 20, 10)), session(new session_info()) {}
    void SetUp() override
    {
        std::string folder = kd_test_make_dir("cache") + "/";
        strcpy(session->cache_path, folder.c_str());
    }
    void TearDown() override
    {
        volume_cache__delete_temp_files(session.get());
        volume_cache__mem_clear(session.get());
    }

    // The copy is handed to the cache, so the tests do not free it. The extra byte keeps the
    // request above zero for an empty text.
    unsigned char* bytes_of(const std::string& text)
    {
        unsigned char* data = (unsigned char*)malloc(text.size() + 1);
        memcpy(data, text.data(), text.size());
        return data;
    }
    int store(const std::string& key, const std::string& text, const char* suffix = nullptr,
              long long mtime = 1000)
    {
        return volume_cache__store_in_cache(session.get(), key.c_str(), suffix, bytes_of(text),
                                            (int)text.size(), mtime, nullptr);
    }
    // An entry of `size` bytes whose pages are never touched.
    int store_sized(const std::string& key, int size)
    {
        // Goes straight to the memory store, so it works whether or not kdv_limited is set. The
        // time is 1 because 0 would read as a miss.
        return volume_cache__mem_add(session.get(), key.c_str(), (unsigned char*)malloc((size_t)size),
                                     size, 1);
    }

    struct lookup {
        long long result;
        std::string path;
        unsigned char needs_check;
    };
    lookup check(const std::string& key, int must_exist = 1)
    {
        lookup answer;
        // The old text, and the 7 that is neither yes nor no, make it visible when a lookup leaves
        // one of its outputs unset.
        char path[1024] = "junk";
        answer.needs_check = 7;
        answer.result = volume_cache__check_cache(session.get(), key.c_str(), path, sizeof path,
                                                  &answer.needs_check, must_exist);
        answer.path = path;
        return answer;
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> list;
        // The array runs from the least to the most recently used entry, so the first name is the
        // next to be evicted.
        for (int i = 0; i < session->mem_cache_count; i++)
            list.push_back(session->mem_cache[i].name);
        return list;
    }

    test_clock_scope clock;
    std::unique_ptr<session_info> session;
};

TEST_F(CacheFront, MemoryStoreReplacesAKeyAndCountsOnlyTheNewBytes)
{
    session->kdv_limited = 1;
    ASSERT_EQ(1, store("a", "first bytes"));
    ASSERT_EQ(1, store("b", "bee"));
    ASSERT_EQ(1, store("a", "second"));
    EXPECT_EQ((std::vector<std::string>{"b", "a"}), names());
    // "bee" and "second" make 3 + 6 = 9. The 11 bytes of the replaced copy are no longer counted,
    // and the key has moved to the end of the order.
    EXPECT_EQ(9, session->mem_cache_bytes);
    lookup hit = check("a");
    EXPECT_EQ(1000, hit.result);
    EXPECT_EQ("second", kd_test_read_file(hit.path));
    // Nothing of a limited-mode project reaches the cache folder.
    EXPECT_EQ(-1, util_file_size((std::string(session->cache_path) + "2024_03_20_index.txt").c_str()));
}

TEST_F(CacheFront, EvictsTheLeastRecentlyUsedEntriesToKeepTheBudget)
{
    ASSERT_EQ(1, store_sized("a", 80000000));
    ASSERT_EQ(1, store_sized("b", 70000000));
    ASSERT_EQ(1, store_sized("c", 40000000));
    ASSERT_EQ(1, store_sized("d", 10000000));  // exactly 200,000,000: nothing goes
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), names());
    EXPECT_EQ(200000000, session->mem_cache_bytes);
    // This would make 220,000,000 bytes. Dropping a, the oldest, leaves 140,000,000, and nothing
    // else has to go.
    ASSERT_EQ(1, store_sized("e", 20000000));
    EXPECT_EQ((std::vector<std::string>{"b", "c", "d", "e"}), names());
    EXPECT_EQ(140000000, session->mem_cache_bytes);

    // A hit makes its entry the most recent; it keeps its times.
    session->kdv_limited = 1;
    ASSERT_EQ(1, store("small", "x", nullptr, 321));
    long long stored_at = test_clock_time();
    clock.advance(100);
    // Touching b and then looking up small moves both behind e, which makes c the oldest.
    volume_cache__mem_touch(session.get(), 0);  // b, as a lookup does
    ASSERT_EQ(0, volume_cache__mem_find(session.get(), "c"));
    ASSERT_GE(check("small").result, 0);
    EXPECT_EQ((std::vector<std::string>{"c", "d", "e", "b", "small"}), names());
    EXPECT_EQ(321, session->mem_cache[4].mtime);
    // The clock is 100 seconds further on, yet the hit left the check time alone. Use affects the
    // eviction order, not the freshness.
    EXPECT_EQ(stored_at, session->mem_cache[4].checked_at);
    // The total would be 260,000,001 bytes. Evicting c, d and e in turn gives 220,000,001, then
    // 210,000,001, then 190,000,001, the first total within the budget.
    ASSERT_EQ(1, store_sized("f", 120000000));
    EXPECT_EQ((std::vector<std::string>{"b", "small", "f"}), names());
    EXPECT_EQ(190000001, session->mem_cache_bytes);
}

TEST_F(CacheFront, ACopyLargerThanTheBudgetIsRefusedWithoutEmptyingTheStore)
{
    ASSERT_EQ(1, store_sized("a", 1000));
    ASSERT_EQ(1, store_sized("big", 5000));
    // One byte over the budget. The refusal still removes the earlier 5000-byte copy of the same
    // key, so outdated bytes are not served, while the unrelated entry stays.
    EXPECT_EQ(0, store_sized("big", 200000001));
    EXPECT_EQ((std::vector<std::string>{"a"}), names());
    EXPECT_EQ(1000, session->mem_cache_bytes);
    volume_cache__mem_clear(session.get());
    EXPECT_EQ(0, store_sized("big", 250000000));
    EXPECT_EQ(0, session->mem_cache_count);
    EXPECT_EQ(0, session->mem_cache_bytes);
}

TEST_F(CacheFront, MemoryHitsAskForACheckAfterTenMinutes)
{
    session->kdv_limited = 1;
    ASSERT_EQ(1, store("k", "bytes", nullptr, 555));
    struct {
        int after;
        unsigned char needs_check;
    } cases[] = {{0, 0}, {599, 0}, {600, 1}, {90000, 1}};
    long long stored_at = test_clock_time();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        clock.set(stored_at + c.after);
        lookup hit = check("k");
        EXPECT_EQ(555, hit.result);
        EXPECT_EQ(c.needs_check, hit.needs_check);
        EXPECT_EQ("bytes", kd_test_read_file(hit.path));
    }
    char path[1024] = "kept";
    volume_cache__mark_checked(session.get(), "k", path, sizeof path);
    // For a copy in memory the confirmation leaves the caller's path alone, whereas the disk cache
    // writes the entry's path there.
    EXPECT_STREQ("kept", path);
    EXPECT_EQ(0, check("k").needs_check);
    // A copy stored with time 0 is not served as a hit.
    ASSERT_EQ(1, store("zero", "z", nullptr, 0));
    lookup zero = check("zero");
    EXPECT_EQ(0, zero.result);
    // The file was written and its path returned although the result is 0, so a caller has to go
    // by the result and not by the path.
    EXPECT_EQ("z", kd_test_read_file(zero.path));
}

TEST_F(CacheFront, ReducedCopiesInMemoryStayApartFromTheFullFile)
{
    session->kdv_limited = 1;
    ASSERT_EQ(1, store("k", "full"));
    ASSERT_EQ(1, store("k", "half", ".50"));
    lookup hit = check("k");
    EXPECT_EQ("full", kd_test_read_file(hit.path));
    // One lookup writes the full file and the reduced copies beside it, with the suffix added to
    // the same path.
    EXPECT_EQ("half", kd_test_read_file(hit.path + ".50"));
    EXPECT_EQ(-1, util_file_size((hit.path + ".25").c_str()));
    // A reduced copy alone serves only when the full file need not exist.
    ASSERT_EQ(1, store("r", "quarter", ".25"));
    EXPECT_EQ(0, check("r", 1).result);
    // The returned path names a full file that does not exist. It serves as the base to which the
    // caller adds the suffix.
    lookup reduced = check("r", 0);
    EXPECT_EQ(1000, reduced.result);
    EXPECT_EQ(-1, util_file_size(reduced.path.c_str()));
    EXPECT_EQ("quarter", kd_test_read_file(reduced.path + ".25"));
    // A new full file drops the copies made from the old one.
    ASSERT_EQ(1, store("k", "full 2"));
    // In memory a reduced copy is an entry of its own, under the key with the suffix appended.
    EXPECT_EQ(-1, volume_cache__mem_find(session.get(), "k.50"));
}

TEST_F(CacheFront, FilesHandedOutByMemoryHitsAreDeletedWithTheSession)
{
    session->kdv_limited = 1;
    ASSERT_EQ(1, store("k", "secret document"));
    ASSERT_EQ(1, store("k", "half", ".50"));
    lookup first = check("k"), second = check("k");
    EXPECT_NE(first.path, second.path);
    // Each hit writes its own set of files, here a full file and a .50 copy. The count goes up
    // once per hit, so it is 2 and not 4.
    EXPECT_EQ(2, session->mem_cache_temp_count);
    volume_cache__delete_temp_files(session.get());
    for (const std::string& path : {first.path, second.path, first.path + ".50"})
        EXPECT_EQ(-1, util_file_size(path.c_str())) << path;
    // The folder that held the files is removed too, not just emptied.
    EXPECT_EQ(0, util_is_folder(first.path.substr(0, first.path.rfind('/')).c_str()));
    EXPECT_EQ(0, session->mem_cache_temp_count);
}

TEST_F(CacheFront, AMemoryHitWhoseFileCannotBeWrittenIsAMiss)
{
    session->kdv_limited = 1;
    ASSERT_EQ(1, store("k", std::string(4096, 'b')));
    {
        file_size_limit limit(1000);
        lookup failed = check("k");
        EXPECT_EQ(0, failed.result);
        EXPECT_EQ("", failed.path);
    }
    // The failed write did not cost the entry its place in memory, so the same lookup succeeds
    // once the limit is gone.
    lookup hit = check("k");
    EXPECT_EQ(1000, hit.result);
    EXPECT_EQ(4096, util_file_size(hit.path.c_str()));
}

// A stored name holds 2047 characters and its terminator. The longer key is cut on storing and no
// longer equals the key asked for, so a second store adds an entry instead of replacing the first.
TEST_F(CacheFront, KeysOf2048BytesOrMoreAreNeverFoundInMemory)
{
    session->kdv_limited = 1;
    std::string key(2048, 'k');
    ASSERT_EQ(1, store(key, "one"));
    ASSERT_EQ(1, store(key, "two"));
    EXPECT_EQ(2, session->mem_cache_count);
    EXPECT_EQ(2047u, strlen(session->mem_cache[0].name));
    EXPECT_EQ(0, check(key).result);
}

TEST_F(CacheFront, StoresFilesInMemoryOnlyWhenWhole)
{
    session->kdv_limited = 1;
    std::string source = kd_test_make_dir("download") + "/file.pdf";
    ASSERT_TRUE(kd_test_write_file(source, "0123456789"));
    // A size of -1, or 11 for a file of 10 bytes, is refused and leaves no entry. A smaller size
    // is accepted and takes that many bytes from the start, so 4 gives "0123".
    EXPECT_EQ(0, volume_cache__store_file_in_cache(session.get(), "k", nullptr, source.c_str(), -1,
                                                   1, nullptr));
    EXPECT_EQ(0, volume_cache__store_file_in_cache(session.get(), "k", nullptr, source.c_str(), 11,
                                                   1, nullptr));
    EXPECT_EQ(0, session->mem_cache_count);
    EXPECT_EQ(1, volume_cache__store_file_in_cache(session.get(), "k", nullptr, source.c_str(), 4,
                                                   1, nullptr));
    EXPECT_EQ("0123", kd_test_read_file(check("k").path));
    EXPECT_EQ(10, util_file_size(source.c_str()));  // the file stays
}

// kdv_limited is not set here, so the same store and check calls work on the cache folder.
TEST_F(CacheFront, DiskCopiesFollowTheFreshnessRules)
{
    ASSERT_EQ(1, store("timed", "t", nullptr, 5000));
    ASSERT_EQ(1, store("untimed", "u", nullptr, -1));
    ASSERT_EQ(1, store("half only", "h", ".50", 5000));
    long long stored_at = test_clock_time();

    lookup timed = check("timed");
    EXPECT_EQ(5000, timed.result);
    EXPECT_EQ(0, timed.needs_check);
    EXPECT_EQ("t", kd_test_read_file(timed.path));

    EXPECT_EQ(0, check("half only", 1).result);
    lookup half = check("half only", 0);
    EXPECT_EQ(5000, half.result);
    EXPECT_EQ("h", kd_test_read_file(half.path + ".50"));

    clock.set(stored_at + 600);
    EXPECT_EQ(1, check("timed").needs_check);
    char path[1024];
    strcpy(path, timed.path.c_str());
    volume_cache__mark_checked(session.get(), "timed", path, sizeof path);
    EXPECT_EQ(0, check("timed").needs_check);

    // A copy without a known time is served for up to 86400 seconds without asking for a check.
    // One second later it is a miss with an empty path, since there is no time to compare with the
    // source.
    clock.set(stored_at + 86400);
    lookup untimed = check("untimed");
    EXPECT_EQ(-1, untimed.result);
    EXPECT_EQ(0, untimed.needs_check);
    EXPECT_EQ("u", kd_test_read_file(untimed.path));
    clock.set(stored_at + 86401);
    lookup expired = check("untimed");
    EXPECT_EQ(0, expired.result);
    EXPECT_EQ("", expired.path);

    // A lookup without a path buffer or key is a miss.
    unsigned char needs_check = 1;
    // Here the key is null. The path still holds text from the confirmation above and needs_check
    // was set to 1, so both being reset is visible.
    EXPECT_EQ(0, volume_cache__check_cache(session.get(), nullptr, path, sizeof path, &needs_check, 1));
    EXPECT_EQ(0, needs_check);
    EXPECT_STREQ("", path);
}

TEST_F(CacheFront, ClearingEmptiesBothStoresAndRecordsTheTime)
{
    ASSERT_EQ(1, store("disk", "d"));
    std::string path = check("disk").path;
    // Fills the memory store although the session is not limited, so that one clearing has both
    // stores to empty.
    ASSERT_EQ(1, store_sized("memory", 10));
    clock.advance(50);
    volume_cache__clear_disk(session.get());
    EXPECT_EQ(-1, util_file_size(path.c_str()));
    EXPECT_EQ(0, check("disk").result);
    EXPECT_EQ(0, session->mem_cache_count);
    EXPECT_EQ(nullptr, session->mem_cache);
    EXPECT_EQ(test_clock_time(), session->cache_cleared);

    // Without a cache folder nothing at all happens.
    ASSERT_EQ(1, store_sized("memory", 10));
    session->cache_path[0] = 0;
    session->cache_cleared = 1;
    // An empty folder name stops the call before it reaches the memory store or the recorded time,
    // so the entry and the 1 both stay.
    volume_cache__clear_disk(session.get());
    EXPECT_EQ(1, session->mem_cache_count);
    EXPECT_EQ(1, session->cache_cleared);
}

}  // namespace
