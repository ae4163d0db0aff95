/*
 * Creates the program's data folders below a private XDG data home and checks their paths, that
 * each subfolder exists with mode 0700, and that a second call succeeds.
 */
#include "app/user_folders.h"

#include "tests/support/test_env.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(UserFolders, MadeUnderTheXdgDataHomeForTheOwnerOnly)
{
    std::string data_home = kd_test_make_dir("xdg_data");
    // Set before the call, since the folder paths are derived from this variable.
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    user_folders folders;
    ASSERT_EQ(1, user_folders__create(&folders));
    EXPECT_EQ(data_home + "/Kendavor", folders.data);
    EXPECT_EQ(data_home + "/Kendavor/local_projects/progress_log.txt", folders.log_path);
    for (const char* name : {"queue", "cache", "server_cache", "tmp_zip_path", "local_projects"}) {
        struct stat info;
        ASSERT_EQ(0, stat((folders.data + "/" + name).c_str(), &info)) << name;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << name;
        // The mask drops the file-type bits that st_mode also holds.
        EXPECT_EQ(0700u, info.st_mode & 0777) << name;
    }
    // Running again finds them in place.
    EXPECT_EQ(1, user_folders__create(&folders));
}
