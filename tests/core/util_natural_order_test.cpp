/*
 * Checks that runs of digits inside names are compared by number, so "sheet 2" comes before "sheet
 * 10", and that the order works in a sort. Each pair goes through the cased and the folded
 * comparison and through strnatcmp0, whose last argument chooses between them: 0 for cased, 1 for
 * folded.
 */
#include "core/util_natural_order.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

TEST(NaturalOrder, Pairs)
{
    struct {
        const char* a;
        const char* b;
        int cased;  // strnatcmp
        int folded; // strnatcasecmp
    } cases[] = {
        {"sheet 2", "sheet 10", -1, -1},
        {"a9", "a10", -1, -1},
        {"x10", "x9", +1, +1},
        {"007", "7", 0, 0},
        {"  abc", "abc", 0, 0},
        {"a 1", "a1", 0, 0},
        {"a  b", "a b", 0, 0},
        {"Plan", "plan", -1, 0},
        {"abc", "abcd", -1, -1},
        {"", "a", -1, -1},
        {"", "  00", 0, 0},
        {"x01", "x1", -1, -1},       // a run starting with 0 is a fraction
        {"x1.05", "x1.5", -1, -1},
        {"x1.5", "x1.50", -1, -1},
        {"a0010", "a002", -1, -1},   // both fractional: left-aligned
        {"123", "124", -1, -1},
        {"1000", "999", +1, +1},
        {"2a", "2b", -1, -1},
        {"\xC3\xA9", "e", -1, -1},   // bytes of 128 and above sort first
        {"_a", "a", -1, +1},         // "_" lies between the capitals and the small letters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(c.cased, strnatcmp(c.a, c.b));
        // Swapping the arguments must flip the sign exactly, with equal pairs staying 0; a sort
        // depends on this symmetry.
        EXPECT_EQ(-c.cased, strnatcmp(c.b, c.a));
        EXPECT_EQ(c.folded, strnatcasecmp(c.a, c.b));
        EXPECT_EQ(-c.folded, strnatcasecmp(c.b, c.a));
        EXPECT_EQ(c.cased, strnatcmp0(c.a, c.b, 0));
        EXPECT_EQ(c.folded, strnatcmp0(c.a, c.b, 1));
    }
}

TEST(NaturalOrder, SortsRealSheetNames)
{
    std::vector<std::string> names = {
        "A-10 Roof Plan.pdf",    "A-2 Second Floor.pdf", "a-1 First Floor.pdf",
        "S-1.1 Foundations.tif", "S-1.10 Framing.tif",   "S-1.2 Details.tif",
        "E-100 Lighting.pdf",    "E-20 Power.pdf",       "Sheet 003.jpg",
        "Sheet 1.jpg",           "Sheet 20.jpg",         "M1 HVAC.pdf",
    };
    // Folding matters here: by character code "a-1" would come after the names that start with a
    // capital. No two of these names compare equal, so there is one possible result even though
    // std::sort is not stable.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) {
                  return strnatcasecmp(a.c_str(), b.c_str()) < 0;
              });
    // "Sheet 003" precedes "Sheet 1" because its run starts with 0 and is compared from the left,
    // while "S-1.2" precedes "S-1.10" as 2 before 10.
    std::vector<std::string> expected = {
        "a-1 First Floor.pdf",   "A-2 Second Floor.pdf", "A-10 Roof Plan.pdf",
        "E-20 Power.pdf",        "E-100 Lighting.pdf",   "M1 HVAC.pdf",
        "S-1.1 Foundations.tif", "S-1.2 Details.tif",    "S-1.10 Framing.tif",
        "Sheet 003.jpg",         "Sheet 1.jpg",          "Sheet 20.jpg",
    };
    EXPECT_EQ(expected, names);
}
