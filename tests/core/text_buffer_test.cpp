/*
 * Takes the growing text buffer through its whole life: created with a starting capacity, filled
 * by plain, line and counted-line appends, then released. The release hands back the text and its
 * length, and the tests free that text, not the buffer. Appends answer 1 or 0, while length and
 * capacity are read straight from the struct to show when it grew.
 */
#include "core/text_buffer.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

TEST(TextBuffer, GrowsByAThirdPlusTheRequest)
{
    text_buffer* buffer = textbuf_create(10);
    ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(1, textbuf_add("12345678", buffer)); // 0 + 8 + 1 < 10: in place
    EXPECT_EQ(10, buffer->capacity);
    EXPECT_EQ(1, textbuf_add("9", buffer)); // 8 + 1 + 1 is not below 10
    // The old capacity, a third of it rounded down, the one byte asked for and 2 more make 16.
    EXPECT_EQ(10 + 3 + 1 + 2, buffer->capacity);

    text_buffer* other = textbuf_create(10);
    EXPECT_EQ(1, textbuf_add("123456789", other));
    // The same sum with nine bytes asked for: 10 + 3 + 9 + 2 = 24.
    EXPECT_EQ(24, other->capacity);
    int length = -1;
    char* text = textbuf_release(other, &length);
    EXPECT_STREQ("123456789", text);
    EXPECT_EQ(9, length);
    free(text);

    // A line append may use the spare byte.
    text_buffer* line = textbuf_create(4);
    EXPECT_EQ(1, textbuf_add_line("ab", line));
    // Two letters, the line feed and the terminator fill the 4 bytes exactly; a plain append of
    // three bytes would have grown here.
    EXPECT_EQ(4, line->capacity);
    EXPECT_EQ(3, line->length);
    text = textbuf_release(line, &length);
    EXPECT_STREQ("ab\n", text);
    free(text);

    text = textbuf_release(buffer, &length);
    EXPECT_STREQ("123456789", text);
    free(text);
}

TEST(TextBuffer, BuildsALargeFile)
{
    text_buffer* buffer = textbuf_create(10000);
    std::string expected;
    for (int i = 0; i < 20000; i++) {
        std::string line = "group:" + std::to_string(i);
        ASSERT_EQ(1, textbuf_add_line(line.c_str(), buffer));
        ASSERT_EQ(1, textbuf_add("x=", buffer));
        // An empty line append adds just the line feed, which ends the "x=" begun by the plain
        // append.
        ASSERT_EQ(1, textbuf_add_line("", buffer));
        expected += line + "\nx=\n";
        // Length must stay strictly below capacity, or the terminator would have no byte.
        ASSERT_LT(buffer->length, buffer->capacity);
    }
    int length = 0;
    char* text = textbuf_release(buffer, &length);
    ASSERT_EQ((int)expected.size(), length);
    EXPECT_EQ(expected, std::string(text, (size_t)length));
    free(text);
}

TEST(TextBuffer, FreshAndBadArguments)
{
    text_buffer* buffer = textbuf_create(1);
    ASSERT_NE(nullptr, buffer);
    int length = -1;
    char* text = textbuf_release(buffer, &length);
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("", text);
    EXPECT_EQ(0, length);
    free(text);

    EXPECT_EQ(nullptr, textbuf_create(0));
    EXPECT_EQ(nullptr, textbuf_release(nullptr, &length));
    EXPECT_EQ(0, textbuf_add("x", nullptr));
    EXPECT_EQ(0, textbuf_add_line("x", nullptr));
}

TEST(TextBuffer, LineOfAGivenLength)
{
    text_buffer* buffer = textbuf_create(4);
    ASSERT_NE(nullptr, buffer);
    // Only the bytes counted are taken: the text needs no terminator there.
    EXPECT_EQ(1, textbuf_add_line_n("abcdef", 3, buffer));
    EXPECT_EQ(1, textbuf_add_line_n("", 0, buffer));
    EXPECT_EQ(1, textbuf_add_line_n("x=12,34", 7, buffer));
    // Refused without a change.
    EXPECT_EQ(0, textbuf_add_line_n("abc", -1, buffer));
    EXPECT_EQ(0, textbuf_add_line_n(nullptr, 2, buffer));
    EXPECT_EQ(0, textbuf_add_line_n("abc", 3, nullptr));
    int length = 0;
    char* text = textbuf_release(buffer, &length);
    EXPECT_EQ(std::string("abc\n\nx=12,34\n"), std::string(text, (size_t)length));
    EXPECT_EQ('\0', text[length]);
    free(text);
}
