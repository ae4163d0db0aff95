/*
 * Writes short os-release texts to a file and checks the version platform_os_version_from takes
 * from them, with its cut to the buffer size and its fallback to "unknown".
 */
#include "core/platform_os_version.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(OsVersion, ReadsTheVersionFromOsRelease)
{
    // With size 11 there is room for ten characters and the terminator, so "22.04.4 LTS (Jammy
    // Jellyfish)" comes back as "22.04.4 LT".
    struct {
        std::string file;
        int size;
        int found;
        const char* expected;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\n", 11, 1, "12"},
        {"VERSION='22.04.4 LTS (Jammy Jellyfish)'\n", 11, 1, "22.04.4 LT"},
        {"VERSION_ID=rolling\n", 11, 1, "rolling"},
        {"NAME=Arch\nVERSION_ID=\n", 11, 0, "unknown"},
        {"", 11, 0, "unknown"},
    };
    std::string folder = kd_test_make_dir("os_release");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = folder + "/os-release";
        ASSERT_TRUE(kd_test_write_file(path, c.file));
        char version[32];
        EXPECT_EQ(c.found, platform_os_version_from(path.c_str(), version, c.size));
        EXPECT_STREQ(c.expected, version);
    }
    char version[11];
    EXPECT_EQ(0, platform_os_version_from((folder + "/missing").c_str(), version, sizeof version));
    EXPECT_STREQ("unknown", version);
    // The host's own version differs between machines, so the test asks just for a text that is
    // not empty.
    get_windows_version(version, sizeof version);
    EXPECT_GT(strlen(version), 0u);
}
