// Gzip compression and expansion, checked by the gzip tool and by round
// trips, including the failures that must leave no target behind.
#include "core/util_gzip.h"

#include "tests/support/test_env.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Builds 70,022 or so bytes of mixed content. The residues run from 0 to 250, so zero bytes and
// bytes above 127 occur, and a text-minded or zero-terminated copy would fail the comparison. The
// sequence starts 0, 138, 25 and repeats after 251 bytes, which makes it compress well.
std::string sample_bytes()
{
    std::string bytes;
    for (int i = 0; i < 70000; i++)
        bytes += (char)((i * 7919) % 251);
    bytes += "tail line\nwith UTF-8: \xc3\xa9\n";
    return bytes;
}

TEST(Gzip, RoundTripsAndPassesTheGzipTool)
{
    std::string dir = kd_test_make_dir("gzip");
    struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"sample", sample_bytes()}, {"empty", ""}, {"short", "one line\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string source = dir + "/" + c.name;
        std::string packed = source + ".gz";
        std::string unpacked = source + ".out";
        ASSERT_TRUE(kd_test_write_file(source, c.bytes));
        ASSERT_EQ(1, util_wx_gzip_file(source.c_str(), packed.c_str()));
        int code = -1;
        // The outside tool checks the stored checksum and length here, so a mistake shared by our
        // own packer and unpacker can't hide behind a matching round trip.
        kd_test_run("gzip -t '" + packed + "'", &code);
        EXPECT_EQ(0, code);
        EXPECT_EQ(c.bytes, kd_test_run("gzip -dc '" + packed + "'"));
        ASSERT_EQ(1, util_wx_gunzip_file(nullptr, packed.c_str(), unpacked.c_str()));
        EXPECT_EQ(c.bytes, kd_test_read_file(unpacked));
    }
}

TEST(Gzip, ExpandsZlibFramingAndTheGzipToolsOutput)
{
    std::string dir = kd_test_make_dir("gunzip");
    std::string source = dir + "/data";
    kd_test_write_file(source, sample_bytes());
    int code = -1;
    // The -k option keeps the source, which the Python step below reads again.
    kd_test_run("gzip -9 -k '" + source + "'", &code);
    ASSERT_EQ(0, code);
    ASSERT_EQ(1, util_wx_gunzip_file(nullptr, (source + ".gz").c_str(), (dir + "/from_gz").c_str()));
    EXPECT_EQ(sample_bytes(), kd_test_read_file(dir + "/from_gz"));

    // zlib.compress writes a zlib header and an Adler-32 checksum instead of the gzip header and
    // CRC-32, so the expander has to accept both framings around the same kind of data.
    kd_test_run("python3 -c \"import zlib,sys; sys.stdout.buffer.write(zlib.compress(open('" +
                    source + "','rb').read()))\" > '" + dir + "/data.z'",
                &code);
    ASSERT_EQ(0, code);
    ASSERT_EQ(1, util_wx_gunzip_file(nullptr, (dir + "/data.z").c_str(), (dir + "/from_z").c_str()));
    EXPECT_EQ(sample_bytes(), kd_test_read_file(dir + "/from_z"));
}

TEST(Gzip, FailuresLeaveNoTarget)
{
    std::string dir = kd_test_make_dir("gzip_fail");
    std::string plain = dir + "/plain.txt";
    kd_test_write_file(plain, "this is plain text, not compressed data\n");

    EXPECT_EQ(0, util_wx_gzip_file((dir + "/missing").c_str(), (dir + "/m.gz").c_str()));
    EXPECT_FALSE(exists(dir + "/m.gz"));
    EXPECT_EQ(0, util_wx_gzip_file(plain.c_str(), (dir + "/no/such/folder.gz").c_str()));

    // Input that isn't compressed is refused, not copied through to the target.
    EXPECT_EQ(0, util_wx_gunzip_file(nullptr, plain.c_str(), (dir + "/p.out").c_str()));
    EXPECT_FALSE(exists(dir + "/p.out"));

    // A gzip file cut short is damaged, not a shorter document.
    std::string packed = dir + "/cut.gz";
    kd_test_write_file(dir + "/big", sample_bytes());
    ASSERT_EQ(1, util_wx_gzip_file((dir + "/big").c_str(), packed.c_str()));
    std::string bytes = kd_test_read_file(packed);
    // Half the file keeps a valid header and much good data, so the damage shows up only after
    // expansion has begun, when output may already exist.
    kd_test_write_file(packed, bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(0, util_wx_gunzip_file(nullptr, packed.c_str(), (dir + "/cut.out").c_str()));
    EXPECT_FALSE(exists(dir + "/cut.out"));
}

// A writer cut short, by an error or by the program's end (here killed at
// a file size limit, as when the machine stops), leaves the file it was
// replacing as it was: never a cut text newer than its gzip file, nor a
// cut gzip file newer than its text.
TEST(Gzip, AWriterCutShortLeavesTheOldTarget)
{
    std::string dir = kd_test_make_dir("gzip_cut");
    // Noise does not compress: its gzip file is as long as the text.
    std::string noise(300000, 0);
    unsigned int seed = 12345;
    // A fixed seed gives the same noise in each run. The shift takes the higher bits of the
    // generator, because the low bits of such a sequence repeat after very few steps and would
    // compress. The unsigned arithmetic wraps around by definition.
    for (char& c : noise)
        c = (char)((seed = seed * 1103515245u + 12345u) >> 16);
    const std::string text = dir + "/library.txt";
    const std::string packed = dir + "/library.txt.gz";
    ASSERT_TRUE(kd_test_write_file(text, noise));
    ASSERT_EQ(1, util_wx_gzip_file(text.c_str(), packed.c_str()));
    const std::string whole = kd_test_read_file(packed);
    const std::string damaged = dir + "/damaged.gz";
    ASSERT_TRUE(kd_test_write_file(damaged, whole.substr(0, whole.size() / 2)));
    // How the child is expected to end: DONE runs without a size limit and fails on the damaged
    // input itself, FULL_DISK gets a write error at the limit, and KILLED dies from the signal at
    // the limit.
    enum { DONE, FULL_DISK, KILLED };
    struct {
        const char* what;
        bool expand;
        std::string source;
        int end;
    } cases[] = {
        {"expansion of a damaged file", true, damaged, DONE},
        {"expansion at a full disk", true, packed, FULL_DISK},
        {"expansion killed", true, packed, KILLED},
        {"compression at a full disk", false, text, FULL_DISK},
        {"compression killed", false, text, KILLED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = dir + "/target";
        ASSERT_TRUE(kd_test_write_file(target, "old target\n"));
        // The work runs in a child process because the size limit, the signal setting and the kill
        // would otherwise hit the test program itself.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writing past the limit raises SIGXFSZ. Ignored, it turns into a failed write the
            // code can handle; with the default action it ends the process at once, with no chance
            // to clean up.
            signal(SIGXFSZ, c.end == KILLED ? SIG_DFL : SIG_IGN);
            // 65536 bytes is far below the 300,000 of noise and of its gzip file, so both
            // directions reach the limit partway through their output.
            struct rlimit limit = {65536, 65536};
            if (c.end != DONE)
                setrlimit(RLIMIT_FSIZE, &limit);
            // The function's result becomes the exit status. _exit skips the exit handlers and
            // stream buffers the child inherited from the test program, which would otherwise run
            // or be written twice.
            _exit(c.expand ? util_wx_gunzip_file(nullptr, c.source.c_str(), target.c_str())
                           : util_wx_gzip_file(c.source.c_str(), target.c_str()));
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        if (c.end == KILLED) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            // Status 0 is the function's own failure result, not the usual sign of success for a
            // process.
            EXPECT_EQ(0, WEXITSTATUS(status));
        }
        const std::string left = kd_test_read_file(target);
        // A long leftover is reported by its size, such as "65536 bytes", so a failure doesn't
        // print binary noise.
        EXPECT_EQ("old target\n", left.size() > 64 ? std::to_string(left.size()) + " bytes" : left);
    }
}

} // namespace
