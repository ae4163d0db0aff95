#include "core/util_escape.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

TEST(Escapes, XmlEscapeFollowsTheRoomRule)
{
    struct {
        const char* text;
        int size;
        int result;
        const char* expected;
    } cases[] = {
        {"plain", 6, 1, "plain"},   // nothing to escape: fits with no spare byte
        {"plain", 5, 0, "plain"},   // as long as the size
        {"&", 7, 1, "&amp;"},       // five characters, the spare byte, the terminator
        {"&", 6, 0, "&"},
        {"a<b>c", 64, 1, "a&lt;b&gt;c"},
        {"\"x'", 64, 1, "&quot;x&apos;"},
        {"R&D \"A\"", 64, 1, "R&amp;D &quot;A&quot;"},
        {"", 1, 1, ""},
        {"5'-0\" <2>", 18, 0, "5'-0\" <2>"}, // failed: the text is left as it was
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char text[64];
        memset(text, 'Z', sizeof text);
        strcpy(text, c.text);
        EXPECT_EQ(c.result, util_xml_escape(text, c.size));
        EXPECT_STREQ(c.expected, text);
    }
    EXPECT_EQ(0, util_xml_escape(nullptr, 8));
}

// Appending gives the very escapes of the in-place form, whatever the
// length, after what the string already held.
TEST(Escapes, XmlEscapeAppendMatchesTheInPlaceEscape)
{
    const std::string long_text = std::string(300, 'x') + "<&>" + std::string(300, '"');
    for (const char* text : {"plain", "&", "a<b>c", "\"x'", "R&D \"A\"", "", "&&''<<>>\"\"",
                             "ends with &", long_text.c_str()}) {
        SCOPED_TRACE(text);
        std::vector<char> in_place(strlen(text) * 6 + 2);
        strcpy(in_place.data(), text);
        ASSERT_EQ(1, util_xml_escape(in_place.data(), (int)in_place.size()));
        std::string appended = "before ";
        util_xml_escape_append(&appended, text);
        EXPECT_EQ(std::string("before ") + in_place.data(), appended);
    }
    std::string unchanged = "kept";
    util_xml_escape_append(&unchanged, nullptr);
    EXPECT_EQ("kept", unchanged);
}

TEST(Escapes, NewlinesRoundTrip)
{
    const char* original = "line one\nline two\n\nend";
    char text[64];
    strcpy(text, original);
    EXPECT_EQ(1, util_escape_newlines(text, sizeof text));
    EXPECT_STREQ("line one\\nline two\\n\\nend", text);
    EXPECT_EQ(nullptr, strchr(text, '\n'));
    util_unescape_newlines(text);
    EXPECT_STREQ(original, text);

    strcpy(text, "a\nb");
    EXPECT_EQ(0, util_escape_newlines(text, 5)); // "a\\nb" needs 6 with the spare byte
    EXPECT_STREQ("a\nb", text);
    EXPECT_EQ(1, util_escape_newlines(text, 6));
    EXPECT_STREQ("a\\nb", text);

    // A backslash typed before an n becomes a line feed too.
    strcpy(text, "C:\\new");
    util_unescape_newlines(text);
    EXPECT_STREQ("C:\new", text);
    util_unescape_newlines(nullptr);
}
