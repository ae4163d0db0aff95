/*
 * Feeds byte strings to util_is_utf8 and util_utf8_from_legacy and checks the two answers
 * together. Text that is valid UTF-8 must come back unchanged; otherwise each byte of the whole
 * string is converted alone, even where part of it looked like UTF-8.
 */
#include "core/util_legacy_text.h"

#include <gtest/gtest.h>
#include <string>

// Whether bytes count as UTF-8 decides whether they are converted at all,
// so each case gives both answers.
TEST(LegacyText, UTF8KeptEverythingElseReadAsWindows1252)
{
    // One byte may grow to two or three: 0xE9 becomes C3 A9 and 0x80 becomes E2 82 AC, while a
    // byte without a character, such as 0x81, becomes EF BF BD.
    struct {
        const char* name;
        std::string bytes;
        bool utf8;
        std::string expected;
    } cases[] = {
        {"empty", "", true, ""},
        {"ASCII", "Sq. Feet", true, "Sq. Feet"},
        {"two, three and four bytes", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xA8", true,
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xA8"},
        {"Latin letters", "B\xE9ton \xE0 \xFF", false, "B\xC3\xA9ton \xC3\xA0 \xC3\xBF"},
        {"the bytes 0x80 to 0x9F", "\x80 \x93\x94 \x99", false,
         "\xE2\x82\xAC \xE2\x80\x9C\xE2\x80\x9D \xE2\x84\xA2"},
        {"an unused byte", "a\x81z", false, "a\xEF\xBF\xBDz"},
        {"a sequence cut at the end", "caf\xC3", false, "caf\xC3\x83"},
        {"an overlong form", "\xC0\xAF", false, "\xC3\x80\xC2\xAF"},
        {"an overlong three-byte form", "\xE0\x80\xAF", false, "\xC3\xA0\xE2\x82\xAC\xC2\xAF"},
        {"a surrogate", "\xED\xA0\x80", false, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false,
         "\xC3\xB4\xEF\xBF\xBD\xE2\x82\xAC\xE2\x82\xAC"},
        {"a stray continuation byte", "a\xA9", false, "a\xC2\xA9"},
        {"a zero byte is a character", std::string("a\0b", 3), true, std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The size is passed along, so a zero byte does not end the text and "a\0b" counts as
        // three bytes.
        EXPECT_EQ(c.utf8, util_is_utf8(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(c.expected, util_utf8_from_legacy(c.bytes.data(), c.bytes.size()));
    }
}
