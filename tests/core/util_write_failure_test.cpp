// Why a write failed: the cause a person can act on, found from errno or
// from the place, for files under a regular file, names over the limit,
// a missing folder's nearest ancestor and more bytes than the disk has.
#include "core/util_write_failure.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <string>

TEST(WriteFailure, NamesTheCauseOfThePlace)
{
    std::string folder = kd_test_make_dir("write_failure");
    ASSERT_TRUE(kd_test_write_file(folder + "/plain", "x"));
    const std::string long_name(256, 'n');
    struct {
        const char* what;
        std::string path;
        int error;        // what the failed writer left
        long long bytes;
        int cause;
    } cases[] = {
        {"writer's own cause", folder + "/a.pdf", EACCES, 0, EACCES},
        {"full disk from the writer", folder + "/a.pdf", ENOSPC, 0, ENOSPC},
        {"folder that is a file", folder + "/plain/sub/a.pdf", 0, 0, ENOTDIR},
        // A stale ENOENT from a probe before the write says nothing.
        {"stale errno, folder that is a file", folder + "/plain/a.pdf", ENOENT, 0, ENOTDIR},
        {"name over 255 bytes", folder + "/" + long_name + ".pdf", 0, 0, ENAMETOOLONG},
        {"folder name over 255 bytes", folder + "/" + long_name + "/a.pdf", 0, 0, ENAMETOOLONG},
        {"more bytes than the disk has", folder + "/new/a.pdf", 0, 1LL << 62, ENOSPC},
        {"a writable place", folder + "/new/deeper/a.pdf", 0, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.cause, util_write_failure(c.path.c_str(), c.error, c.bytes));
    }
    // The probe leaves nothing behind and makes no folder.
    EXPECT_EQ("plain\n", kd_test_run("ls -A '" + folder + "'"));
    EXPECT_STREQ(strerror(ENOTDIR), util_write_failure_text(ENOTDIR));
    EXPECT_STREQ("", util_write_failure_text(0));
}
