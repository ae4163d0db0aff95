// The upload queue file and its data copies, read back by an independent
// reader: numbering, states, removal, damaged files, refusals, the
// summary, the pending copy and the move into the cache.
#include "ui/session/upload_queue.h"
#include "volume/upload_queue_calls.h"

#include "tests/ui/session/session_fixture.h"

#include "core/util_file.h"

#include <wx/filename.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// Counts the pauses the queue code asks for, so a test can check how often it retried.
int sleeps = 0;
// Returns at once and ignores the length, so the retries cost the tests no time.
void count_sleep(int)
{
    sleeps++;
}

struct UploadQueue : testing::Test {
    session_folders f;
    void SetUp() override
    {
        sleeps = 0;
        upload__set_sleep(count_sleep);
        f.session->server_origin[0] = 0;
        util_strncpy(f.session->server_origin, "https://one.test", sizeof f.session->server_origin);
        f.session->user_name = strdup("ann");
    }
    void TearDown() override { upload__set_sleep(nullptr); }

    // Writes a source file named after the file id and queues it for volume 7 and sheet 8. A
    // second add with the same id overwrites the source, which is harmless with copy 1 because the
    // earlier entry has its own copy by then. With copy 0 the source is moved away.
    bool add(const std::string& bytes, int file_id, int copy = 1)
    {
        std::string source = f.file("source_" + std::to_string(file_id), bytes);
        return upload__add_file(f.session.get(), copy, source.c_str(), file_id, 7, 8,
                                (int)bytes.size());
    }
    // Parses the file anew on each call, so a map taken before a change does not show it. Keys
    // look like "entry/4/size", "/highest" and, for a file that does not parse, "!error".
    std::map<std::string, std::string> queue() { return read_queue_independently(f.queue); }
};

} // namespace

// Three adds take the numbers 1 to 3. Number 2 is removed, and the fourth add must become 4
// instead of filling the gap, since the data copies are named by number.
TEST_F(UploadQueue, AddsNumberedEntriesWithTheirCopiesAndNeverReusesANumber)
{
    ASSERT_TRUE(add("first", 31));
    ASSERT_TRUE(add("second", 32, 0));
    ASSERT_TRUE(add("third", 33));
    upload__remove_entry(f.queue.c_str(), 2);
    ASSERT_TRUE(add("fourth", 34));

    auto q = queue();
    ASSERT_EQ(0u, q.count("!error")) << q["!error"];
    EXPECT_EQ("4", q["/highest"]);
    // Uses count because the map's [] would insert an empty value for a missing key.
    EXPECT_EQ(0u, q.count("entry/2/file_id"));
    EXPECT_EQ("34", q["entry/4/file_id"]);
    EXPECT_EQ("6", q["entry/4/size"]);
    EXPECT_EQ("7", q["entry/4/volume_id"]);
    EXPECT_EQ("8", q["entry/4/sheet_id"]);
    EXPECT_EQ("https://one.test", q["entry/4/server"]);
    EXPECT_EQ("ann", q["entry/4/account"]);
    // A new entry carries no state line; a missing one reads as "waiting".
    EXPECT_EQ(0u, q.count("entry/4/last_checked_status"));
    EXPECT_EQ("first", kd_test_read_file(upload__data_path(f.queue.c_str(), 1)));
    EXPECT_EQ(-1, util_file_size(upload__data_path(f.queue.c_str(), 2).c_str()));
    EXPECT_EQ("fourth", kd_test_read_file(upload__data_path(f.queue.c_str(), 4)));
    // Copy kept the source; move took it.
    EXPECT_EQ(5, util_file_size((f.work + "source_31").c_str()));
    EXPECT_EQ(-1, util_file_size((f.work + "source_32").c_str()));
}

// A look-up matches the state exactly, capitals included, and the owner by both server and user
// name. A null owner matches any account, and -1 means no match.
TEST_F(UploadQueue, StatesAndLookUpsByStateAndAccount)
{
    ASSERT_TRUE(add("a", 41));
    ASSERT_TRUE(add("b", 42));
    upload__set_entry_status(f.queue.c_str(), "loading", 1);
    upload__set_entry_status(f.queue.c_str(), "loading", 9);   // no entry 9: a bare group

    // The names point at string literals, so these contexts must not go to code that frees or
    // changes them.
    request_context me = {}, other = {};
    util_strncpy(me.server_origin, "https://one.test", sizeof me.server_origin);
    me.user_name = (char*)"ann";
    util_strncpy(other.server_origin, "https://two.test", sizeof other.server_origin);
    // The same user name on another server is another account, so this context must find nothing.
    other.user_name = (char*)"ann";

    struct {
        const char* state;
        const request_context* owner;
        int n;
        int file_id;
    } cases[] = {
        {"waiting", &me, 2, 42},  {"loading", &me, 1, 41},  {"Waiting", &me, -1, 0},
        {"waiting", &other, -1, 0}, {"loading", nullptr, 1, 41},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        int file_id = 0;
        std::string path;
        EXPECT_EQ(c.n, upload__find_entry_by_state(f.queue.c_str(), c.state, c.owner, &file_id,
                                                   &path));
        if (c.n > 0) {
            EXPECT_EQ(c.file_id, file_id);
            EXPECT_EQ(upload__data_path(f.queue.c_str(), c.n), path);
        }
    }
    auto q = queue();
    // Setting a state on the absent entry 9 raised the highest number from 2 to 9, which is why
    // the next add becomes 10.
    EXPECT_EQ("9", q["/highest"]);
    EXPECT_EQ("loading", q["entry/9/last_checked_status"]);
    EXPECT_EQ(0u, q.count("entry/9/file_id"));
    // The next entry comes after the raised number.
    ASSERT_TRUE(add("c", 43));
    EXPECT_EQ("43", queue()["entry/10/file_id"]);
}

TEST_F(UploadQueue, SummaryCountsEntriesWhateverTheirState)
{
    std::string text = "x";
    // An empty queue clears the text and returns 0, and asking must not create the queue file.
    EXPECT_EQ(0, upload__queue_summary(f.queue.c_str(), &text));
    EXPECT_EQ("", text);
    EXPECT_EQ(-1, util_file_size(upload__queue_file(f.queue.c_str()).c_str()));

    // The summary adds up the sizes given here, not the one-byte files: 1250000 + 250000 = 1500000
    // bytes, shown as 1.5 MB with a million bytes to the MB.
    ASSERT_TRUE(upload__add_file(f.session.get(), 1, f.file("big", "x").c_str(), 1, 0, 0,
                                 1250000));
    ASSERT_TRUE(upload__add_file(f.session.get(), 1, f.file("small", "y").c_str(), 2, 0, 0,
                                 250000));
    upload__set_entry_status(f.queue.c_str(), "loading", 2);
    EXPECT_EQ(2, upload__queue_summary(f.queue.c_str(), &text));
    EXPECT_EQ("Upload: 2 files, 1.5 MB", text);

    // Nothing left: the file goes, and numbering starts again at 1.
    upload__remove_entry(f.queue.c_str(), 1);
    upload__remove_entry(f.queue.c_str(), 2);
    EXPECT_TRUE(upload__delete_if_empty(f.queue.c_str()));
    EXPECT_EQ(-1, util_file_size(upload__queue_file(f.queue.c_str()).c_str()));
    ASSERT_TRUE(add("again", 3));
    EXPECT_EQ("3", queue()["entry/1/file_id"]);
}

// Only groups 2 and 6 are usable. Group 1 has a negative size, x is no number, and 3 and 9 have no
// file id. The reader skips the bad groups without failing as a whole.
TEST_F(UploadQueue, DamagedFileKeepsItsGoodEntriesAndNumbersOnFromThem)
{
    kd_test_write_file(upload__queue_file(f.queue.c_str()),
                       "highest=2147483647\n"
                       "[entry/1]\nfile_id=11\nsize=-5\n"
                       "[entry/2]\nfile_id=12\nsize=100\n"
                       "[entry/x]\nfile_id=13\nsize=100\n"
                       "[entry/3]\nsize=100\n"
                       "[entry/6]\nfile_id=16\nsize=200\n"
                       "[entry/9]\nsize=1\nlast_checked_status=done\n");
    std::vector<upload_queue_entry> entries;
    // Starts at -1 so that the 0 expected below must come from the reader.
    int32_t highest = -1;
    ASSERT_TRUE(upload__read_entries(f.queue.c_str(), &entries, &highest));
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(2, entries[0].n);
    EXPECT_EQ(6, entries[1].n);
    // The stored 2147483647 is the largest 32-bit value and leaves no room for a next number, so
    // it is dropped and read as 0.
    EXPECT_EQ(0, highest);
    std::string text;
    EXPECT_EQ(2, upload__queue_summary(f.queue.c_str(), &text));

    // A new entry never lands in a damaged group: it would take over that
    // group's leftover state.
    ASSERT_TRUE(add("new", 17));
    auto q = queue();
    // The new number is 10, one above the highest group present, though group 9 is damaged.
    // Counting on from the last good entry, 6, would give 7 and in time run into group 9 and its
    // "done" state.
    EXPECT_EQ("17", q["entry/10/file_id"]);
    EXPECT_EQ(0u, q.count("entry/10/last_checked_status"));
    EXPECT_EQ("10", q["/highest"]);
}

// The change keeps the file's size, so code that kept the entries in memory and compared only
// sizes would miss it.
TEST_F(UploadQueue, AQueueFileChangedBetweenOperationsIsReadAfresh)
{
    ASSERT_TRUE(add("first", 31));
    ASSERT_TRUE(add("second", 32));
    std::string path = upload__queue_file(f.queue.c_str());
    std::string before = kd_test_read_file(path);
    // Another writer changes one digit in place: same size, same file.
    size_t at = before.find("file_id=32");
    ASSERT_NE(std::string::npos, at);
    std::string after = before;
    // The text "file_id=" is eight characters long, so offset 9 is the second digit and 32 becomes
    // 39.
    after[at + 9] = '9';
    {
        // This mode writes over the existing bytes without emptying the file first. It is closed
        // before the read below so that the buffered bytes reach the file.
        FILE* file = fopen(path.c_str(), "r+b");
        ASSERT_NE(nullptr, file);
        ASSERT_EQ(after.size(), fwrite(after.data(), 1, after.size(), file));
        fclose(file);
    }
    std::vector<upload_queue_entry> entries;
    ASSERT_TRUE(upload__read_entries(f.queue.c_str(), &entries, nullptr));
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(39, entries[1].file_id);
    // And a deleted queue starts again from nothing.
    ASSERT_EQ(1, util_unlink(path.c_str()));
    // The list still holds two entries here. A missing file counts as a successful read and must
    // empty it.
    ASSERT_TRUE(upload__read_entries(f.queue.c_str(), &entries, nullptr));
    EXPECT_TRUE(entries.empty());
}

// Most of these adds ask for a move, where a refusal that came too late would already have cost
// the user the source file.
TEST_F(UploadQueue, RefusedAddsQueueNothingAndKeepTheSource)
{
    // Missing and empty sources.
    EXPECT_FALSE(upload__add_file(f.session.get(), 1, (f.work + "missing").c_str(), 1, 0, 0, 1));
    EXPECT_FALSE(upload__add_file(f.session.get(), 0, f.file("empty", "").c_str(), 1, 0, 0, 0));
    // 2 GiB and more (a sparse file).
    std::string huge = f.work + "huge";
    int fd = open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Sets the length without writing data. 2147483648 is one more than a signed 32-bit size can
    // hold.
    ASSERT_EQ(0, ftruncate(fd, 2147483648LL));
    close(fd);
    EXPECT_FALSE(upload__add_file(f.session.get(), 0, huge.c_str(), 1, 0, 0, 1));
    EXPECT_EQ(2147483648LL, util_file_size(huge.c_str()));
    // A stale copy that cannot be deleted: a few bounded attempts, then no.
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(upload__data_path(f.queue.c_str(), 1))));
    std::string source = f.file("kept", "bytes");
    EXPECT_FALSE(upload__add_file(f.session.get(), 0, source.c_str(), 1, 0, 0, 5));
    // SetUp set the counter to 0, so these are all the pauses of this test's adds.
    EXPECT_EQ(4, sleeps);
    EXPECT_EQ("bytes", kd_test_read_file(source));
    // None of the refusals may leave even an empty queue file behind.
    EXPECT_EQ(-1, util_file_size(upload__queue_file(f.queue.c_str()).c_str()));
}

// Both entries are for file 51, and the one with the lower number answers. The caller gets a
// separate copy, so the queue can drop its own while the caller still reads.
TEST_F(UploadQueue, PendingCopyIsAWholeCopyOfTheOldestEntry)
{
    ASSERT_TRUE(add("older", 51));
    ASSERT_TRUE(add("newer", 51));
    char path[1024] = "";
    ASSERT_TRUE(upload__find_pending_path(f.session.get(), 51, path, sizeof path));
    EXPECT_EQ("older", kd_test_read_file(path));
    EXPECT_NE(upload__data_path(f.queue.c_str(), 1), path);
    // Released by its caller, the copy goes with the reduced copies a
    // sheet load wrote beside it; a path it never handed out stays.
    const std::string half = std::string(path) + ".50";
    kd_test_write_file(half, "half");
    // This is the queue's own copy, not a path the look-up returned, so releasing it must do
    // nothing.
    upload__release_pending_path(upload__data_path(f.queue.c_str(), 1).c_str());
    EXPECT_EQ("older", kd_test_read_file(upload__data_path(f.queue.c_str(), 1)));
    upload__release_pending_path(path);
    EXPECT_EQ(-1, util_file_size(path));
    EXPECT_EQ(-1, util_file_size(half.c_str()));

    // The oldest entry's copy is gone: no answer from the newer one.
    util_unlink(upload__data_path(f.queue.c_str(), 1).c_str());
    // Cleared because it still holds the released path; the refused look-up must leave it empty.
    path[0] = 0;
    EXPECT_FALSE(upload__find_pending_path(f.session.get(), 51, path, sizeof path));
    EXPECT_STREQ("", path);
    EXPECT_FALSE(upload__find_pending_path(f.session.get(), 99, path, sizeof path));
}

// Removal works out the file names from the queue folder and the entry number, and ignores the
// path stored in the file. The reduced copies ending in .50 and .25 go along with the data copy.
TEST_F(UploadQueue, RemovalDeletesOnlyTheDerivedCopiesWhateverThePathSays)
{
    ASSERT_TRUE(add("data", 61));
    std::string copy = upload__data_path(f.queue.c_str(), 1);
    kd_test_write_file(copy + ".50", "half");
    kd_test_write_file(copy + ".25", "quarter");
    // A damaged path must not point a deletion at another file.
    std::string precious = f.file("precious", "keep me");
    std::string text = kd_test_read_file(upload__queue_file(f.queue.c_str()));
    size_t at = text.find("path=");
    ASSERT_NE(std::string::npos, at);
    size_t end = text.find('\n', at);
    // Only the value up to the line's end is replaced, so the rest of the entry stays valid and
    // the removal still finds it.
    text.replace(at, end - at, "path=" + precious);
    kd_test_write_file(upload__queue_file(f.queue.c_str()), text);

    upload__remove_entry(f.queue.c_str(), 1);
    EXPECT_EQ(-1, util_file_size(copy.c_str()));
    EXPECT_EQ(-1, util_file_size((copy + ".50").c_str()));
    EXPECT_EQ(-1, util_file_size((copy + ".25").c_str()));
    EXPECT_EQ("keep me", kd_test_read_file(precious));
}
