#include "core/util_path.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

TEST(Paths, Extensions)
{
    struct {
        const char* path;
        const char* extension; // null: none
        const char* cut;       // the path after util_cut_extension
    } cases[] = {
        {"sheet.jpeg", "jpeg", "sheet"},
        {"sheet.tif", "tif", "sheet"},
        {"readme", nullptr, "readme"},
        {"archive.backup", nullptr, "archive.backup"},
        {"a.gz", nullptr, "a.gz"},          // two letters are no extension
        {".pdf", "pdf", ""},                // four characters starting with the point
        {".tiff", "tiff", ""},
        {"pdf", nullptr, "pdf"},
        {"", nullptr, ""},
        {"/home/u/plan.v2/readme", nullptr, "/home/u/plan.v2/readme"},
        {"C:\\jobs\\plan.PDF", "PDF", "C:\\jobs\\plan"},
        // a point in a folder name near the end is no extension
        {"/jobs/v1.2/ab", nullptr, "/jobs/v1.2/ab"},
        {"/jobs/v.1/ab", nullptr, "/jobs/v.1/ab"},
        {"C:\\v1.2\\ab", nullptr, "C:\\v1.2\\ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        char path[64];
        strcpy(path, c.path);
        const char* extension = util_extension(path);
        if (c.extension)
            EXPECT_STREQ(c.extension, extension);
        else
            EXPECT_EQ(nullptr, extension);
        // The cut edits path, so the extension is checked first. It removes the point as well, and
        // returns 1 only if there was an extension to remove.
        EXPECT_EQ(c.extension ? 1 : 0, util_cut_extension(path));
        EXPECT_STREQ(c.cut, path);
    }
    EXPECT_EQ(nullptr, util_extension((const char*)nullptr));
    EXPECT_EQ(0, util_cut_extension(nullptr));
}

TEST(Paths, SetExtension)
{
    // A result of 0 covers two cases: the extension was already there, in capitals or small
    // letters, or the new path did not fit. "plan.pdf" needs nine bytes with its terminator, so
    // size 8 leaves "plan.pd".
    struct {
        const char* path;
        int size;
        const char* extension;
        int result;
        const char* expected;
    } cases[] = {
        {"plan.tif", 64, ".pdf", 1, "plan.pdf"},
        {"sheet", 64, ".pdf", 1, "sheet.pdf"},
        {"PLAN.PDF", 64, ".pdf", 0, "PLAN.PDF"},
        {"archive.backup", 64, ".pdf", 1, "archive.backup.pdf"},
        {"project.zad", 64, ".lock", 1, "project.lock"},
        {"project.lock", 64, ".backup", 1, "project.backup"},
        {"plan.tif", 8, ".pdf", 0, "plan.pd"},  // cut at the buffer size
        {"plan.tif", 9, ".pdf", 1, "plan.pdf"}, // just fits
        {"/jobs/v1.2/ab", 64, ".pdf", 1, "/jobs/v1.2/ab.pdf"}, // the folder stays whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.extension);
        // The buffer is larger than the sizes 8 and 9 in the table, so the path can be copied in
        // whole and only the size passed on limits the edit.
        char path[64];
        strcpy(path, c.path);
        EXPECT_EQ(c.result, util_set_extension(path, c.size, c.extension));
        EXPECT_STREQ(c.expected, path);
    }
}

TEST(Paths, NamesAndFolders)
{
    struct {
        const char* path;
        const char* name;
        const char* folder;
    } cases[] = {
        {"/home/u/plans/a1.pdf", "a1.pdf", "/home/u/plans/"},
        {"C:\\jobs\\a1.pdf", "a1.pdf", "C:\\jobs\\"},
        {"C:\\jobs/sub\\a1.pdf", "a1.pdf", "C:\\jobs/sub\\"}, // the later separator wins
        {"C:/jobs\\sub/a1.pdf", "a1.pdf", "C:/jobs\\sub/"},
        {"a1.pdf", "a1.pdf", ""},
        {"/home/u/", "", "/home/u/"},
        {"", "", ""},
    };
    // Name and folder together give the path back, the separator staying with the folder;
    // "/home/u/" therefore has an empty name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(c.name, util_file_name(c.path));
        EXPECT_STREQ(c.name, util_base_name(c.path));
        char path[64];
        strcpy(path, c.path);
        // On char pointers EXPECT_EQ compares addresses, so this asks for the same buffer back;
        // the text is checked after it.
        EXPECT_EQ(path, util_cut_to_folder(path));
        EXPECT_STREQ(c.folder, path);
    }
    EXPECT_EQ(nullptr, util_file_name(nullptr));
}

TEST(Paths, AddSeparator)
{
    struct {
        const char* path;
        int size;
        const char* expected;
    } cases[] = {
        {"/home/u", 64, "/home/u/"},
        {"/home/u/", 64, "/home/u/"},
        {"C:\\jobs\\", 64, "C:\\jobs\\"},
        {"", 64, "/"},
        {"abc", 4, "abc"}, // size - 1 characters: the separator does not fit
        {"abc", 5, "abc/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        char path[64];
        strcpy(path, c.path);
        util_add_separator(path, c.size);
        EXPECT_STREQ(c.expected, path);
    }
    char path[8] = "abc";
    // With size 0 nothing may be written, and the call with a null path only has to return.
    util_add_separator(path, 0);
    EXPECT_STREQ("abc", path);
    util_add_separator(nullptr, 8);
}
