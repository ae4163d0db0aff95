// Whole reads and writes of a byte range: short transfers are carried on,
// the end of the file and real errors are told apart.
#include "core/util_file_range.h"

#include "tests/support/test_env.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(FileRange, ReadsTellTheEndOfTheFileFromAnError)
{
    const std::string path = kd_test_make_dir("filerange") + "/bytes";
    std::string bytes(3000, 0);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = (char)(i * 7);
    ASSERT_TRUE(kd_test_write_file(path, bytes));
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    struct {
        const char* what;
        int fd;
        size_t size;
        long long offset;
        int result;
        int error;
    } cases[] = {
        {"a range inside the file", fd, 1000, 1500, 1, 0},
        {"the last byte", fd, 1, 2999, 1, 0},
        {"a range running past the end", fd, 200, 2900, 0, 0},
        {"a range after the end", fd, 10, 5000, 0, 0},
        {"a file that is not open", -1, 10, 0, -1, EBADF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string got(c.size, 0);
        errno = 12345;
        EXPECT_EQ(c.result, util_read_at(c.fd, &got[0], c.size, c.offset));
        if (c.result != 1)
            EXPECT_EQ(c.error, errno);
        else
            EXPECT_EQ(bytes.substr((size_t)c.offset, c.size), got);
    }
    std::string none;
    EXPECT_EQ(1, util_read_at(fd, &none[0], 0, 9999)) << "nothing to read is no end";
    // Writing through a descriptor open for reading only is refused.
    EXPECT_EQ(-1, util_write_at(fd, "x", 1, 0));
    EXPECT_EQ(EBADF, errno);
    close(fd);
}

// A write that crosses the size limit of the process: the system takes the
// bytes below the limit (a short write), the rest fails with EFBIG, and
// that error is what the caller sees. Below the limit a write at an offset
// leaves the bytes before it alone.
TEST(FileRange, AShortWriteIsCarriedOnUntilTheRealError)
{
    const std::string path = kd_test_make_dir("filerange") + "/limited";
    ASSERT_TRUE(kd_test_write_file(path, std::string(100, 'a')));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const int fd = open(path.c_str(), O_WRONLY);
        const std::string block(5000, 'b');
        const bool inside = util_write_at(fd, block.data(), 500, 50) == 1;
        errno = 0;
        const bool refused = util_write_at(fd, block.data(), block.size(), 550) == -1 && errno == EFBIG;
        _exit(inside && refused ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(std::string(50, 'a') + std::string(950, 'b'), kd_test_read_file(path));
}
