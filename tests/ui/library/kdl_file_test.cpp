// Library files: the offered name, the ending a chosen name gets, reading
// a file in any of the encodings a spreadsheet saves, and a write that a
// killed writer cannot leave half done.
#include "ui/library/kdl_file.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Checks the naming, decoding and saving of library files through the kdl_file__ functions. The
// naming and decoding tests run tables in memory, with a SCOPED_TRACE to name the failing case.
// The write test works on a real file in a test folder and forks a child to be killed, so it needs
// POSIX process calls.
TEST(LibraryFileName, OfferedNameIsTheUserAndTimeWithoutFolderOrOddCharacters)
{
    std::tm when = {};
    // std::tm counts years from 1900 and months from 0, so month 2 comes out as 03 in the expected
    // names.
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 7;
    const struct {
        const char* user;
        const char* name;
    } cases[] = {
        {"Site Office", "Site_Office_2024-03-05_14-07.kdl"},
        {"../etc/x", ".._etc_x_2024-03-05_14-07.kdl"},
        {"a\\b:c*d?e\"f<g>h|i\tj", "a_b_c_d_e_f_g_h_i_j_2024-03-05_14-07.kdl"},
        {"", "_2024-03-05_14-07.kdl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(c.name, kdl_file__default_name(c.user, when));
    }
    const struct {
        const char* chosen;
        const char* path;
    } endings[] = {
        {"lib.KDL", "lib.KDL"}, {"lib.kdl", "lib.kdl"}, {"lib.txt", "lib.txt.kdl"},
        {"lib.Kdl", "lib.Kdl.kdl"}, {"kdl", "kdl.kdl"},
    };
    // An ending in all small or all capital letters is kept; a mixed one such as .Kdl gets a
    // second ending.
    for (const auto& c : endings) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(c.path, kdl_file__with_ending(c.chosen));
    }
}

TEST(LibraryFileText, DecodesByByteOrderMarkElseUtf8ElseLatin1)
{
    const std::string text = "Caf\xC3\xA9\tm\xC2\xB2\n";
    // Bytes with zeros in them need an explicit length, or the string would stop at the first
    // zero. The surrogate pair D83D DE00 is 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600, four bytes
    // in UTF-8.
    const struct {
        const char* name;
        std::string bytes;
        bool ok;
        std::string text;
    } cases[] = {
        {"UTF-8", text, true, text},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text, true, text},
        {"UTF-16 LE", std::string("\xFF\xFE" "C\0a\0f\0\xE9\0\t\0m\0\xB2\0\n\0", 18), true, text},
        {"UTF-16 BE", std::string("\xFE\xFF\0C\0a\0f\0\xE9\0\t\0m\0\xB2\0\n", 18), true, text},
        {"UTF-32 LE", std::string("\xFF\xFE\0\0" "C\0\0\0\xE9\0\0\0", 12), true, "C\xC3\xA9"},
        {"UTF-16 surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), true,
         "\xF0\x9F\x98\x80"},
        {"ISO 8859-1", "Caf\xE9\tm\xB2\n", true, text},
        {"UTF-16 cut in half", std::string("\xFF\xFE" "C\0a", 5), false, ""},
        {"a lone surrogate", std::string("\xFF\xFE\x3D\xD8" "a\0", 6), false, ""},
        {"binary with zero bytes", std::string("\x89PNG\0\0\0\rIHDR", 12), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused text must also empty the output, so it starts filled.
        std::string decoded = "left over";
        EXPECT_EQ(c.ok, kdl_file__decode(c.bytes, &decoded));
        EXPECT_EQ(c.text, decoded);
    }
}

TEST(LibraryFileWrite, AWriterKilledMidSaveLeavesTheOldFileWhole)
{
    const std::string folder = kd_test_make_dir("kdl_write");
    const std::string path = folder + "/backup.kdl";
    const std::string old_text = "the old backup\n";
    ASSERT_TRUE(kdl_file__write(path, old_text));
    // A large new text, so the kill lands while it is being written.
    const std::string new_text(64 * 1024 * 1024, 'x');
    for (int delay_us : {0, 2000, 20000}) {
        SCOPED_TRACE(delay_us);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            kdl_file__write(path, new_text);
            // _exit ends the child without running the parent's exit handlers or flushing copied
            // stream buffers.
            _exit(0);
        }
        usleep(delay_us);
        kill(child, SIGKILL);
        int status = 0;
        // Reading waits until the child is gone, so nothing writes the file meanwhile.
        waitpid(child, &status, 0);
        std::ifstream in(path, std::ios::binary);
        std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Compared as a bool, since EXPECT_EQ would print up to 64 MB on a mismatch.
        EXPECT_TRUE(now == old_text || now == new_text) << now.size() << " bytes";
        ASSERT_TRUE(kdl_file__write(path, old_text));
    }
}
