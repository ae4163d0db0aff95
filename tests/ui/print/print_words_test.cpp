/*
 * Checks that a translated print pattern is taken only with the same conversions as the original,
 * and that names convert between UTF-32 and UTF-8 without splitting a character.
 */
#include "ui/print/print_words.h"

#include "tests/support/bridge_translate_double.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(PrintWords, TranslationUsedOnlyWhenItsConversionsMatch)
{
    const char pattern[] = " (%.1fx%.1f)";
    bridge_translate_double_set(pattern, " (%.1f×%.1f)");
    EXPECT_STREQ(print_translate_pattern(pattern), " (%.1f×%.1f)");
    bridge_translate_double_set(pattern, " (%s x %.1f)");
    EXPECT_STREQ(print_translate_pattern(pattern), pattern);
    bridge_translate_double_set(pattern, " (%.1f)");
    EXPECT_STREQ(print_translate_pattern(pattern), pattern);
    bridge_translate_double_set(pattern, " (%.1fx%.1f %");
    EXPECT_STREQ(print_translate_pattern(pattern), pattern);
    // The double is emptied so that its last answer does not reach the tests that follow.
    bridge_translate_double_clear();
}

TEST(PrintWords, FormNameCutsOnCharacterBoundaries)
{
    // 32 characters without a terminator, the last ones two bytes each.
    char32_t name[32];
    for (int i = 0; i < 32; ++i)
        name[i] = i < 30 ? U'A' : U'é';
    char out[200];
    EXPECT_EQ(print_utf32_to_utf8(name, 32, out, sizeof out), 34);
    EXPECT_EQ(std::strlen(out), 34u);
    char small[32];  // room for 30 'A' and no whole 'é'
    // 30 + 2 bytes would fill all 32 and leave no place for the terminator, so the first é is
    // dropped whole.
    EXPECT_EQ(print_utf32_to_utf8(name, 32, small, sizeof small), 30);

    char32_t back[4];
    // Four characters fill back completely: é and € land in the last two places, xyz is dropped
    // and no terminator follows.
    print_utf8_to_utf32("Ab\xC3\xA9\xE2\x82\xACxyz", back, 4);
    EXPECT_EQ(back[2], U'é');
    EXPECT_EQ(back[3], U'€');
    print_utf8_to_utf32("\xFF\xC3", back, 4);
    EXPECT_EQ(back[0], char32_t(0xFFFD));
    EXPECT_EQ(back[1], char32_t(0xFFFD));
    EXPECT_EQ(back[2], char32_t(0));
}
