/*
 * Checks the SHA-1 and SHA-256 functions against fixed digests, against the system's sha1sum and
 * sha256sum, and against each other. Files are written to a test folder, hashed by the library and
 * by the tool, and the hex texts compared. The incremental tests follow the order the contexts
 * need: reset or create, any number of inputs, then the result. The last test compares two block
 * routines directly on the five chaining words, without padding or hex output.
 */
#include "core/util_sha.h"
#include "core/util_sha1_blocks.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <string>

namespace {

std::string tool_digest(const char* tool, const std::string& path)
{
    // The tools print the digest, a space and then the file name, so the text before the first
    // space is the digest. The single quotes keep a path with spaces in one argument.
    std::string out = kd_test_run(std::string(tool) + " '" + path + "'");
    return out.substr(0, out.find(' '));
}

} // namespace

TEST(Digests, PublishedVectors)
{
    char sha1[41];
    char sha256[65];
    ASSERT_EQ(1, util_sha1_hex("abc", 3, sha1));
    EXPECT_STREQ("a9993e364706816aba3e25717850c26c9cd0d89d", sha1);
    ASSERT_EQ(1, util_sha1_hex("", 0, sha1));
    EXPECT_STREQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", sha1);
    sha256_text_hex("abc", 3, sha256, sizeof sha256);
    EXPECT_STREQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", sha256);
    sha256_text_hex("", 0, sha256, sizeof sha256);
    EXPECT_STREQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", sha256);
}

TEST(Digests, FilesOfEveryBlockBoundaryMatchTheSystemTools)
{
    std::string folder = kd_test_make_dir("sha");
    // Padding adds one byte and an 8-byte length: 55 + 1 + 8 = 64 just fills a block, while 56
    // needs a second one. 119 and 120 are the same pair one block later, and the last size is a
    // file of several megabytes that ends inside a block.
    for (size_t size : {1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u, 3u * 1024 * 1024 + 7}) {
        SCOPED_TRACE(size);
        std::string bytes(size, 0);
        // As 131 is odd, each run of 256 bytes holds every byte value once; the shifted term makes
        // neighbouring runs differ, so swapped or repeated blocks would change the digest.
        for (size_t i = 0; i < size; i++)
            bytes[i] = (char)(i * 131 + (i >> 8));
        std::string path = folder + "/f" + std::to_string(size);
        ASSERT_TRUE(kd_test_write_file(path, bytes));

        char sha1[41];
        char sha256[65];
        EXPECT_EQ((long long)size, util_sha1_file_hex(path.c_str(), sha1));
        EXPECT_EQ(tool_digest("sha1sum", path), sha1);
        EXPECT_EQ((long long)size, sha256_file_hex(path.c_str(), sha256, sizeof sha256));
        EXPECT_EQ(tool_digest("sha256sum", path), sha256);

        // The buffer forms agree with the file forms.
        char buffer_sha1[41];
        util_sha1_hex(bytes.data(), (uint32_t)size, buffer_sha1);
        EXPECT_STREQ(sha1, buffer_sha1);
    }
}

TEST(Digests, EmptyOrMissingFilesGiveZero)
{
    std::string path = kd_test_make_dir("sha") + "/empty";
    kd_test_write_file(path, "");
    // The "x" shows that an empty file makes the functions write an empty text, not merely return
    // 0.
    char sha1[41] = "x";
    char sha256[65] = "x";
    EXPECT_EQ(0, util_sha1_file_hex(path.c_str(), sha1));
    EXPECT_STREQ("", sha1);
    EXPECT_EQ(0, sha256_file_hex(path.c_str(), sha256, sizeof sha256));
    EXPECT_STREQ("", sha256);
    EXPECT_EQ(0, util_sha1_file_hex((path + "-missing").c_str(), sha1));
    EXPECT_EQ(0, sha256_file_hex(nullptr, sha256, sizeof sha256));
}

TEST(Digests, InputAfterTheResultCorruptsTheContext)
{
    sha1_context context;
    sha1_reset(&context);
    sha1_input(&context, "abc", 3);
    ASSERT_EQ(1, sha1_result(&context));
    // Asking twice is allowed and does not hash again into a different state; only input after the
    // result makes the next request fail.
    EXPECT_EQ(1, sha1_result(&context));
    sha1_input(&context, "d", 1);
    EXPECT_EQ(0, sha1_result(&context));
}

TEST(Digests, IncrementalSha256EqualsOneUpdate)
{
    std::string text(1000, 'q');
    char whole[65];
    sha256_text_hex(text.data(), (int)text.size(), whole, sizeof whole);
    sha256_context* context = sha256_create();
    // 37 does not divide 64, so pieces straddle block ends. 27 full pieces cover 999 bytes and the
    // last piece is a single byte.
    for (size_t i = 0; i < text.size(); i += 37)
        sha256_update(context, text.data() + i, (int)std::min<size_t>(37, text.size() - i));
    // The text is compared before the context is destroyed, so the test does not rely on it
    // outliving the context.
    EXPECT_STREQ(whole, sha256_final_hex(context));
    sha256_destroy(context);
}

// SHA-1 fed in pieces that start and end anywhere in a block gives the
// digest `sha1sum` gives the whole.
TEST(Digests, Sha1InPiecesOfAnySizeMatchesTheSystemTool)
{
    std::string text(5000, 0);
    for (size_t i = 0; i < text.size(); i++)
        text[i] = (char)(i * 131 + i / 7);
    const std::string path = kd_test_make_dir("sha1pieces") + "/text.bin";
    ASSERT_TRUE(kd_test_write_file(path, text));
    const std::string expected = tool_digest("sha1sum", path);
    for (size_t piece : {1, 3, 63, 64, 65, 100, 128, 4999}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        sha1_context context;
        sha1_reset(&context);
        for (size_t at = 0; at < text.size(); at += piece)
            sha1_input(&context, text.data() + at, (uint32_t)std::min(piece, text.size() - at));
        ASSERT_EQ(1, sha1_result(&context));
        char hex[41];
        // Each word is padded to 8 digits; without that a word with leading zeros would shorten
        // the text and shift the rest.
        snprintf(hex, sizeof hex, "%08x%08x%08x%08x%08x", context.intermediate[0], context.intermediate[1],
                 context.intermediate[2], context.intermediate[3], context.intermediate[4]);
        EXPECT_EQ(expected, hex);
    }
}

// The processor's SHA instructions and the plain rounds give the same
// chaining words, from one block to many, from the standard start and
// from words a previous block left.
TEST(Digests, Sha1BlocksOfTheProcessorMatchThePlainRounds)
{
    std::string data(64 * 40, 0);
    unsigned state = 7;
    for (char& c : data) {
        // The unsigned arithmetic wraps by definition, so the data is the same on each run. The
        // byte comes from bits 16 to 23, as the low bits of such a generator repeat after short
        // periods.
        state = state * 1103515245u + 12345u;
        c = (char)(state >> 16);
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.data());
    const uint32_t start[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    const uint32_t later[5] = {0xFFFFFFFF, 0x80000000, 0x12345678, 0, 0xDEADBEEF};
    for (const uint32_t* from : {start, later}) {
        for (size_t blocks : {1, 2, 3, 40}) {
            SCOPED_TRACE(std::to_string(blocks) + " blocks");
            uint32_t plain[5], fast[5];
            std::copy(from, from + 5, plain);
            // Both routines update the words in place, so each needs its own copy of the same
            // start.
            std::copy(from, from + 5, fast);
            sha1_blocks_plain(plain, bytes, blocks);
            if (!sha1_blocks_sha_ni(fast, bytes, blocks))
                GTEST_SKIP() << "the processor has no SHA instructions";
            EXPECT_TRUE(std::equal(plain, plain + 5, fast));
        }
    }
}
