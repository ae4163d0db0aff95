/*
 * Checks the string helpers that edit C strings in place or measure them, mostly with tables of
 * input and expected text. The sizes given to the copying, appending and replacing helpers are
 * whole buffer sizes, closing zero included, so a size of 5 leaves room for 4 bytes. Helpers that
 * cut text are also tried with UTF-8 characters of two and three bytes. Null and empty inputs sit
 * beside the ordinary cases, since each helper has a set answer for them.
 */
#include "core/util_string.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

TEST(BoundedString, CopyCutsAndZeroFills)
{
    // With "caf\xc3\xa9" and size 5, four bytes would fit, but the fourth is the first half of a
    // character, so the copy ends at "caf". Size 6 has room for both halves.
    struct {
        const char* source;
        int size;
        const char* expected;
    } cases[] = {
        {"abcdefghij", 5, "abcd"},
        {"abcdefghij", 1, ""},
        {"abc", 10, "abc"},
        {"", 4, ""},
        {nullptr, 4, ""},
        {"caf\xc3\xa9", 5, "caf"},        // never half of a UTF-8 character
        {"caf\xc3\xa9", 6, "caf\xc3\xa9"},
        {"\xe2\x82\xac\xe2\x82\xac", 6, "\xe2\x82\xac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.source ? c.source : "(null)") << " size " << c.size);
        char buffer[16];
        // The 'x' filling tells bytes the copy zeroed from bytes it left alone. Each size must
        // stay below 16, because the byte at index `size` is read as well.
        memset(buffer, 'x', sizeof buffer);
        int length = util_strncpy(buffer, c.source, c.size);
        EXPECT_STREQ(c.expected, buffer);
        EXPECT_EQ((int)strlen(c.expected), length);
        for (int i = length; i < c.size; i++)
            ASSERT_EQ(0, buffer[i]) << "byte " << i << " not zeroed";
        EXPECT_EQ('x', buffer[c.size]) << "wrote beyond the size";
    }
}

TEST(BoundedString, AppendStopsAtTheSize)
{
    struct {
        const char* start;
        const char* source;
        int size;
        const char* expected;
    } cases[] = {
        {"abcd", "efg", 5, "abcd"},
        {"ab", "cdefg", 5, "abcd"},
        {"", "abc", 8, "abc"},
        {"ab", "", 8, "ab"},
        {"ab", "\xc3\xa9\xc3\xa9", 5, "ab\xc3\xa9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.source);
        char buffer[16] = {0};
        strcpy(buffer, c.start);
        // The result is the length of the joined text, not of the part added: "ab" and "cdefg"
        // with size 5 give 4.
        int length = util_strncat(buffer, c.source, c.size);
        EXPECT_STREQ(c.expected, buffer);
        EXPECT_EQ((int)strlen(c.expected), length);
    }
    // A null source appends nothing.
    char buffer[8] = "ab";
    EXPECT_EQ(2, util_strncat(buffer, nullptr, sizeof buffer));
    EXPECT_STREQ("ab", buffer);
}

TEST(BoundedString, ReplaceAll)
{
    // Replaced text is searched again: five spaces with "  " turned into " " shrink to 4, 3, 2 and
    // then 1, which makes 4 replacements. A single pass over separate pairs would make 2 and leave
    // three spaces.
    struct {
        const char* text;
        const char* find;
        const char* replacement;
        int size;
        const char* expected;
        int count;
    } cases[] = {
        {"a&b&c", "&", "and", 64, "aandbandc", 2},
        // the second ampersand ends up beyond the text's original length
        {"&&", "&", "and", 64, "andand", 2},
        {"x     y", "  ", " ", 64, "x y", 4},
        {"abc", "z", "y", 64, "abc", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[64];
        util_strncpy(buffer, c.text, sizeof buffer);
        EXPECT_EQ(c.count, util_replace_all(c.find, c.replacement, buffer, c.size));
        EXPECT_STREQ(c.expected, buffer);
    }
    // Text pushed beyond the size is lost at the end, the buffer stays terminated.
    char small[8];
    // Size 8 holds 7 characters. The text grows to "and&&&", then to "andand&" with the last
    // ampersand pushed out, then to "andanda", so 3 replacements are counted and not 4.
    util_strncpy(small, "&&&&", sizeof small);
    EXPECT_EQ(3, util_replace_all("&", "and", small, sizeof small));
    EXPECT_STREQ("andanda", small);

    char text[8] = "abc";
    EXPECT_EQ(-1, util_replace_all("", "x", text, sizeof text));
    EXPECT_EQ(-1, util_replace_all(nullptr, "x", text, sizeof text));
    EXPECT_EQ(-1, util_replace_all("a", nullptr, text, sizeof text));
    EXPECT_EQ(-1, util_replace_all("a", "x", nullptr, 8));
    // A size of 1 has room for the closing zero alone and is refused like a null argument, with -1
    // rather than a count of 0.
    EXPECT_EQ(-1, util_replace_all("a", "x", text, 1));
    EXPECT_EQ(-1, util_replace_char('a', 'b', nullptr));
    EXPECT_EQ(1, util_replace_char('a', 'b', text));
    EXPECT_STREQ("bbc", text);
}

TEST(BoundedString, TrimsAndPrefix)
{
    // The helpers share one signature and edit in place, so one table can drive them all. Case
    // changes touch ASCII letters only: the two bytes of "\xc3\xa9" come back unchanged.
    struct {
        void (*edit)(char*);
        const char* text;
        const char* expected;
    } cases[] = {
        {util_trim_left, "   ", ""},
        {util_trim_left, " a\n", "a\n"},
        {util_trim_left, "\t\r\nab c", "ab c"},
        {util_trim_left, "", ""},
        {util_trim_right, "\r\n\r\n", ""},
        {util_trim_right, "ab \t\r\n", "ab"},
        {util_trim_right, "", ""},
        {util_to_lower, "Plan A.PDF", "plan a.pdf"},
        {util_to_upper, "plan \xc3\xa9.pdf", "PLAN \xc3\xa9.PDF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[32];
        util_strncpy(buffer, c.text, sizeof buffer);
        c.edit(buffer);
        EXPECT_STREQ(c.expected, buffer);
    }

    char lines[16] = "\r\n\n";
    EXPECT_EQ(0, util_strip_line_end(lines));
    char line[16] = "ab \r\n";
    // Only line-end characters go; the space before them stays and counts in the returned length
    // of 3.
    EXPECT_EQ(3, util_strip_line_end(line));
    EXPECT_STREQ("ab ", line);

    // A count of zero or less drops nothing, and one past the end leaves an empty text.
    struct {
        int count;
        const char* expected;
    } drops[] = {{0, "abcdef"}, {-2, "abcdef"}, {2, "cdef"}, {6, ""}, {9, ""}};
    for (const auto& d : drops) {
        char text[16] = "abcdef";
        util_drop_prefix(text, d.count);
        EXPECT_STREQ(d.expected, text) << d.count;
    }

    // Characters go in and bytes come out: the first 4 characters of "caf\xc3\xa9s" take 5 bytes.
    // Asking for more than the text holds gives its whole length.
    struct {
        const char* text;
        int chars;
        int bytes;
    } firsts[] = {{"abc", 2, 2}, {"caf\xc3\xa9s", 4, 5}, {"\xe2\x82\xac\xe2\x82\xac", 1, 3},
                  {"ab", 5, 2}, {"abc", 0, 0}, {nullptr, 3, 0}};
    for (const auto& f : firsts)
        EXPECT_EQ(f.bytes, util_utf8_chars_length(f.text, f.chars))
            << (f.text ? f.text : "(null)") << " " << f.chars;

    char raw[16] = "a\tb\x7f\xc3\xa9z";
    // The count of 4 covers the letter, the tab, the second letter and the 0x7f byte; the two
    // control bytes become spaces and the rest is outside the range.
    util_printable(raw, 4);
    EXPECT_STREQ("a b \xc3\xa9z", raw);
}

TEST(BoundedString, SearchAndTests)
{
    const char* name = "plan.pdf";
    EXPECT_EQ(name + 5, util_stristr(name, "PDF"));
    EXPECT_EQ(name, util_stristr(name, ""));
    EXPECT_EQ(nullptr, util_stristr("", "a"));
    EXPECT_EQ(nullptr, util_stristr(name, "pdfx"));

    EXPECT_TRUE(util_is_blank(""));
    EXPECT_TRUE(util_is_blank(nullptr));
    EXPECT_TRUE(util_is_blank(" \t\r\n"));
    EXPECT_FALSE(util_is_blank("\v"));
    EXPECT_FALSE(util_is_blank(" x"));

    // An empty text passes because no character in it fails the test; callers that need a number
    // must check for emptiness themselves.
    EXPECT_TRUE(util_all_digits(""));
    EXPECT_TRUE(util_all_digits("0123"));
    EXPECT_FALSE(util_all_digits("12a"));
    EXPECT_TRUE(util_all_letters("AbZz"));
    EXPECT_FALSE(util_all_letters("Ab1"));
    EXPECT_TRUE(util_is_digit('7'));
    EXPECT_FALSE(util_is_digit('a'));
}
