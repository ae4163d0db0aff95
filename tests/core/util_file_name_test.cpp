/*
 * Checks how a file name is put together from a number, a text and a suffix, how a known extension
 * is cut off a name, and when two colours count as different. The name builder is run in its
 * simple and normal modes, then with ever smaller output sizes. Output arrays are filled with 'z'
 * first, so a missing terminator or a byte written too far shows up.
 */
#include "core/util_file_name.h"
#include "core/util_rgb.h"

#include <gtest/gtest.h>
#include <cstring>

TEST(FileName, CleansTextsInBothModes)
{
    struct {
        const char* name;
        int number;
        const char* text;
        const char* suffix;
        bool simple;
        const char* expected;
        // The result counts prefix, uncleaned text and suffix, not what was written: "Roof!!"
        // gives 6 though "roof" has 4 letters, and the first case gives 2 + 18 + 4 = 24. Number 0
        // adds no prefix.
        int result;
    } cases[] = {
        {"simple with prefix and suffix", 3, "Floor Plan A-1.pdf", ".kdi", true, "3_floor_plan_a_1_pdf.kdi", 24},
        {"simple: a leading run becomes _", 0, "  Level 2", nullptr, true, "_level_2", 9},
        {"simple: a trailing run leaves nothing", 0, "Roof!!", nullptr, true, "roof", 6},
        {"simple: UTF-8 bytes are one run", 0, "Caf\xc3\xa9 Bar", nullptr, true, "caf_bar", 9},
        {"normal keeps the path", 0, "C:\\Temp\\x?.txt", nullptr, false, "C:\\Temp\\x.txt", 14},
        {"normal drops a colon elsewhere", 0, "a:b:c", nullptr, false, "a:bc", 5},
        {"normal drops the unsafe characters", 0, "a\"&*<>`{|}~\x7f\tb", nullptr, false, "ab", 14},
        {"normal turns UTF-8 into one _", 0, "Caf\xc3\xa9 Bar", nullptr, false, "Caf_ Bar", 9},
        {"normal: UTF-8 at the end leaves nothing", 0, "Caf\xc3\xa9", nullptr, false, "Caf", 5},
        {"negative number", -2, "x", ".a", true, "-2_x.a", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char out[64];
        memset(out, 'z', sizeof out);
        EXPECT_EQ(c.result, util_make_file_name(out, sizeof out, c.number, c.text, c.suffix, c.simple));
        EXPECT_STREQ(c.expected, out);
    }
}

TEST(FileName, CutsTheTextToFitPrefixAndSuffix)
{
    struct {
        // The size includes the terminator: of 12 bytes, "7_" takes 2, ".kdi" 4 and the terminator
        // 1, leaving 5 for the text. The text gives way first, then the suffix.
        int size;
        const char* expected;
    } cases[] = {
        {12, "7_abcde.kdi"}, // room for 5 text bytes
        {9, "7_ab.kdi"},
        {7, "7_.kdi"},       // no room for the text
        {5, "7_.k"},         // only what fits of prefix and suffix
        {2, "7"},
        {1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        char out[32];
        memset(out, 'z', sizeof out);
        util_make_file_name(out, c.size, 7, "abcdefghij", ".kdi", true);
        EXPECT_STREQ(c.expected, out);
        EXPECT_EQ('z', out[c.size]) << "wrote beyond the size";
    }
    char out[8];
    EXPECT_EQ(3, util_make_file_name(out, sizeof out, 0, "abc", nullptr, false));
    // Without a text, number or suffix the output is still terminated, so the old "abc" is gone.
    EXPECT_EQ(0, util_make_file_name(out, sizeof out, 0, nullptr, nullptr, false));
    EXPECT_STREQ("", out);
}

TEST(FileName, CutsOnlyKnownDocumentExtensions)
{
    struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a.pdf", "a"}, {"plan.TIF", "plan"}, {".pdf", ".pdf"}, {"a.Pdf", "a.Pdf"},
        {"a.jpeg", "a.jpeg"}, {"sheet.kdi", "sheet"}, {"x.png", "x"}, {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char text[32];
        strcpy(text, c.text);
        // The cut is made in place. An extension in mixed case stays, and so does a name that is
        // nothing but an extension.
        util_cut_doc_extension(text);
        EXPECT_STREQ(c.expected, text);
    }
    util_cut_doc_extension(nullptr);
}

TEST(Colour, DiffersWhenMissingOrAnyChannelDiffers)
{
    rgb_color a{1, 2, 3}, same{1, 2, 3}, other{1, 2, 4};
    EXPECT_FALSE(util_rgb_differs(&a, &same));
    EXPECT_TRUE(util_rgb_differs(&a, &other));
    EXPECT_TRUE(util_rgb_differs(&a, nullptr));
    EXPECT_TRUE(util_rgb_differs(nullptr, nullptr));
}
