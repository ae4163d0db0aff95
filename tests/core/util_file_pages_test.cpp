// A file read into pages of its own: the same bytes util_read_file gives,
// the same refusals, and pages handed back behind a reader leave the text
// ahead of it intact.
#include "core/util_file.h"
#include "core/util_file_pages.h"

#include <gtest/gtest.h>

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
    ASSERT_TRUE(util_paged_text_read(path.c_str(), &pages));
    ASSERT_EQ((int)content.size(), pages.length);
    EXPECT_EQ(content, std::string(pages.text, (size_t)pages.length));
    EXPECT_EQ(0, pages.text[pages.length]);

    // Handing back everything before 5 MiB keeps every byte from there on.
    util_paged_text_release(&pages, 5 << 20);
    EXPECT_EQ(4u << 20, pages.released);
    EXPECT_EQ(content.substr(4u << 20), std::string(pages.text + (4 << 20), content.size() - (4u << 20)));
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
