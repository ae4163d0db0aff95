// Server files through the file cache: the cache id file, the cached copy
// that costs no request, the SHA-1 retries, a new address after a 404, and
// error pages that must never become the sheet.
#include "tests/support/sha1_text.h"
#include "tests/volume/files/sheet_files_fixture.h"

#include "core/util_sha.h"
#include "imaging/file_cache_disk.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Checks how one server file is fetched by its id through the cache, and how the small per-file
// text that remembers its address is read and stored. The ServerFiles cases start with file 70 on
// the running server as sheet 1 of volume 3, ask for it, then compare the bytes, the server's
// request list and the recorded message boxes. Those lists and the disk cache carry over from step
// to step within a test, so they are cleared wherever a step must be counted alone. The
// CacheIdFile cases need no server and work in directories of their own.
class ServerFiles : public SheetFiles {
protected:
    void SetUp() override
    {
        // Must come first: it makes the files/ folder written to below and starts the server that
        // receives the sheet.
        SheetFiles::SetUp();
        sheet_bytes = g4_tiff_file(folder + "files/sheet.tif", 120, 80, 200);
        put_server_file(1, 70, sheet_bytes, sha1_of(sheet_bytes));
    }

    // Fetches file 70 of sheet 1; its cached bytes, or "(none)".
    std::string fetch(wxWindow* parent, int* result = nullptr, std::string* extension = nullptr)
    {
        // Both buffers start as "junk" so that a call that leaves them untouched shows up: path
        // would not read as "(none)" and the extension would not be empty.
        char path[1024] = "junk";
        char ext[6] = "junk";
        // Of the three flags after the extension's size, the first is quiet. A null parent changes
        // whether a failed checksum is shown to the user.
        int got = volume_get__file_by_id(session.get(), 3, 1, 70, sha1_of(sheet_bytes).c_str(),
                                         path, sizeof path, ext, sizeof ext, 0, 1, 0, frame,
                                         parent);
        if (result)
            *result = got;
        if (extension)
            *extension = ext;
        // An empty path stands for failure; otherwise the copy is read back from disk, so the
        // tests compare real content and not just a path.
        return path[0] ? kd_test_read_file(path) : "(none)";
    }

    std::string cache_id()
    {
        char url[2048];
        return cache_id_check_cache(session->cache_path, 70, url, sizeof url) ? url : "(none)";
    }

    // What the server should deliver; fetch() passes its SHA-1 as the expected one.
    std::string sheet_bytes;
};

TEST_F(ServerFiles, FetchedOnceThenCachedWithoutAnyRequest)
{
    int result = 0;
    std::string extension;
    EXPECT_EQ(sheet_bytes, fetch(frame, &result, &extension));
    EXPECT_EQ(1, result);
    EXPECT_EQ("", extension);  // the served address has no extension
    // One script call asks for the address, then one GET brings the file.
    EXPECT_EQ((std::vector<std::string>{"file_url"}), verbs());
    EXPECT_EQ((std::vector<std::string>{"/files/70"}), file_gets());
    EXPECT_EQ(origin() + "/files/70", cache_id());

    // With the list emptied, the last check covers the second fetch alone, script calls included.
    kdserver_clear_requests(server);
    EXPECT_EQ(sheet_bytes, fetch(frame));
    EXPECT_TRUE(kdserver_requests(server).empty());
}

TEST_F(ServerFiles, WrongBytesAreFetchedAgainAndUsedAfterTheFourthTryWithOneWarning)
{
    // With one wrong reply the second GET is good: 2 gets, right bytes, no warning. With four, all
    // tries fail and the fourth's bytes are kept; the warning then appears only if there is a
    // parent window.
    struct {
        int wrong_replies;
        bool with_parent;
        size_t gets;
        bool correct;
        size_t warnings;
    } cases[] = {
        {1, true, 2, true, 0},
        {4, true, 4, false, 1},
        {4, false, 4, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wrong_replies);
        // A copy left from the case before would satisfy the fetch without a request, and the
        // fault would never be met.
        volume_cache__clear_disk(session.get());
        bridge_recorder_reset();
        kdserver_clear_requests(server);
        set_fault("/files/70", kdserver_fault_kind::wrong_sha1, c.wrong_replies);
        int result = 0;
        std::string got = fetch(c.with_parent ? frame : nullptr, &result);
        // Bytes that still mismatch after the last try count as a warning, not as a failed fetch.
        EXPECT_EQ(1, result);
        EXPECT_EQ(c.gets, file_gets().size());
        EXPECT_EQ(c.correct, got == sheet_bytes);
        // The wrong replies have the right length, so only the checksum can tell them apart.
        EXPECT_EQ(sheet_bytes.size(), got.size());
        ASSERT_EQ(c.warnings, bridge_recorder_message_boxes().size());
        if (c.warnings)
            EXPECT_EQ(0u, bridge_recorder_message_boxes()[0].message.find(
                              "Data double-check failed."));
    }
    // Looked at once after the loop, so an entry from any of the cases satisfies it.
    EXPECT_NE(std::string::npos, kd_test_read_file(log_path).find("SHA MISMATCH"));
}

TEST_F(ServerFiles, AStaleAddressIsReplacedAfterA404)
{
    std::string stale = origin() + "/files/old/70";
    ASSERT_TRUE(cache_id_store(session->cache_path, 70, stale.c_str()));
    EXPECT_EQ(sheet_bytes, fetch(frame));
    EXPECT_EQ((std::vector<std::string>{"/files/old/70", "/files/70"}), file_gets());
    // A single address request shows that the stored address was tried before the server was
    // asked.
    EXPECT_EQ((std::vector<std::string>{"file_url"}), verbs());
    EXPECT_EQ(origin() + "/files/70", cache_id());
}

TEST_F(ServerFiles, A404OfAFreshAddressOrOfTheSameAddressEndsAtOnce)
{
    // Only the file goes; the sheet's record stays, so the server still gives out an address,
    // which now leads to a 404.
    kdserver_remove_static(server, "/files/70");
    int result = 1;
    EXPECT_EQ("(none)", fetch(frame, &result));  // address fresh from the server
    EXPECT_EQ(0, result);
    EXPECT_EQ(1u, file_gets().size());

    kdserver_clear_requests(server);
    EXPECT_EQ("(none)", fetch(frame, &result));  // from the cache id file: asked again
    EXPECT_EQ(0, result);
    EXPECT_EQ(1u, file_gets().size());
    // The stored address fails, the server is asked once and names the same address, so a second
    // GET would be pointless and is not made.
    EXPECT_EQ((std::vector<std::string>{"file_url"}), verbs());
}

TEST_F(ServerFiles, ErrorPagesAreNeverCachedAsTheSheet)
{
    struct {
        kdserver_fault_kind kind;
        int status;
    } cases[] = {
        {kdserver_fault_kind::server_error, 0},
        {kdserver_fault_kind::html_page, 403},
        {kdserver_fault_kind::html_page, 0},  // a proxy's page with status 200 fails the SHA-1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        volume_cache__clear_disk(session.get());
        kdserver_clear_requests(server);
        // The fault covers one reply: the first GET gets the error page and the second the real
        // sheet, hence two gets.
        set_fault("/files/70", c.kind, 1, c.status);
        EXPECT_EQ(sheet_bytes, fetch(frame));
        EXPECT_EQ(2u, file_gets().size());
    }
}

TEST_F(ServerFiles, NoAddressAndNothingQueuedIsReportedUnlessQuiet)
{
    char path[1024];
    for (int quiet : {0, 1}) {
        bridge_recorder_reset();
        // No sheet 9 or file 99 was put on the server. The extension buffer may be left out as
        // null with size 0.
        EXPECT_EQ(0, volume_get__file_by_id(session.get(), 3, 9, 99, "", path, sizeof path,
                                            nullptr, 0, quiet, 0, 0, frame, frame));
        EXPECT_STREQ("", path);
        ASSERT_EQ(quiet ? 0u : 1u, bridge_recorder_message_boxes().size());
        if (!quiet) {
            EXPECT_EQ("Error: That sheet isn't uploaded.", bridge_recorder_message_boxes()[0].message);
            EXPECT_EQ("Kendavor Load Image", bridge_recorder_message_boxes()[0].caption);
        }
    }
}

TEST_F(ServerFiles, TheAddressIsHandedOutOnlyWhileTheFileIsNotCached)
{
    char url[2048];
    EXPECT_EQ(1, volume_get__file_url_by_id(session.get(), 3, 1, 70, url, sizeof url, frame));
    EXPECT_EQ(origin() + "/files/70", std::string(url));
    // Called only to fill the cache; its result does not matter here.
    fetch(frame);
    EXPECT_EQ(0, volume_get__file_url_by_id(session.get(), 3, 1, 70, url, sizeof url, frame));
    // The buffer still held the first call's address, so the refusal has to clear it.
    EXPECT_STREQ("", url);
}

TEST(CacheIdFile, PresentOnlyWhenItFitsTheBufferAndIsNotEmpty)
{
    std::string folder = kd_test_make_dir("cache_id") + "/";
    const int size = 64;
    // With a 64-byte buffer, 63 characters are kept whole; 64 are accepted but the last gives way
    // to the terminator, leaving 63; 65 and 0 are refused and leave an empty string.
    struct {
        int length;
        bool present;
        int kept;
    } cases[] = {{size - 1, true, size - 1}, {size, true, size - 1}, {size + 1, false, 0},
                 {0, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::string url(c.length, 'a');
        kd_test_write_file(folder + "kendavor_file_id_5.data", url);
        char buffer[size];
        // Filled without a terminator, so strlen below is right only if the call wrote one.
        memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(c.present, cache_id_check_cache(folder.c_str(), 5, buffer, size));
        EXPECT_EQ((size_t)c.kept, strlen(buffer));
    }
    // File 6 does not exist yet; the lookup must still empty the buffer.
    char buffer[size] = "x";
    EXPECT_FALSE(cache_id_check_cache(folder.c_str(), 6, buffer, size));
    EXPECT_STREQ("", buffer);
    ASSERT_TRUE(cache_id_store(folder.c_str(), 6, "https://host/f/6"));
    EXPECT_EQ("https://host/f/6", kd_test_read_file(folder + "kendavor_file_id_6.data"));
}

// Storing an address over an id file leaves exactly that address, whatever
// the file held: the same address (only touched, so that the cache's
// clean-up sees it as fresh), a longer or shorter one, or one that goes on
// past it by a byte or two.
TEST(CacheIdFile, StoringLeavesExactlyTheAddressAndFreshensTheFile)
{
    std::string folder = kd_test_make_dir("cache_id_store") + "/";
    const std::string path = folder + "kendavor_file_id_7.data";
    const std::string url = "https://host/f/7";
    // The address has 16 characters. Over the 18 of url + "xy", a write that did not shorten the
    // file would leave "xy" at its end.
    for (const std::string& held : {url, url + "x", url + "xy", url + "/long/address/beyond",
                                    std::string("https://host/"), std::string()}) {
        SCOPED_TRACE(held);
        kd_test_write_file(path, held);
        // Set after the write, which stamps the current time. A time far in the past makes a
        // refresh visible even in whole seconds.
        struct timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), old_times, 0));
        ASSERT_TRUE(cache_id_store(folder.c_str(), 7, url.c_str()));
        EXPECT_EQ(url, kd_test_read_file(path));
        struct stat info;
        ASSERT_EQ(0, stat(path.c_str(), &info));
        EXPECT_GT((long long)info.st_mtime, 1000000000LL);
    }
}

// Inside a batch of cache work the id file is written another way (not
// flushed to disk on its own) and still comes out as outside one: the
// address alone, a new file with the mode any new file gets, an existing
// one keeping its mode, and no temporary file left beside it.
TEST(CacheIdFile, ABatchWritesTheSameFileAsWithout)
{
    for (bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "in a batch" : "alone");
        std::string folder = kd_test_make_dir("cache_id_batch") + "/";
        kd_test_write_file(folder + "kendavor_file_id_8.data", "https://host/old/8");
        // 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement
        // that lost the old mode would show.
        ASSERT_EQ(0, chmod((folder + "kendavor_file_id_8.data").c_str(), 0640));
        if (batch)
            volume_cache__begin_batch(folder.c_str());
        // File 7 is new and file 8 exists, so each pass covers both creating and replacing.
        ASSERT_TRUE(cache_id_store(folder.c_str(), 7, "https://host/f/7"));
        ASSERT_TRUE(cache_id_store(folder.c_str(), 8, "https://host/f/8"));
        if (batch)
            EXPECT_EQ(1, volume_cache__end_batch(folder.c_str()));
        EXPECT_EQ("https://host/f/7", kd_test_read_file(folder + "kendavor_file_id_7.data"));
        EXPECT_EQ("https://host/f/8", kd_test_read_file(folder + "kendavor_file_id_8.data"));
        struct stat made, kept;
        ASSERT_EQ(0, stat((folder + "kendavor_file_id_7.data").c_str(), &made));
        ASSERT_EQ(0, stat((folder + "kendavor_file_id_8.data").c_str(), &kept));
        // umask can be read only by setting it, so the second call puts the old value back. With
        // 022 the new file is expected to have 0666 & ~022 = 0644.
        mode_t mask = umask(022);
        umask(mask);
        EXPECT_EQ(0666 & ~mask, made.st_mode & 07777);
        EXPECT_EQ(0640u, kept.st_mode & 07777);
        // ls -A also lists dot files, so a hidden temporary file would appear. tr turns each
        // newline into a blank, which explains the one at the end.
        EXPECT_EQ("kendavor_file_id_7.data kendavor_file_id_8.data ",
                  kd_test_run("ls -A '" + folder + "' | sort | tr '\\n' ' '"));
    }
}

} // namespace
