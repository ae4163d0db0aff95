/*
 * Checks three readers that split text into a caller's fixed buffer: util_read_line from a FILE,
 * util_buffer_line from memory and util_next_field at tabs. The helpers turn each call into a
 * string of result, text and, for memory, position, so one comparison covers a whole run. The
 * return values differ: an empty line gives 1 from a file but 0 from memory, so only the file loop
 * may stop at 0.
 */
#include "core/util_line_reader.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every util_read_line result of a file holding `content`, read with a
// buffer of `size` bytes, as "result:text".
std::vector<std::string> read_lines(const std::string& content, int size)
{
    std::string path = kd_test_make_dir("lines") + "/f.txt";
    kd_test_write_file(path, content);
    FILE* file = fopen(path.c_str(), "rb");
    std::vector<std::string> lines;
    std::vector<char> buffer(size);
    int n;
    // The read comes first in the condition, so a result of 0 ends the loop before anything is
    // stored. The cap of 20 lines ends it even if the reader never reports the end.
    while ((n = util_read_line(file, buffer.data(), size)) > 0 && lines.size() < 20)
        lines.push_back(std::to_string(n) + ":" + buffer.data());
    fclose(file);
    return lines;
}

// Every util_buffer_line result over `text` as "result:text@position".
std::vector<std::string> buffer_lines(const std::string& text, int size)
{
    std::vector<std::string> lines;
    std::vector<char> destination(size);
    int position = 0;
    // Progress is judged by position, since an empty line also returns 0; the cap stops a reader
    // that leaves position where it was.
    while (position < (int)text.size() && lines.size() < 20) {
        int n = util_buffer_line(text.data(), (int)text.size(), &position, destination.data(),
                                 size);
        lines.push_back(std::to_string(n) + ":" + destination.data() + "@" +
                        std::to_string(position));
    }
    return lines;
}

using lines = std::vector<std::string>;

} // namespace

TEST(LineReaders, FileLines)
{
    // Where "é" is followed by "c" below, the literal is split in two because a hex escape would
    // take the "c" as a further digit.
    EXPECT_EQ((lines{"3:abc", "1:", "1:x", "2:yz"}), read_lines("abc\r\n\nx\nyz", 64));
    // A longer line arrives in pieces; a line that fills the buffer exactly
    // leaves no empty line behind.
    EXPECT_EQ((lines{"3:abc", "3:def", "1:g", "3:hij"}), read_lines("abcdefg\nhij\n", 4));
    // Pieces never split a UTF-8 character ("é" is two bytes).
    EXPECT_EQ((lines{"2:ab", "3:\xC3\xA9" "c"}), read_lines("ab\xC3\xA9" "c", 4));
    EXPECT_EQ((lines{}), read_lines("", 64));

    char buffer[8];
    EXPECT_EQ(0, util_read_line(nullptr, buffer, sizeof buffer));
    FILE* file = tmpfile();
    fputs("x\n", file);
    rewind(file);
    // Neither refused call may consume input: the x is still there for the valid read that
    // follows, which returns 1, and only then does the end give 0.
    EXPECT_EQ(0, util_read_line(file, buffer, 0));
    EXPECT_EQ(0, util_read_line(file, nullptr, 8));
    EXPECT_EQ(1, util_read_line(file, buffer, sizeof buffer));
    EXPECT_EQ(0, util_read_line(file, buffer, sizeof buffer));
    fclose(file);
}

TEST(LineReaders, BufferLines)
{
    // Size 4 leaves room for three bytes and the terminator. In "abcdef\ng" the second piece ends
    // at 6, yet position becomes 7 because the line end right after it is taken too.
    struct {
        const char* name;
        std::string text;
        int size;
        lines expected;
    } cases[] = {
        {"CR LF", "a\r\nb", 64, {"1:a@3", "1:b@4"}},
        {"empty line", "a\n\nb", 64, {"1:a@2", "0:@3", "1:b@4"}},
        {"LF CR is one end", "a\n\rb", 64, {"1:a@3", "1:b@4"}},
        {"lone CR", "a\rb\r", 64, {"1:a@2", "1:b@4"}},
        {"cut and continued", "abcdef\ng", 4, {"3:abc@3", "3:def@7", "1:g@8"}},
        {"cut at a character", "ab\xC3\xA9z", 4, {"2:ab@2", "3:\xC3\xA9z@5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, buffer_lines(c.text, c.size));
    }

    // The junk shows that a call at the end of the text still empties the destination.
    char destination[8] = "junk";
    int position = 4;
    EXPECT_EQ(0, util_buffer_line("a\r\nb", 4, &position, destination, 8)); // at the end
    EXPECT_STREQ("", destination);
    position = -1;
    EXPECT_EQ(0, util_buffer_line("a\r\nb", 4, &position, destination, 8));
    position = 0;
    EXPECT_EQ(0, util_buffer_line(nullptr, 4, &position, destination, 8));
    EXPECT_EQ(0, util_buffer_line("ab", 2, nullptr, destination, 8));
    EXPECT_EQ(0, util_buffer_line("ab", 2, &position, destination, 0));
    EXPECT_EQ(0, position);
}

TEST(LineReaders, TabFields)
{
    struct {
        const char* name;
        const char* text;
        int size;
        lines expected; // "result:field@position" until a failure or the end
    } cases[] = {
        {"empty then b", "\tb", 8, {"1:@1", "1:b@2", "1:@2"}},
        {"three fields", "A-101\tFloor plan\t2", 16, {"1:A-101@6", "1:Floor plan@17", "1:2@18"}},
        {"field fills the buffer", "abc\tx", 4, {"1:abc@4", "1:x@5"}},
        {"field fills at the end", "abc", 4, {"1:abc@3"}},
        {"field too long", "abcd\tx", 4, {"0:abc@3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines got;
        int position = 0;
        char field[32];
        // The number of expected entries sets the number of calls, because the end has no result
        // of its own: once the "b" of the first case is read, a further call returns 1 with an
        // empty field and position stays at 2.
        for (int i = 0; i < (int)c.expected.size(); i++) {
            int n = util_next_field(c.text, &position, field, c.size);
            got.push_back(std::to_string(n) + ":" + field + "@" + std::to_string(position));
        }
        EXPECT_EQ(c.expected, got);
    }
    int position = 0;
    char field[4];
    EXPECT_EQ(0, util_next_field(nullptr, &position, field, 4));
    EXPECT_EQ(0, util_next_field("a", &position, nullptr, 4));
    EXPECT_EQ(0, util_next_field("a", &position, field, 1));
}
