// Document extensions, MIME types, folders, disk use and line reading.
#include "core/wx/util_wx_doc_names.h"
#include "core/wx/util_wx_folders.h"
#include "core/wx/util_wx_read_line.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(DocNames, StripAndSetExtension)
{
    // Extensions match in all capitals or all small letters, not mixed as in "Pdf". The two double
    // names show a fixed order: "a.pdf.jpg" loses both endings, while "a.jpg.pdf" loses just the
    // last.
    struct {
        const char* name;
        const char* stripped;
    } strips[] = {{"plan.PDF", "plan"}, {"plan.Pdf", "plan.Pdf"}, {"a.pdf.jpg", "a"},
                  {"a.jpg.pdf", "a.jpg"}, {"a.tiff", "a.tiff"}, {".kdi", ""}};
    for (const auto& c : strips) {
        SCOPED_TRACE(c.name);
        wxString name = c.name;
        util_wx_strip_doc_extension(name);
        EXPECT_EQ(c.stripped, name);
    }
    // An existing extension is replaced, a missing one is added, and the right one isn't doubled.
    struct {
        const char* name;
        const char* result;
    } sets[] = {{"plan.tif", "plan.png"}, {"plan", "plan.png"}, {"plan.png", "plan.png"}};
    for (const auto& c : sets) {
        SCOPED_TRACE(c.name);
        wxString name = c.name;
        util_wx_set_extension(name, ".png");
        EXPECT_EQ(c.result, name);
    }
}

TEST(DocNames, MimeTypes)
{
    wxString mime = "unchanged";
    EXPECT_EQ(1, util_wx_mime_type("TIFF", mime));
    EXPECT_EQ("image/tiff", mime);
    EXPECT_EQ(1, util_wx_mime_type("Kdi", mime));
    EXPECT_EQ("image/x-kdi", mime);
    // An unknown extension returns 0 and keeps the string from the call before, so callers must
    // look at the result and not at the text.
    EXPECT_EQ(0, util_wx_mime_type("gif", mime));
    EXPECT_EQ("image/x-kdi", mime);
}

TEST(Folders, EmptyFolderKeepsSubfoldersAndHiddenFiles)
{
    std::string dir = kd_test_make_dir("empty_me");
    kd_test_write_file(dir + "/a.txt", "a");
    kd_test_write_file(dir + "/b.pdf", "b");
    kd_test_write_file(dir + "/.hidden", "h");
    mkdir((dir + "/sub").c_str(), 0700);
    kd_test_write_file(dir + "/sub/c.txt", "c");
    // Success means that the visible files directly in the folder are gone; the hidden file and
    // the subfolder with its content remain.
    EXPECT_EQ(1, util_wx_empty_folder(dir.c_str()));
    EXPECT_NE(0, access((dir + "/a.txt").c_str(), F_OK));
    EXPECT_NE(0, access((dir + "/b.pdf").c_str(), F_OK));
    EXPECT_EQ(0, access((dir + "/.hidden").c_str(), F_OK));
    EXPECT_EQ(0, access((dir + "/sub/c.txt").c_str(), F_OK));
    EXPECT_EQ(0, util_wx_empty_folder(""));
    EXPECT_EQ(0, util_wx_empty_folder(nullptr));
    EXPECT_EQ(0, util_wx_empty_folder((dir + "/missing").c_str()));
}

TEST(Folders, SeparatorAndWorkingFolder)
{
    wxString path = "/a/b";
    util_wx_add_separator(path);
    EXPECT_EQ("/a/b/", path);
    util_wx_add_separator(path);
    EXPECT_EQ("/a/b/", path);
    // An empty path stays empty, since adding a separator would turn it into the root folder.
    wxString empty;
    util_wx_add_separator(empty);
    EXPECT_EQ("", empty);

    // The working folder belongs to the whole process, so it is saved here and set back at the end
    // for the tests that follow.
    char before[4096];
    ASSERT_NE(nullptr, getcwd(before, sizeof before));
    std::string dir = kd_test_make_dir("cwd");
    util_wx_set_cwd(wxString::FromUTF8((dir + "/missing").c_str()));
    char now[4096];
    EXPECT_STREQ(before, getcwd(now, sizeof now));
    util_wx_set_cwd(wxString::FromUTF8(dir.c_str()));
    EXPECT_EQ(dir, std::string(getcwd(now, sizeof now)));
    util_wx_set_cwd(wxString::FromUTF8(before));
}

TEST(Folders, DiskUseInWholeGigabytes)
{
    const long long gb = 1000000000LL;
    // The arguments are the total and the free bytes: (500 - 125) / 500 gives 75 percent.
    EXPECT_EQ(75, util_wx_disk_used_percent_of(500 * gb, 125 * gb));
    // The total rounds down to 0 whole gigabytes, which has to give 0 instead of a division by
    // zero.
    EXPECT_EQ(0, util_wx_disk_used_percent_of(900000000LL, 100));    // below 1 GB
    EXPECT_EQ(0, util_wx_disk_used_percent_of(0, 0));
    // The 999 extra bytes vanish in the rounding to gigabytes: (300 - 3) / 300 is 99 percent.
    EXPECT_EQ(99, util_wx_disk_used_percent_of(300 * gb, 3 * gb + 999));
    // The fill of a real disk isn't known in advance, so only its range is checked.
    int used = util_wx_disk_used_percent(kd_test_home().c_str());
    EXPECT_GE(used, 0);
    EXPECT_LE(used, 100);
    EXPECT_EQ(0, util_wx_disk_used_percent("/no/such/disk/anywhere"));
}

TEST(ReadLine, LinesWithoutEndsAndNonAsciiBytesDropped)
{
    std::string path = kd_test_make_dir("lines") + "/lines.txt";
    // The three lines cover a CR LF end, a two-byte letter that is dropped without a blank in its
    // place, and a last line with no end. A further read at the end of the file empties the string
    // instead of keeping "last".
    kd_test_write_file(path, "first\r\ncaf\xc3\xa9 au lait\nlast");
    wxFFile file(wxString::FromUTF8(path.c_str()), "rb");
    ASSERT_TRUE(file.IsOpened());
    wxString line = "old";
    EXPECT_EQ("first", util_wx_read_line(line, file));
    EXPECT_EQ("caf au lait", util_wx_read_line(line, file));
    EXPECT_EQ("last", util_wx_read_line(line, file));
    EXPECT_EQ("", util_wx_read_line(line, file));
}

} // namespace
