// A file read into pages of its own: the same bytes util_read_file gives,
// the same refusals, pages handed back behind a reader leave the text
// ahead of it intact, and a file read on in steps stops only at whole
// lines.
#include "core/util_file.h"
#include "core/util_file_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

struct temp_folder {
    std::string path;
    temp_folder()
    {
        char name[] = "/tmp/kd_pages_XXXXXX";
        path = mkdtemp(name) ? name : "";
    }
    ~temp_folder() { (void)system(("rm -rf '" + path + "'").c_str()); }
};

// Reads the file at `path` whole into *pages and expects exactly
// `content`, with a zero byte after it; false when it could not be read or
// its length differs.
bool reads_whole(const std::string& path, const std::string& content, util_paged_text* pages)
{
    if (!util_paged_text_read(path.c_str(), pages)) {
        ADD_FAILURE() << "not read: " << path;
        return false;
    }
    if ((int)content.size() != pages->length) {
        ADD_FAILURE() << "length " << pages->length << ", not " << content.size();
        util_paged_text_free(pages);
        return false;
    }
    // Compared whole, not printed: a diff of megabytes would not fit in memory.
    EXPECT_TRUE(content == std::string(pages->text, (size_t)pages->length));
    EXPECT_EQ(0, pages->text[pages->length]);
    return true;
}

} // namespace

TEST(PagedText, ReadsWhatTheWholeFileReaderReads)
{
    temp_folder folder;
    // Over three huge pages, so that whole ones can be handed back.
    std::string content;
    for (int i = 0; content.size() < (7u << 20); i++)
        content += "line " + std::to_string(i) + "\n";
    const std::string path = folder.path + "/big.txt";
    ASSERT_EQ((int)content.size(), util_write_file(path.c_str(), (int)content.size(), content.data()));

    util_paged_text pages;
    ASSERT_TRUE(reads_whole(path, content, &pages));

    // Handing back everything before 5 MiB keeps every byte from there on.
    util_paged_text_release(&pages, 5 << 20);
    EXPECT_EQ(4u << 20, pages.released);
    EXPECT_TRUE(content.substr(4u << 20) ==
                std::string(pages.text + (4 << 20), content.size() - (4u << 20)));
    util_paged_text_release(&pages, 1 << 20); // behind what was handed back: nothing
    EXPECT_EQ(4u << 20, pages.released);
    util_paged_text_free(&pages);
    EXPECT_EQ(nullptr, pages.text);

    // The same refusals as the whole-file reader: missing, empty, a folder.
    const std::string empty = folder.path + "/empty.txt";
    FILE* f = fopen(empty.c_str(), "w");
    ASSERT_NE(nullptr, f);
    fclose(f);
    for (const std::string& refused : {folder.path + "/missing.txt", empty, folder.path}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(util_paged_text_read(refused.c_str(), &pages));
        EXPECT_EQ(nullptr, pages.text);
        EXPECT_EQ(0, pages.length);
    }
    EXPECT_FALSE(util_paged_text_read(nullptr, &pages));
}

TEST(PagedText, ReadsOnInStepsToWholeLinesAndReusesPassedPages)
{
    temp_folder folder;
    const int page = (int)sysconf(_SC_PAGESIZE);
    // Every kind of line end, empty lines, and lines longer than a step.
    std::string content;
    const char* ends[] = {"\n", "\r\n", "\r", "\n\r", "\n\n", "\r\r\n"};
    for (int i = 0; content.size() < 60u * page; i++) {
        content += "entry " + std::to_string(i);
        if (i % 97 == 0)
            content += std::string((size_t)(i % 3 + 1) * page + 17, 'x');
        content += ends[i % 6];
    }
    const std::string path = folder.path + "/steps.txt";
    ASSERT_EQ((int)content.size(), util_write_file(path.c_str(), (int)content.size(), content.data()));
    auto line_end = [](char c) { return c == '\n' || c == '\r'; };

    // A reader that moves on by a few hundred bytes, hands back what it
    // passed and asks for whole lines ahead; and one that moves on and asks
    // ahead by several steps, which are read at once.
    struct reader {
        int step_pages;
        int move;
        int ahead;
    } readers[] = {{1, 300, 1000}, {3, 300, 1000}, {1, 5 * page, 9 * page}, {3, 7 * page, 20 * page}};
    for (const reader& rd : readers) {
        SCOPED_TRACE(testing::Message() << rd.step_pages << " pages a step, " << rd.move << " on, "
                                        << rd.ahead << " ahead");
        util_paged_text pages;
        ASSERT_TRUE(util_paged_text_open(path.c_str(), &pages, (size_t)rd.step_pages * page));
        EXPECT_EQ((int)content.size(), pages.length);
        EXPECT_LT(pages.loaded, pages.length);
        int end = 0;
        for (int at = 0; end < pages.length; at += rd.move) {
            util_paged_text_release(&pages, at);
            end = util_paged_text_lines_past(&pages, at + rd.ahead);
            ASSERT_GT(end, 0);
            if (end < pages.length) {
                ASSERT_GT(end, at + rd.ahead);
                ASSERT_LE(end, pages.loaded);
                ASSERT_TRUE(line_end(content[end - 1]) && !line_end(content[end])) << end;
            }
            const size_t from = pages.released;
            ASSERT_EQ(0, content.compare(from, (size_t)end - from, pages.text + from, (size_t)end - from))
                << "at " << at;
        }
        EXPECT_EQ(pages.length, pages.loaded);
        EXPECT_EQ(0, pages.text[pages.length]);
        EXPECT_GT(pages.reused, 0u); // passed pages served the text ahead
        EXPECT_FALSE(pages.failed);
        EXPECT_EQ(-1, pages.fd);
        util_paged_text_free(&pages);
    }

    // A file that shrinks while it is read fails where its bytes run out.
    util_paged_text pages;
    ASSERT_TRUE(util_paged_text_open(path.c_str(), &pages, (size_t)page));
    ASSERT_EQ(0, truncate(path.c_str(), 10 * page));
    EXPECT_EQ(-1, util_paged_text_lines_past(&pages, 20 * page));
    EXPECT_TRUE(pages.failed);
    EXPECT_EQ(-1, util_paged_text_lines_past(&pages, 0));
    util_paged_text_free(&pages);
}

TEST(PagedText, TextsReadOneAfterAnotherEachHoldTheirOwnBytes)
{
    // Pages kept from one text serve the first steps of the next: each must
    // hold its own file's bytes, a short one (less than a step) too, with
    // its zero byte right after them.
    temp_folder folder;
    auto make = [&](const std::string& name, size_t size, char mark) {
        std::string content;
        for (int i = 0; content.size() < size; i++)
            content += std::string(1, mark) + " line " + std::to_string(i) + "\n";
        const std::string path = folder.path + "/" + name;
        EXPECT_EQ((int)content.size(),
                  util_write_file(path.c_str(), (int)content.size(), content.data()));
        return std::make_pair(path, content);
    };
    const auto files = {make("a.txt", 13u << 20, 'a'), make("b.txt", 9u << 20, 'b'),
                        make("c.txt", 1u << 20, 'c'), make("d.txt", 5u << 20, 'd')};
    for (int round = 0; round < 2; round++)
        for (const auto& [path, content] : files) {
            SCOPED_TRACE(path);
            util_paged_text pages;
            ASSERT_TRUE(reads_whole(path, content, &pages));
            // A reader that passed part of it hands the pages before back
            // (or keeps them for the next text), the bytes after intact.
            util_paged_text_release(&pages, 5 << 20);
            const size_t kept = std::min(pages.released, content.size());
            EXPECT_TRUE(content.substr(kept) ==
                        std::string(pages.text + kept, content.size() - kept));
            util_paged_text_release(&pages, pages.length);
            util_paged_text_free(&pages);
        }
}
