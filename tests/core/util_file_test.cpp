/*
 * Runs the file helpers against real files: sizes, folders, whole reads and writes, copies,
 * renames, times and the two-step replacement. Each test works in a folder it gets from
 * kd_test_make_dir and compares the results with stat, shell commands or a plain read. The common
 * thread is that a failed operation leaves the old target as it was and no temporary file beside
 * it. Most helpers answer 1 for success and 0 for failure, but sizes and times use -1 for failure,
 * and setting a time answers 0 when it worked.
 */
#include "core/util_file.h"
#include "core/util_file_replace.h"
#include "core/util_folder.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

TEST(Files, SizesAndFolders)
{
    std::string folder = kd_test_make_dir("files");
    std::string big = folder + "/big";
    // One byte short of a mebibyte: the size in megabytes is rounded down, so this gives 0, and
    // two mebibytes plus one byte give 2.
    ASSERT_TRUE(kd_test_write_file(big, std::string(1048575, 'x')));
    EXPECT_EQ(1048575, util_file_size(big.c_str()));
    EXPECT_EQ(0, util_file_size_mb(big.c_str()));
    ASSERT_TRUE(kd_test_write_file(big, std::string(2 * 1048576 + 1, 'x')));
    EXPECT_EQ(2, util_file_size_mb(big.c_str()));

    struct stat info;
    ASSERT_EQ(0, stat(folder.c_str(), &info));
    // A folder is no error for the size call: it gives whatever stat reports for it.
    EXPECT_EQ((long long)info.st_size, util_file_size(folder.c_str()));
    EXPECT_EQ(-1, util_file_size((folder + "/missing").c_str()));
    EXPECT_EQ(-1, util_file_size(""));
    EXPECT_EQ(-1, util_file_size(nullptr));
    EXPECT_EQ(-1, util_file_size_mb(""));

    EXPECT_EQ(1, util_is_folder(folder.c_str()));
    EXPECT_EQ(0, util_is_folder(big.c_str()));
    EXPECT_EQ(0, util_is_folder((folder + "/missing").c_str()));

    std::string sub = folder + "/sub";
    EXPECT_EQ(1, util_mkdir(sub.c_str()));
    // A folder that is already there counts as a failure, so a caller can tell whether it made the
    // folder itself.
    EXPECT_EQ(0, util_mkdir(sub.c_str()));
    EXPECT_EQ(1, util_rmdir(sub.c_str()));
    EXPECT_EQ(0, util_rmdir(sub.c_str()));
    EXPECT_EQ(0, util_rmdir(folder.c_str())); // not empty
}

TEST(Files, MkdirPathCreatesTheFoldersAlongThePath)
{
    std::string folder = kd_test_make_dir("mkdir");
    // What follows the last slash is taken for a file name and is not created. With a slash at the
    // end, as in "/x/y/" below, the last part becomes a folder too.
    util_mkdir_path((folder + "/a/b/c.txt").c_str());
    EXPECT_EQ(1, util_is_folder((folder + "/a").c_str()));
    EXPECT_EQ(1, util_is_folder((folder + "/a/b").c_str()));
    EXPECT_EQ(-1, util_file_size((folder + "/a/b/c.txt").c_str()));

    util_mkdir_path((folder + "/x/y/").c_str());
    EXPECT_EQ(1, util_is_folder((folder + "/x/y").c_str()));

    // A file in the way cannot be passed; the walk goes on without failing.
    ASSERT_TRUE(kd_test_write_file(folder + "/file", "1"));
    util_mkdir_path((folder + "/file/z/").c_str());
    EXPECT_EQ(0, util_is_folder((folder + "/file/z").c_str()));
    util_mkdir_path(nullptr);
    util_mkdir_path("");
}

TEST(Files, ReadAndWriteWholeFiles)
{
    std::string folder = kd_test_make_dir("rw");
    std::string path = folder + "/data.bin";
    // The length is passed explicitly because the data holds a zero byte in the middle; it and the
    // carriage return must come back unchanged.
    std::string bytes("a\r\nb\0c", 6);
    EXPECT_EQ(6, util_write_file(path.c_str(), 6, bytes.data()));
    EXPECT_EQ(bytes, kd_test_read_file(path));

    int length = -5;
    char* data = util_read_file(path.c_str(), &length);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(6, length);
    EXPECT_EQ(bytes, std::string(data, 6));
    // The block has a zero byte after the contents that is not counted in the length, so text can
    // be used as a C string.
    EXPECT_EQ(0, data[6]);
    free(data);

    // Replacing keeps the file's mode and leaves no temporary file behind.
    chmod(path.c_str(), 0640);
    EXPECT_EQ(3, util_write_file(path.c_str(), 3, "xyz"));
    EXPECT_EQ("xyz", kd_test_read_file(path));
    struct stat info;
    ASSERT_EQ(0, stat(path.c_str(), &info));
    EXPECT_EQ(0640u, info.st_mode & 0777);
    // The -A option lists names starting with a dot as well, so a hidden temporary file would show
    // up here.
    EXPECT_EQ("data.bin\n", kd_test_run("ls -A '" + folder + "'"));

    // Empty writes and reads are failures; a failed write keeps the old file.
    EXPECT_EQ(0, util_write_file(path.c_str(), 0, "x"));
    EXPECT_EQ(0, util_write_file(path.c_str(), 3, nullptr));
    EXPECT_EQ(0, util_write_file(nullptr, 3, "abc"));
    EXPECT_EQ(0, util_write_file((folder + "/missing/f").c_str(), 3, "abc"));
    EXPECT_EQ("xyz", kd_test_read_file(path));

    std::string empty = folder + "/empty";
    ASSERT_TRUE(kd_test_write_file(empty, ""));
    // Set to a value no failure should leave behind: a failed read must reset the length to 0 as
    // well as return null.
    length = 7;
    EXPECT_EQ(nullptr, util_read_file(empty.c_str(), &length));
    EXPECT_EQ(0, length);
    length = 7;
    EXPECT_EQ(nullptr, util_read_file((folder + "/missing").c_str(), &length));
    EXPECT_EQ(0, length);
    EXPECT_EQ(nullptr, util_read_file(folder.c_str(), &length)); // a folder
    EXPECT_EQ(nullptr, util_read_file(path.c_str(), nullptr));
}

TEST(Files, NewFilesFollowTheUmask)
{
    std::string path = kd_test_make_dir("umask") + "/new";
    // The mask takes write permission from the group and everything from others, so 0666 becomes
    // 0640. It belongs to the whole process, hence it is put back right after the write, before
    // any check can leave the test.
    mode_t saved = umask(027);
    EXPECT_EQ(1, util_write_file(path.c_str(), 1, "x"));
    umask(saved);
    struct stat info;
    ASSERT_EQ(0, stat(path.c_str(), &info));
    EXPECT_EQ(0640u, info.st_mode & 0777);
}

TEST(Files, CopyReplacesTheTargetOnlyWithTheWholeSource)
{
    std::string folder = kd_test_make_dir("copy");
    std::string source = folder + "/source";
    std::string target = folder + "/target";
    std::string content(200000, 0);
    // Since 7 is odd, the pattern runs through all 256 byte values, zero included, before it
    // repeats.
    for (size_t i = 0; i < content.size(); i++)
        content[i] = (char)(i * 7);
    ASSERT_TRUE(kd_test_write_file(source, content));
    ASSERT_TRUE(kd_test_write_file(target, "old target"));

    // The target comes first and the source second, here as in the rename calls below; swapping
    // them would overwrite the source.
    EXPECT_EQ(1, util_copy_file(target.c_str(), source.c_str()));
    int code = -1;
    kd_test_run("cmp -s '" + source + "' '" + target + "'", &code);
    EXPECT_EQ(0, code);
    EXPECT_EQ(1, util_same_size(source.c_str(), target.c_str()));

    // An empty or missing source fails without touching the target.
    std::string empty = folder + "/empty";
    ASSERT_TRUE(kd_test_write_file(empty, ""));
    ASSERT_TRUE(kd_test_write_file(target, "old target"));
    EXPECT_EQ(0, util_copy_file(target.c_str(), empty.c_str()));
    EXPECT_EQ(0, util_copy_file(target.c_str(), (folder + "/missing").c_str()));
    EXPECT_EQ(0, util_copy_file(target.c_str(), folder.c_str()));
    EXPECT_EQ(0, util_copy_file(target.c_str(), ""));
    EXPECT_EQ("old target", kd_test_read_file(target));
    // A target in a missing folder fails.
    EXPECT_EQ(0, util_copy_file((folder + "/no/target").c_str(), source.c_str()));
    // No temporary file remains after the failures, and the missing folder "no" was not created
    // for the copy.
    EXPECT_EQ("empty\nsource\ntarget\n", kd_test_run("ls -A '" + folder + "'"));

    // The copy of any size takes an empty source too, and still refuses a
    // source that is no file without touching the target.
    EXPECT_EQ(0, util_copy_file_whole(target.c_str(), folder.c_str()));
    EXPECT_EQ(0, util_copy_file_whole(target.c_str(), (folder + "/missing").c_str()));
    EXPECT_EQ("old target", kd_test_read_file(target));
    EXPECT_EQ(1, util_copy_file_whole(target.c_str(), source.c_str()));
    EXPECT_EQ(content, kd_test_read_file(target));
    EXPECT_EQ(1, util_copy_file_whole(target.c_str(), empty.c_str()));
    EXPECT_EQ(0, util_file_size(target.c_str()));
    EXPECT_EQ("empty\nsource\ntarget\n", kd_test_run("ls -A '" + folder + "'"));
}

TEST(Files, SameSize)
{
    std::string folder = kd_test_make_dir("same");
    std::string a = folder + "/a", b = folder + "/b", c = folder + "/c", e = folder + "/e",
                f = folder + "/f";
    kd_test_write_file(a, "123");
    kd_test_write_file(b, "abc");
    kd_test_write_file(c, "abcd");
    kd_test_write_file(e, "");
    kd_test_write_file(f, "");
    // Only the lengths are compared: these two files share no byte and still count as the same
    // size.
    EXPECT_EQ(1, util_same_size(a.c_str(), b.c_str()));
    EXPECT_EQ(0, util_same_size(a.c_str(), c.c_str()));
    EXPECT_EQ(0, util_same_size(e.c_str(), f.c_str())); // the first is empty
    EXPECT_EQ(0, util_same_size(a.c_str(), (folder + "/missing").c_str()));
}

TEST(Files, RenameReplaceIsAtomic)
{
    std::string folder = kd_test_make_dir("rename");
    std::string source = folder + "/new";
    std::string target = folder + "/current";
    kd_test_write_file(source, "new text");
    kd_test_write_file(target, "old text");
    EXPECT_EQ(1, util_rename_replace(target.c_str(), source.c_str()));
    EXPECT_EQ("new text", kd_test_read_file(target));
    EXPECT_EQ(-1, util_file_size(source.c_str()));

    // A rename that fails keeps the target.
    EXPECT_EQ(0, util_rename_replace(target.c_str(), source.c_str()));
    EXPECT_EQ("new text", kd_test_read_file(target));

    // Onto a missing target it is a plain rename.
    kd_test_write_file(source, "again");
    std::string fresh = folder + "/fresh";
    EXPECT_EQ(1, util_rename_replace(fresh.c_str(), source.c_str()));
    EXPECT_EQ("again", kd_test_read_file(fresh));

    EXPECT_EQ(1, util_unlink(fresh.c_str()));
    EXPECT_EQ(0, util_unlink(fresh.c_str()));
    EXPECT_EQ(0, util_unlink(nullptr));
}

// The journal of folder changes tells a step already done from a failure by
// errno alone, through both the path and the open-folder forms.
TEST(Files, RenameNewNeverReplacesAndSaysWhyItFailed)
{
    struct {
        const char* name;
        bool source;
        bool target;
        int result;
        // When the source is missing and the target is taken, the missing source decides: ENOENT,
        // not EEXIST.
        int error; // errno after a failure
    } cases[] = {
        {"free target", true, false, 1, 0},
        {"taken target", true, true, 0, EEXIST},
        {"missing source", false, false, 0, ENOENT},
        {"missing source, taken target", false, true, 0, ENOENT},
    };
    std::string folder = kd_test_make_dir("rename_new");
    // The open folder lets the _at forms take bare names, resolved against this descriptor instead
    // of the working directory.
    int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder_fd, 0);
    for (bool at : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (at ? " (in an open folder)" : ""));
            // Clears what the case before left behind; std::filesystem::remove just returns false
            // when there is nothing to delete.
            std::filesystem::remove(folder + "/source");
            std::filesystem::remove(folder + "/target");
            if (c.source)
                kd_test_write_file(folder + "/source", "source text");
            if (c.target)
                kd_test_write_file(folder + "/target", "target text");
            // Cleared so that an errno left from an earlier call cannot pass for the one expected.
            errno = 0;
            int result = at ? util_rename_new_at(folder_fd, "target", "source")
                            : util_rename_new((folder + "/target").c_str(),
                                              (folder + "/source").c_str());
            EXPECT_EQ(c.result, result);
            if (!result)
                EXPECT_EQ(c.error, errno);
            // A target that was there keeps its text whether or not a source exists. The source's
            // text arrives only at a free name, and with neither file the read gives an empty
            // string.
            EXPECT_EQ(c.source && !c.target ? "source text" : c.target ? "target text" : "",
                      kd_test_read_file(folder + "/target"));
            // The source stays only where a taken target stopped the rename; after a successful
            // one its name is gone.
            EXPECT_EQ(c.source && c.target, util_file_size((folder + "/source").c_str()) >= 0);
        }

    // Relies on the last table case, which leaves a target in the folder: the first unlink removes
    // it and the second finds nothing.
    EXPECT_EQ(1, util_unlink_at(folder_fd, "target"));
    EXPECT_EQ(0, util_unlink_at(folder_fd, "target"));
    EXPECT_EQ(ENOENT, errno);
    EXPECT_EQ(0, util_rename_new(nullptr, "source"));
    EXPECT_EQ(EINVAL, errno);
    close(folder_fd);
}

TEST(Files, Times)
{
    std::string folder = kd_test_make_dir("times");
    std::string path = folder + "/t";
    EXPECT_EQ(0, util_touch(""));
    EXPECT_EQ(0, util_touch(nullptr));
    EXPECT_EQ(-1, util_file_mtime(path.c_str()));
    EXPECT_EQ(1, util_touch(path.c_str())); // created empty
    EXPECT_EQ(0, util_file_size(path.c_str()));

    // Here 0 means success and -1 failure, unlike the touch call, which answers 1 and 0.
    EXPECT_EQ(0, util_set_file_mtime(path.c_str(), 1000000000));
    EXPECT_EQ(1000000000, util_file_mtime(path.c_str()));
    kd_test_write_file(path, "keep");
    // Writing the text moved the time to the present, so it is set back again; otherwise the check
    // after the touch would prove nothing.
    util_set_file_mtime(path.c_str(), 1000000000);
    long long before = time(nullptr);
    EXPECT_EQ(1, util_touch(path.c_str())); // existing: times to now, content kept
    EXPECT_GE(util_file_mtime(path.c_str()), before);
    EXPECT_EQ("keep", kd_test_read_file(path));

    EXPECT_EQ(-1, util_set_file_mtime((folder + "/missing").c_str(), 1000000000));
    // Touch creates a missing file but not the folder it belongs in.
    EXPECT_EQ(0, util_touch((folder + "/missing/t").c_str()));
}

TEST(FileReplacement, WhollyOrNotAtAllKeepingTheTargetsMode)
{
    std::string folder = kd_test_make_dir("replace");
    std::string target = folder + "/sheet.tif";
    ASSERT_TRUE(kd_test_write_file(target, "old"));
    chmod(target.c_str(), 0640);

    // Abandoned: the target stays and no temporary file is left.
    util_replacement replacement;
    // Opening gives a descriptor and the path of a temporary file; the target is not changed until
    // the finish call commits.
    ASSERT_EQ(1, util_replace_open(target.c_str(), 0666, &replacement));
    ASSERT_EQ(3, write(replacement.fd, "new", 3));
    // The last argument chooses between commit (1) and abandon (0). Abandoning answers 0 too, so
    // that result does not by itself mean an error.
    EXPECT_EQ(0, util_replace_finish(&replacement, target.c_str(), 0));
    EXPECT_EQ("old", kd_test_read_file(target));

    // A writer that opens the file by name, then a committed replacement.
    ASSERT_EQ(1, util_replace_open(target.c_str(), 0666, &replacement));
    close(replacement.fd);
    // The test has closed the descriptor itself, so the struct must not keep its number: the
    // system may hand the same one to the next file opened, such as the one written below.
    replacement.fd = -1;
    ASSERT_TRUE(kd_test_write_file(replacement.temp_path, "new"));
    EXPECT_EQ(1, util_replace_finish(&replacement, target.c_str(), 1));
    EXPECT_EQ("new", kd_test_read_file(target));
    struct stat info;
    ASSERT_EQ(0, stat(target.c_str(), &info));
    // The mode comes from the old target, not from the 0666 passed when opening.
    EXPECT_EQ(0640u, info.st_mode & 0777);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        entries++;
    }
    // Only the target is left: the iterator also visits hidden names, so a forgotten temporary
    // file would make this 2.
    EXPECT_EQ(1, entries);
}
