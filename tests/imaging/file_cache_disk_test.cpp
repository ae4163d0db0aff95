// The dated disk cache on a real folder, with the caches' clock set by the
// tests: numbering, the 28-day lookup, moving entries to today, replacing
// copies, the clean-up, failed writes and two threads storing at once.
#include "imaging/file_cache_batch.h"
#include "imaging/file_cache_disk.h"
#include "imaging/file_cache_index.h"
#include "tests/imaging/file_cache_test_clock.h"
#include "tests/imaging/file_size_limit.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/test_env.h"

#include "core/util_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives the dated disk cache in a real folder while the tests decide what time it is. Entries go
// in through store and come back through find, which reads the index. The tests then open the
// index and data files themselves to compare what the calls report with what the folder holds. The
// clock set in the constructor decides which day's index receives a store, so a test that needs an
// older entry moves the clock back, stores, and moves it forward again. Failures reach the bridge
// recorder as message boxes, which SetUp clears.
class DiskCache : public ::testing::Test {
protected:
    // Unless a test moves the clock, stores land in 2024_03_20_index.txt and their bytes in
    // 2024_03_20_1.data, 2024_03_20_2.data and so on.
    DiskCache() : clock(test_local_time(2024, 3, 20, 10)) {}
    void SetUp() override
    {
        // The trailing slash matters, because file names are appended to the folder directly. One
        // test calls SetUp again to move on to another folder.
        folder = kd_test_make_dir("cache") + "/";
        bridge_recorder_reset();
    }

    // Stores `bytes` under `key` from memory; the result of the store.
    int store(const std::string& key, const std::string& bytes, const char* suffix = nullptr,
              long long mtime = 1000)
    {
        // The buffer is handed over to the store, so nothing here frees it, whatever the result.
        // The extra byte keeps the request above zero for empty bytes, where malloc(0) may return
        // null and the call would look like a store without content.
        unsigned char* data = (unsigned char*)malloc(bytes.size() + 1);
        memcpy(data, bytes.data(), bytes.size());
        // The 0 after the folder means no clean-up first, the null after the data means no source
        // file to move, and the last null means no parent window, so a failure shows only in the
        // result.
        return volume_cache__store_in_file_cache(nullptr, folder.c_str(), 0, key.c_str(), suffix,
                                                 data, nullptr, (int)bytes.size(), mtime,
                                                 nullptr);
    }

    struct found_entry {
        bool found = false;
        std::string day;
        int number = 0;
        long long mtime = 0, checked = 0;
        std::string path;
    };
    // Only a result of 1 counts as found. Both buffers start as empty strings, so they can be
    // copied into the entry after a miss as well.
    found_entry find(const std::string& key)
    {
        found_entry entry;
        char day[FILE_CACHE_DAY_STAMP_SIZE] = "", path[1024] = "";
        entry.found = volume_cache__find_entry(folder.c_str(), key.c_str(), day, &entry.number,
                                               &entry.mtime, &entry.checked, path,
                                               sizeof path) == 1;
        entry.day = day;
        entry.path = path;
        return entry;
    }

    std::string index_of(const char* day) { return folder + day + "_index.txt"; }

    // File names in the folder, hidden ones included.
    std::vector<std::string> files()
    {
        std::vector<std::string> names;
        DIR* dir = opendir(folder.c_str());
        while (struct dirent* item = readdir(dir)) {
            // Skips just "." and "..". Other names with a leading dot are kept, so a hidden
            // temporary file left by a store would show up in the list.
            if (item->d_name[0] != '.' || (strcmp(item->d_name, ".") && strcmp(item->d_name, "..")))
                names.push_back(item->d_name);
        }
        closedir(dir);
        return names;
    }

    test_clock_scope clock;
    std::string folder;
};

// Numbers are given in the order of the stores, starting at 1 for the day, and become part of the
// data file's name. A time of -1 is kept as it was given.
TEST_F(DiskCache, NumbersTheDaysEntriesAndFindsThemToday)
{
    ASSERT_EQ(1, store("http://h/a.jpg", "first"));
    ASSERT_EQ(1, store("http://h/b.jpg", "second", nullptr, -1));
    found_entry a = find("http://h/a.jpg"), b = find("http://h/b.jpg");
    ASSERT_TRUE(a.found);
    EXPECT_EQ("2024_03_20", a.day);
    EXPECT_EQ(1, a.number);
    EXPECT_EQ(folder + "2024_03_20_1.data", a.path);
    EXPECT_EQ("first", kd_test_read_file(a.path));
    EXPECT_EQ(1000, a.mtime);
    // The clock has not moved since the store, so the time of the store is also the time of the
    // last check.
    EXPECT_EQ(test_clock_time(), a.checked);
    EXPECT_EQ(2, b.number);
    EXPECT_EQ(-1, b.mtime);
    EXPECT_EQ("second", kd_test_read_file(b.path));
    EXPECT_FALSE(find("http://h/c.jpg").found);
    // Keys are compared exactly.
    ASSERT_EQ(1, store("http://h/A.jpg", "upper"));
    // The upper-case key is a third entry. Had it matched a.jpg, it would have replaced the bytes
    // of number 1.
    EXPECT_EQ(3, find("http://h/A.jpg").number);
    EXPECT_EQ(1, find("http://h/a.jpg").number);
}

TEST_F(DiskCache, IndexWithoutNextIndexStartsAtOne)
{
    // The index exists and can be read, but has only a foreign section and no counter to continue
    // from.
    ASSERT_TRUE(kd_test_write_file(index_of("2024_03_20"), "[Other]\nx=1\n"));
    int number = 0;
    char path[1024];
    // Adds the entry to the index alone, with no bytes stored. The second call must get 2, which
    // shows that the first one wrote the counter back.
    ASSERT_EQ(1, volume_cache__add_entry(folder.c_str(), "k1", 5, &number, path));
    EXPECT_EQ(1, number);
    ASSERT_EQ(1, volume_cache__add_entry(folder.c_str(), "k2", 5, &number, path));
    EXPECT_EQ(2, number);
    EXPECT_EQ(folder + "2024_03_20_2.data", std::string(path));
}

// Age counts in calendar days, not in elapsed hours. The 27-day case is stored on 22 February at
// 23:30 and looked up on 20 March at 00:05, only 26 days and 35 minutes later. The 28-day case has
// also had less than 28 full days, yet it is already too old.
TEST_F(DiskCache, FindsEntriesConfirmedUpTo27DaysAgoAndNotOlder)
{
    struct {
        int days_ago;
        bool found;
    } cases[] = {{1, true}, {14, true}, {27, true}, {28, false}, {40, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days_ago);
        // Each case needs its own folder, otherwise the entry stored one day ago would answer the
        // lookups of the 28-day and 40-day cases.
        SetUp();
        clock.set(test_local_time(2024, 3, 20, 23, 30) - (long long)c.days_ago * 86400);
        ASSERT_EQ(1, store("http://h/old.tif", "old bytes"));
        clock.set(test_local_time(2024, 3, 20, 0, 5));
        EXPECT_EQ(c.found, find("http://h/old.tif").found);
    }
    // Storing the forgotten key again makes a new entry in today's index.
    ASSERT_EQ(1, store("http://h/old.tif", "new bytes"));
    found_entry again = find("http://h/old.tif");
    EXPECT_EQ("2024_03_20", again.day);
    // The last case left its entry in the index of 9 February, so this store is the first of 20
    // March and starts that day's numbers at 1.
    EXPECT_EQ(1, again.number);
    EXPECT_EQ("new bytes", kd_test_read_file(again.path));
}

TEST_F(DiskCache, StoringAnOlderEntryMovesItAndItsCopiesToToday)
{
    clock.set(test_local_time(2024, 3, 19));
    ASSERT_EQ(1, store("k", "full"));
    ASSERT_EQ(1, store("k", "half", ".50"));
    ASSERT_EQ(1, store("k", "quarter", ".25"));
    ASSERT_EQ(1, store("other", "stays"));
    found_entry old_entry = find("k");
    ASSERT_EQ("2024_03_19", old_entry.day);

    clock.set(test_local_time(2024, 3, 20));
    ASSERT_EQ(1, store("k", "new half", ".50", 2000));
    found_entry moved = find("k");
    EXPECT_EQ("2024_03_20", moved.day);
    // The time given with the latest store replaces the entry's 1000, even though only a reduced
    // copy was stored.
    EXPECT_EQ(2000, moved.mtime);
    EXPECT_EQ("full", kd_test_read_file(moved.path));
    EXPECT_EQ("new half", kd_test_read_file(moved.path + ".50"));
    EXPECT_EQ("quarter", kd_test_read_file(moved.path + ".25"));
    // The files were moved and not copied, so a path obtained before the store no longer leads
    // anywhere.
    EXPECT_EQ(-1, util_file_size(old_entry.path.c_str()));
    EXPECT_EQ(-1, util_file_size((old_entry.path + ".25").c_str()));

    file_cache_index yesterday;
    ASSERT_EQ(1, file_cache_index__read(index_of("2024_03_19").c_str(), &yesterday));
    ASSERT_EQ(1u, yesterday.entries.size());
    EXPECT_EQ("other", yesterday.entries[0].url);
    // The two entries of that day took numbers 1 and 2. Removing number 1 does not turn the
    // counter back, so a number is not given out twice.
    EXPECT_EQ(3, yesterday.next_index);
}

TEST_F(DiskCache, ReplacingTheFullFileDropsItsReducedCopies)
{
    ASSERT_EQ(1, store("k", "full"));
    ASSERT_EQ(1, store("k", "half", ".50"));
    ASSERT_EQ(1, store("k", "quarter", ".25"));
    // The path stays valid for the rest of the test, because stores on the same day keep the
    // entry's number.
    std::string path = find("k").path;
    // A copy with a suffix leaves the others alone.
    ASSERT_EQ(1, store("k", "half 2", ".50"));
    EXPECT_EQ("full", kd_test_read_file(path));
    EXPECT_EQ("quarter", kd_test_read_file(path + ".25"));
    // A new full file makes the old copies stale.
    ASSERT_EQ(1, store("k", "full 2"));
    EXPECT_EQ("full 2", kd_test_read_file(path));
    EXPECT_EQ(-1, util_file_size((path + ".50").c_str()));
    EXPECT_EQ(-1, util_file_size((path + ".25").c_str()));
}

TEST_F(DiskCache, StoresWithoutContentAndMovesSourceFiles)
{
    // With neither data nor a source file, the store records just the entry and its time. The
    // entry is then found although its data file does not exist, so callers cannot take a found
    // entry as proof of a file.
    EXPECT_EQ(1, volume_cache__store_in_file_cache(nullptr, folder.c_str(), 0, "bare", nullptr,
                                                   nullptr, nullptr, 0, 77, nullptr));
    found_entry bare = find("bare");
    ASSERT_TRUE(bare.found);
    EXPECT_EQ(77, bare.mtime);
    EXPECT_EQ(-1, util_file_size(bare.path.c_str()));

    std::string source = kd_test_make_dir("download") + "/sheet.tif";
    ASSERT_TRUE(kd_test_write_file(source, "sheet bytes"));
    // The size 11 is the length of "sheet bytes". The source is moved into the cache, so its old
    // path is free afterwards and serves below as the missing source.
    EXPECT_EQ(1, volume_cache__store_in_file_cache(nullptr, folder.c_str(), 0, "moved", nullptr,
                                                   nullptr, source.c_str(), 11, 5, nullptr));
    EXPECT_EQ("sheet bytes", kd_test_read_file(find("moved").path));
    EXPECT_EQ(-1, util_file_size(source.c_str()));

    // A missing source stores nothing.
    EXPECT_EQ(0, volume_cache__store_in_file_cache(nullptr, folder.c_str(), 0, "absent", nullptr,
                                                   nullptr, source.c_str(), 11, 5, nullptr));
    EXPECT_FALSE(find("absent").found);
}

// Confirming an entry moves it to today with its source time unchanged and its check time set to
// now. If its files are gone, the entry stays under its old day and the path comes back empty.
TEST_F(DiskCache, MarkCheckedMovesTheEntryOrEmptiesThePathWhenFilesAreGone)
{
    clock.set(test_local_time(2024, 3, 10));
    // This entry has a reduced copy and no full file, which is still enough for the confirmation
    // to move it.
    ASSERT_EQ(1, store("k", "half", ".50", 4242));
    ASSERT_EQ(1, store("gone", "bytes"));
    std::string gone_path = find("gone").path;
    ASSERT_EQ(1, util_unlink(gone_path.c_str()));

    clock.set(test_local_time(2024, 3, 20, 9));
    char path[1024] = "x";
    volume_cache__mark_checked_on_disk(folder.c_str(), "k", path, sizeof path);
    found_entry k = find("k");
    EXPECT_EQ("2024_03_20", k.day);
    EXPECT_EQ(4242, k.mtime);
    EXPECT_EQ(test_clock_time(), k.checked);
    EXPECT_EQ(k.path, std::string(path));
    EXPECT_EQ("half", kd_test_read_file(k.path + ".50"));

    // Read after k has left this index, so the comparison below shows the effect of the second
    // confirmation alone.
    std::string before = kd_test_read_file(index_of("2024_03_10"));
    strcpy(path, "x");
    volume_cache__mark_checked_on_disk(folder.c_str(), "gone", path, sizeof path);
    EXPECT_STREQ("", path);
    EXPECT_EQ(before, kd_test_read_file(index_of("2024_03_10")));
    EXPECT_EQ("2024_03_10", find("gone").day);
}

// The limit is the midnight that begins the day 14 days back. On 20 March that is 6 March 00:00,
// so a file written on 5 March at 23:59 goes and one written a minute later stays, at 00:30 as
// well as at 23:30.
TEST_F(DiskCache, CleanUpDeletesFilesNotWrittenForFourteenDays)
{
    ASSERT_EQ(1, store("k", "bytes"));
    std::string old_file = folder + "old.data", kept_file = folder + "kept.data",
                hidden = folder + ".hidden";
    for (const std::string& path : {old_file, kept_file, hidden})
        ASSERT_TRUE(kd_test_write_file(path, "x"));
    // util_set_file_mtime returns 0 on success, unlike util_unlink, which returns 1.
    ASSERT_EQ(0, util_set_file_mtime(old_file.c_str(), test_local_time(2024, 3, 5, 23, 59)));
    ASSERT_EQ(0, util_set_file_mtime(hidden.c_str(), test_local_time(2024, 3, 5, 23, 59)));
    ASSERT_EQ(0, util_set_file_mtime(kept_file.c_str(), test_local_time(2024, 3, 6, 0, 0)));
    for (int hour : {0, 23}) {
        SCOPED_TRACE(hour);
        clock.set(test_local_time(2024, 3, 20, hour, 30));
        volume_cache__clean_up(folder.c_str());
        EXPECT_EQ(-1, util_file_size(old_file.c_str()));
        EXPECT_EQ(-1, util_file_size(hidden.c_str()));
        EXPECT_EQ(1, util_file_size(kept_file.c_str()));
    }
    // The store's own clean-first runs the same clean-up.
    ASSERT_EQ(0, util_set_file_mtime(kept_file.c_str(), test_local_time(2024, 3, 1)));
    unsigned char* data = (unsigned char*)malloc(1);
    data[0] = 'z';
    // The 1 after the folder asks for the clean-up before the store. The kept file now dates from
    // 1 March, before the limit of 6 March, so this time it goes.
    ASSERT_EQ(1, volume_cache__store_in_file_cache(nullptr, folder.c_str(), 1, "z", nullptr, data,
                                                   nullptr, 1, 1, nullptr));
    EXPECT_EQ(-1, util_file_size(kept_file.c_str()));
    // A lookup works without the data file, so this shows that today's index outlived the
    // clean-ups.
    EXPECT_TRUE(find("k").found);
}

// A limit of 1000 bytes per file cuts each 4096-byte write short. A new key must then stay
// unknown, and an existing key must keep both its old bytes and its old time.
TEST_F(DiskCache, AFailedWriteIsNeverServed)
{
    std::string big(4096, 'n');
    ASSERT_EQ(1, store("existing", "old complete copy"));
    // The address of a string and not of a window, so it is good only as a non-null value and must
    // not be used as an object.
    wxWindow* parent = reinterpret_cast<wxWindow*>(&big);
    {
        // The block lifts the limit before the cache is read back and before the later checks.
        file_size_limit limit(1000);
        for (const char* key : {"new", "existing"}) {
            unsigned char* data = (unsigned char*)malloc(big.size());
            memcpy(data, big.data(), big.size());
            EXPECT_EQ(0, volume_cache__store_in_file_cache(nullptr, folder.c_str(), 0, key,
                                                           nullptr, data, nullptr,
                                                           (int)big.size(), 9, parent));
        }
    }
    EXPECT_FALSE(find("new").found);
    found_entry existing = find("existing");
    ASSERT_TRUE(existing.found);
    // The old bytes survive only if the new ones are not written straight over the existing file.
    EXPECT_EQ("old complete copy", kd_test_read_file(existing.path));
    EXPECT_EQ(1000, existing.mtime);
    // Nothing half-written is left behind.
    for (const std::string& name : files())
        EXPECT_TRUE(name == "2024_03_20_index.txt" || name == "2024_03_20_1.data") << name;
    // One box for each of the two keys, since both stores were given a parent.
    ASSERT_EQ(2u, bridge_recorder_message_boxes().size());
    const recorded_message_box& box = bridge_recorder_message_boxes()[0];
    EXPECT_EQ("Cache Store File", box.caption);
    // A position of 0 means the message starts with this text. The errno value that follows is
    // left out of the comparison.
    EXPECT_EQ(0u, box.message.find("Error: Could not write to cache file, wrote 1000 of 4096 (errno = "))
        << box.message;
    // Without a parent window a failure is silent.
    {
        file_size_limit limit(1000);
        unsigned char* data = (unsigned char*)malloc(big.size());
        memcpy(data, big.data(), big.size());
        EXPECT_EQ(0, volume_cache__store_in_file_cache(nullptr, folder.c_str(), 0, "quiet",
                                                       nullptr, data, nullptr, (int)big.size(),
                                                       9, nullptr));
    }
    EXPECT_EQ(2u, bridge_recorder_message_boxes().size());
}

TEST_F(DiskCache, TwoThreadsStoringAtOnceLoseNothing)
{
    const int per_thread = 60;
    // The results of the stores are not checked inside the threads. A lost entry shows up in the
    // lookups made after both joins.
    auto worker = [this](const char* prefix) {
        for (int i = 0; i < per_thread; i++)
            store(std::string(prefix) + std::to_string(i), std::string(prefix) + "-" + std::to_string(i));
    };
    std::thread gui(worker, "gui/"), upload(worker, "upload/");
    gui.join();
    upload.join();
    std::vector<int> numbers;
    for (const char* prefix : {"gui/", "upload/"}) {
        for (int i = 0; i < per_thread; i++) {
            std::string key = std::string(prefix) + std::to_string(i);
            found_entry entry = find(key);
            ASSERT_TRUE(entry.found) << key;
            EXPECT_EQ(std::string(prefix) + "-" + std::to_string(i), kd_test_read_file(entry.path));
            numbers.push_back(entry.number);
        }
    }
    std::sort(numbers.begin(), numbers.end());
    // adjacent_find compares neighbours only, hence the sort before it. Reaching the end means
    // that the 120 entries have 120 different numbers, so no two stores share a data file.
    EXPECT_EQ(numbers.end(), std::adjacent_find(numbers.begin(), numbers.end()));
}

// A batch keeps its index changes in memory, serves them to every lookup
// and writes them once at its outermost end: today's index of stores and
// confirmations, an older day's index that lost an entry moved to today,
// and the entries of a second thread that stored meanwhile.
TEST_F(DiskCache, ABatchWritesItsIndexesOnceAtItsEnd)
{
    clock.set(test_local_time(2024, 3, 19));
    ASSERT_EQ(1, store("old", "old bytes"));
    ASSERT_EQ(1, store("stays", "stays"));
    std::string yesterday_before = kd_test_read_file(index_of("2024_03_19"));
    clock.set(test_local_time(2024, 3, 20, 9));

    volume_cache__begin_batch(folder.c_str());
    // Batches nest, so two begins need two ends, and only the second end writes.
    volume_cache__begin_batch(folder.c_str());
    ASSERT_EQ(1, store("a", "bytes of a"));
    std::thread upload([this] { store("upload", "from the other thread"); });
    // Joining at once fixes the order: a is number 1, upload is 2 and the confirmed old entry
    // becomes 3.
    upload.join();
    char path[1024] = "";
    volume_cache__mark_checked_on_disk(folder.c_str(), "old", path, sizeof path);
    EXPECT_EQ(folder + "2024_03_20_3.data", std::string(path));
    // Served from the batch before any index is written.
    EXPECT_EQ(1, find("a").number);
    EXPECT_EQ("bytes of a", kd_test_read_file(find("a").path));
    EXPECT_EQ("2024_03_20", find("old").day);
    EXPECT_EQ("old bytes", kd_test_read_file(find("old").path));
    // The data files are already in the folder, but until the batch ends no index on disk names
    // them.
    EXPECT_EQ(-1, util_file_size(index_of("2024_03_20").c_str()));
    EXPECT_EQ(yesterday_before, kd_test_read_file(index_of("2024_03_19")));
    // An inner end also returns 1, so the result does not tell whether anything was written.
    EXPECT_EQ(1, volume_cache__end_batch(folder.c_str()));  // the inner one
    EXPECT_EQ(-1, util_file_size(index_of("2024_03_20").c_str()));

    EXPECT_EQ(1, volume_cache__end_batch(folder.c_str()));
    file_cache_index today, yesterday;
    ASSERT_EQ(1, file_cache_index__read(index_of("2024_03_20").c_str(), &today));
    ASSERT_EQ(3u, today.entries.size());
    EXPECT_EQ("a", today.entries[0].url);
    EXPECT_EQ("upload", today.entries[1].url);
    EXPECT_EQ("old", today.entries[2].url);
    EXPECT_EQ(4, today.next_index);
    EXPECT_EQ(test_clock_time(), today.entries[2].mtime_checked);
    ASSERT_EQ(1, file_cache_index__read(index_of("2024_03_19").c_str(), &yesterday));
    ASSERT_EQ(1u, yesterday.entries.size());
    EXPECT_EQ("stays", yesterday.entries[0].url);
    // What a batch wrote reads the same afterwards.
    EXPECT_EQ("from the other thread", kd_test_read_file(find("upload").path));
    EXPECT_EQ(2, find("upload").number);
}

// A batch does not grow without bound: once FILE_CACHE_BATCH_FILES new
// files wait, the step that stored the last of them writes the index.
TEST_F(DiskCache, AFullBatchFlushesBeforeItsEnd)
{
    volume_cache__begin_batch(folder.c_str());
    // Stops one file short of the limit, so no index may exist yet. The next store reaches the
    // limit and writes it while the batch is still open.
    for (int i = 0; i < FILE_CACHE_BATCH_FILES - 1; i++)
        ASSERT_EQ(1, store("k" + std::to_string(i), "bytes"));
    EXPECT_EQ(-1, util_file_size(index_of("2024_03_20").c_str()));
    ASSERT_EQ(1, store("last", "bytes"));
    file_cache_index today;
    ASSERT_EQ(1, file_cache_index__read(index_of("2024_03_20").c_str(), &today));
    EXPECT_EQ((size_t)FILE_CACHE_BATCH_FILES, today.entries.size());
    ASSERT_EQ(1, store("after", "bytes"));
    EXPECT_EQ(1, volume_cache__end_batch(folder.c_str()));
    ASSERT_EQ(1, file_cache_index__read(index_of("2024_03_20").c_str(), &today));
    EXPECT_EQ((size_t)FILE_CACHE_BATCH_FILES + 1, today.entries.size());
    // The flush does not restart the numbering: the store after it gets the next number, and the
    // outer end adds it to the entries already written.
    EXPECT_EQ(FILE_CACHE_BATCH_FILES + 1, find("after").number);
}

}  // namespace
