/*
 * Runs a table of texts through url_encode: letters, digits and - . _ ~ stay, while the other
 * bytes become % and two lower-case hex digits, and the caller frees the result.
 */
#include "core/url_encode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(UrlEncode, KeepsUnreservedCharactersOnly)
{
    struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {"a~b c/d", "a~b%20c%2fd"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"x=1&y=2#z", "x%3d1%26y%3d2%23z"},
        {"100%", "100%25"},
        {"\xc3\xa9t\xc3\xa9", "%c3%a9t%c3%a9"},
        {std::string("\x01\x7f\xff", 3), "%01%7f%ff"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        char* encoded = url_encode(c.text.c_str());
        ASSERT_NE(nullptr, encoded);
        EXPECT_STREQ(c.expected, encoded);
        free(encoded);
    }
}
