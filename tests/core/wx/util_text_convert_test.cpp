/*
 * Checks how text is made plain, escaped for XML and read as numbers, both on C buffers changed in
 * place and on toolkit strings. The buffer tests copy a literal into an array, run the function
 * and compare the result code as well as the text, since a code of 0 can mean that nothing needed
 * changing. Small buffers pin down where a growing text is cut. The last test changes the numeric
 * locale of the whole process and puts it back.
 */
#include "core/util_text_convert.h"
#include "core/wx/util_text_wx.h"

#include <gtest/gtest.h>
#include <clocale>
#include <cstring>
#include <string>

TEST(PlainText, NormalisesBuffers)
{
    // The result is 1 when the buffer was changed and 0 when it was left as it was. CR LF counts
    // as one break: it gives a single blank with the flag set and vanishes without it. Text that
    // isn't valid UTF-8 isn't even trimmed, so its blank at the end stays.
    struct {
        const char* name;
        const char* text;
        int line_breaks_to_blanks;
        int result;
        const char* expected;
    } cases[] = {
        {"blanks and line breaks only", " \r\n \n\t", 1, 1, ""},
        {"empty", "", 1, 0, ""},
        {"half and en dash", "  \xC2\xBD \xE2\x80\x93 ", 1, 1, "1/2 -"},
        {"already plain", "Floor plan 1/2", 1, 0, "Floor plan 1/2"},
        {"CR LF with blank", "first\r\nsecond", 1, 1, "first second"},
        {"CR LF without", "first\r\nsecond", 0, 1, "firstsecond"},
        {"inner tab", "a\tb", 1, 1, "a b"},
        {"left double quote stays", "\xE2\x80\x9Cq\xE2\x80\x9D", 1, 1, "\xE2\x80\x9Cq\""},
        {"quotes and ligature", "\xE2\x80\x98" "of\xEF\xAC\x81" "ce\xE2\x80\x99 `x", 1, 1,
         "'office' 'x"},
        {"every fraction", "\xE2\x85\x9B\xC2\xBC\xE2\x85\x9C\xC2\xBD\xE2\x85\x9D\xC2\xBE\xE2\x85\x9E"
                           "\xE2\x85\x93\xE2\x85\x94", 1, 1, "1/81/43/81/25/83/47/81/32/3"},
        {"every dash", "\xE2\x80\x90\xE2\x80\x91\xE2\x80\x92\xE2\x80\x93\xE2\x80\x94\xE2\x80\x95",
         1, 1, "------"},
        {"not UTF-8 is left alone", "caf\xE9 ", 1, 0, "caf\xE9 "},
        {"plain ASCII with white space at the ends", "\va b\f", 1, 1, "a b"},
        {"plain ASCII with a blank at the end", "a b ", 1, 1, "a b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[64];
        strcpy(buffer, c.text);
        EXPECT_EQ(c.result, util_wx_plain_text_c(buffer, sizeof buffer, c.line_breaks_to_blanks));
        EXPECT_STREQ(c.expected, buffer);
    }
    // The result is cut at the buffer size, never inside a character.
    char small[6];
    // Five bytes become five: the blank in front goes, and the two-byte half grows to the three of
    // "1/2". With the closing zero that exactly fills the buffer.
    strcpy(small, " ab\xC2\xBD");
    EXPECT_EQ(1, util_wx_plain_text_c(small, sizeof small, 1));
    EXPECT_STREQ("ab1/2", small);
    char tiny[8];
    strcpy(tiny, "\xE2\x80\x9C" "a ");
    // A size of 4 leaves three bytes for text. The quote takes all three, so the letter after it
    // is dropped.
    EXPECT_EQ(1, util_wx_plain_text_c(tiny, 4, 1));
    EXPECT_STREQ("\xE2\x80\x9C", tiny);
}

TEST(PlainText, ToolkitStrings)
{
    wxString text = wxString::FromUTF8("5\xE2\x80\x94" "6 \xE2\x80\x9D\xC2\xBD\t");
    // The punctuation step alone changes the dash and the closing quote but leaves the fraction
    // and the tab, which the full conversion below then replaces.
    util_wx_plain_punctuation(text);
    EXPECT_EQ(wxString::FromUTF8("5-6 \"\xC2\xBD\t"), text);
    EXPECT_EQ(1, util_wx_plain_text(text));
    EXPECT_EQ("5-6 \"1/2 ", text); // no trimming on toolkit strings
    EXPECT_EQ(0, util_wx_plain_text(text));
    wxString empty;
    EXPECT_EQ(0, util_wx_plain_text(empty));

    wxString name = "0012^Floor plan";
    util_wx_strip_order_prefix(name);
    EXPECT_EQ("Floor plan", name);
    // The prefix is four digits and a caret; three digits, a missing caret or a letter in front
    // leave the name whole.
    for (const char* kept : {"012^Floor", "0012Floor", "A012^x", ""}) {
        wxString other = kept;
        util_wx_strip_order_prefix(other);
        EXPECT_EQ(kept, other);
    }
}

TEST(XmlText, EscapesOneLevel)
{
    EXPECT_EQ("a &lt; b &amp; c", util_wx_xml_escape("a < b & c"));
    EXPECT_EQ("a < b & c", util_wx_xml_unescape(util_wx_xml_escape("a < b & c")));
    // Unescaping must not look at its own output again: a second pass would turn this result into
    // a bare "<".
    EXPECT_EQ("&lt;", util_wx_xml_unescape("&amp;lt;"));
    EXPECT_EQ("&amp;amp;", util_wx_xml_escape("&amp;"));
    EXPECT_EQ("\"'&amp;#38;", util_wx_xml_escape("\"'&#38;")); // quotes and references stay

    char buffer[32];
    strcpy(buffer, "x > \xC3\xA9 & y");
    EXPECT_EQ(buffer, util_wx_xml_escape_c(buffer, sizeof buffer));
    EXPECT_STREQ("x &gt; \xC3\xA9 &amp; y", buffer);
    EXPECT_STREQ("x > \xC3\xA9 & y", util_wx_xml_unescape_c(buffer, sizeof buffer));

    // Cut at size - 1 bytes, which may split an entity.
    char small[8];
    strcpy(small, "a&b");
    util_wx_xml_escape_c(small, sizeof small);
    EXPECT_STREQ("a&amp;b", small);
    strcpy(small, "a&b<");
    // The full result would be "a&amp;b&lt;", eleven bytes; the first seven happen to end between
    // entities.
    util_wx_xml_escape_c(small, sizeof small);
    EXPECT_STREQ("a&amp;b", small);
    strcpy(small, "<<");
    util_wx_xml_escape_c(small, 6);
    EXPECT_STREQ("&lt;&", small);
}

TEST(UserNumbers, ParseDouble)
{
    // The result and the value are separate: with text left over, as in "7ft", the number is
    // stored although the result is 0. Blanks are accepted in front but not behind, and an
    // overflowing number stores nothing.
    struct {
        const char* text;
        int result;
        double value; // 99 when left unchanged
    } cases[] = {
        {"  12.5", 1, 12.5}, {"12.5  ", 0, 12.5}, {"feet", 0, 99}, {"", 0, 99},
        {"-3", 1, -3},       {"7ft", 0, 7},       {"1e999", 0, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double value = 99;
        EXPECT_EQ(c.result, util_wx_parse_double(c.text, &value));
        EXPECT_EQ(c.value, value);
    }
    EXPECT_EQ(0, util_wx_parse_double(nullptr, nullptr));
}

TEST(UserNumbers, DecimalCommaLocaleReadsAComma)
{
    // Copied into a string because the next setlocale call may overwrite the text this one points
    // to.
    std::string saved = setlocale(LC_NUMERIC, nullptr);
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    double value = 0;
    int result = util_wx_parse_double("2,25", &value);
    // Restored before the checks, so the comma doesn't carry over into later tests.
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(1, result);
    EXPECT_EQ(2.25, value);
}
