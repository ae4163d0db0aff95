// The day index file of the disk cache: keys of any bytes round-trip, hand-
// or toolkit-written files are read, and damaged numbers never make two
// entries share a data file.
#include "imaging/file_cache_index.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(CacheIndexFile, KeysRoundTripWhateverTheirCharacters)
{
    // The seventh key carries line breaks followed by text shaped like a group header and a URL
    // line, so a writer that stored it raw would forge a second entry 1. The last key is empty and
    // must still come back as an entry of its own.
    const char* keys[] = {
        "http://h/kds/file.php?id=12&name=a%20b",
        " leading space", "trailing space ", "\"quoted\"", "mid \"quote\"", "back\\slash\\",
        "line\nbreak\r\n[Entry/1]\nURL=forged", "tab\there", "#not a comment", ";nor this",
        "[not a group]", "= equals", "Ünïcödé/plan.pdf", "",
    };
    // Numbering starts at 1 in an empty index, so the 14 keys take 1 to 14 and the next free
    // number is 15, which the file must carry too.
    file_cache_index index{1, {}};
    for (const char* key : keys)
        ASSERT_NE(nullptr, file_cache_index__add(&index, key, 1700000000, -1));
    std::string path = kd_test_make_dir("index") + "/2024_03_20_index.txt";
    ASSERT_EQ(1, file_cache_index__write(path.c_str(), &index));

    file_cache_index back;
    ASSERT_EQ(1, file_cache_index__read(path.c_str(), &back));
    EXPECT_EQ(15, back.next_index);
    ASSERT_EQ(14u, back.entries.size());
    for (int i = 0; i < 14; i++) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(i + 1, back.entries[i].number);
        EXPECT_EQ(keys[i], back.entries[i].url);
        EXPECT_EQ(1700000000, back.entries[i].mtime);
        EXPECT_EQ(-1, back.entries[i].mtime_checked);
        file_cache_index_entry* found = file_cache_index__find(&back, keys[i]);
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(i + 1, found->number);
    }
}

TEST(CacheIndexFile, ReadsWhatOtherWritersLeave)
{
    // Covers a byte order mark, CRLF line ends, blanks around the equals sign, groups out of order
    // and groups that must yield no entry: one without a number, one numbered 0 and one with
    // another name.
    const std::string text =
        "\xEF\xBB\xBF; written elsewhere\r\n"
        "Next_Index = 9\r\n"
        "[Entry]\r\n"
        "[Entry/7]\r\n"
        "  URL = http://h/seven\r\n"
        "mtime=1234567890123 trailing words\r\n"
        "[Entry/2]\r\n"
        "URL=http://h/two\r\n"
        "mtime=garbage\r\n"
        "mtime_checked=-1\r\n"
        "[Other/3]\r\n"
        "URL=http://h/not-an-entry\r\n"
        "[Entry/0]\r\n"
        "URL=http://h/zero\r\n"
        "[Entry/10]\r\n"
        "URL=http://h/beyond\r\n";
    file_cache_index index;
    file_cache_index__parse(text.data(), (int)text.size(), &index);
    EXPECT_EQ(9, index.next_index);
    // Entries 2, 7 and 10 stay, sorted by number although the file lists 7 first. A time that is
    // no number reads as -1, as does an absent one, while leading digits count even with words
    // after them.
    ASSERT_EQ(3u, index.entries.size());
    EXPECT_EQ(2, index.entries[0].number);
    EXPECT_EQ(-1, index.entries[0].mtime);
    EXPECT_EQ(7, index.entries[1].number);
    EXPECT_EQ("http://h/seven", index.entries[1].url);
    EXPECT_EQ(1234567890123LL, index.entries[1].mtime);
    EXPECT_EQ(-1, index.entries[1].mtime_checked);
    EXPECT_EQ(nullptr, file_cache_index__find(&index, "http://h/not-an-entry"));
    // Entries at or beyond Next_Index are not looked at, but a new entry is
    // numbered past them so that no two share a data file.
    EXPECT_EQ(nullptr, file_cache_index__find(&index, "http://h/beyond"));
    file_cache_index_entry* added = file_cache_index__add(&index, "new", 1, 1);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(11, added->number);
    EXPECT_EQ(12, index.next_index);
}

TEST(CacheIndexFile, DamagedCountsFallBackToSafeNumbers)
{
    // An added value of 0 stands for a refused add. The count -5 is kept as parsed, yet entry 3
    // pushes the new one to 4. 2147483647 leaves no number to follow it, so the add returns null,
    // and 99999999999 does not fit an int and falls back to 1.
    struct {
        const char* text;
        int next_index;
        int added;
    } cases[] = {
        {"", 1, 1},
        {"Next_Index=abc\n", 1, 1},
        {"Next_Index=-5\n[Entry/3]\nURL=x\n", -5, 4},
        {"Next_Index=2147483647\n", 2147483647, 0},
        {"Next_Index=99999999999\n", 1, 1},
        // The last entry at the largest number: no entry beyond it (no
        // "_-2147483648.data").
        {"Next_Index=5\n[Entry/2147483647]\nURL=x\n", 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        file_cache_index index;
        file_cache_index__parse(c.text, (int)strlen(c.text), &index);
        EXPECT_EQ(c.next_index, index.next_index);
        file_cache_index_entry* added = file_cache_index__add(&index, "k", 1, 1);
        EXPECT_EQ(c.added, added ? added->number : 0);
    }
}

TEST(CacheIndexFile, MissingAndEmptyFiles)
{
    std::string folder = kd_test_make_dir("index");
    file_cache_index index;
    // A file that cannot be opened gives -1, but an empty one is a valid index with no entries
    // whose numbering starts at 1.
    EXPECT_EQ(-1, file_cache_index__read((folder + "/none.txt").c_str(), &index));
    ASSERT_TRUE(kd_test_write_file(folder + "/empty.txt", ""));
    EXPECT_EQ(1, file_cache_index__read((folder + "/empty.txt").c_str(), &index));
    EXPECT_EQ(1, index.next_index);
    EXPECT_TRUE(index.entries.empty());
}

}  // namespace
