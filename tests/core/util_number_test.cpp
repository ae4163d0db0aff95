/*
 * Checks number formatting and parsing against tables of edge cases. Formatting keeps at most
 * eight decimals and trims trailing zeros; parsing reads a leading number and ignores what follows
 * it. The parsers that store through a pointer return 1 or 0, and a refused text leaves the
 * caller's variable as it was, which the tests show by setting it beforehand.
 */
#include "core/util_number.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

TEST(Numbers, Format)
{
    struct {
        double value;
        const char* expected;
    } cases[] = {
        {2.5, "2.5"},   {12.10, "12.1"},        {100, "100"},  {-3, "-3"},
        {0, "0"},       {1.0 / 3, "0.33333333"}, {0.000000004, "0"},
        {-0.000000004, "-0"}, {1234567.125, "1234567.125"}, {100000, "100000"},
    };
    for (const auto& c : cases) {
        char buffer[64];
        EXPECT_STREQ(c.expected, util_format_number(c.value, buffer, sizeof buffer)) << c.value;
    }
    // Trimmed before it is cut: a short buffer keeps the integer part's zeros.
    char small[6];
    EXPECT_STREQ("10000", util_format_number(100000, small, sizeof small));
    EXPECT_EQ(nullptr, util_format_number(1, nullptr, 4));
    EXPECT_EQ(nullptr, util_format_number(1, small, 0));
}

// Whole numbers take a shorter road than fractions; both must give what
// the fixed form with eight decimals gives once trimmed, at the edges of
// that road too.
TEST(Numbers, WholeNumbersAsTheFixedFormTrimmed)
{
    // The values lie on both sides of 1e15 and include 2^53. At 1e15 a double can still hold a
    // half, so 1e15 + 0.5 has a fraction to print.
    for (double value : {0.0, -0.0, 1.0, -1.0, 96.0, -40.0, 1e14, 999999999999999.0, -999999999999999.0, 1e15,
                         -1e15, 9007199254740992.0, 1e20, 1e300, -1e300, 0.5, -0.5, 1e15 + 0.5}) {
        char fixed[400];
        snprintf(fixed, sizeof fixed, "%.8f", value);
        std::string expected = fixed;
        // The point stops the search, so zeros of the integer part survive: "-40.00000000" becomes
        // "-40." and then "-40".
        expected.erase(expected.find_last_not_of('0') + 1);
        if (expected.back() == '.')
            expected.pop_back();
        char text[400];
        EXPECT_EQ(expected, util_format_number(value, text, sizeof text)) << fixed;
    }
}

TEST(Numbers, Parse)
{
    struct {
        const char* text;
        int result;
        double value;
    } cases[] = {
        {"  12.5kg", 1, 12.5}, {"-0.25", 1, -0.25}, {"1.2.3", 1, 1.2}, {"1-2", 1, 1},
        {".5", 1, 0.5},        {"5.", 1, 5},         {"", 1, 0},       {"abc", 0, 99},
        {"kg 12", 0, 99},      {"0.1", 1, 0.1},      {"007", 1, 7},
        {"123456789012345678901234567890123456789012345678901", 0, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // 99 marks a value left untouched: "abc" and the 51-digit text are refused and keep it,
        // while the empty text succeeds with 0.
        double value = 99;
        EXPECT_EQ(c.result, util_parse_number(c.text, &value));
        EXPECT_EQ(c.value, value);
    }
    double minus = 1;
    EXPECT_EQ(1, util_parse_number("-", &minus));
    // -0 equals 0, so the sign has to be tested apart.
    EXPECT_TRUE(minus == 0 && std::signbit(minus));
}

TEST(Numbers, WrittenNumbersReadBackExactly)
{
    // The texts are compared, not the doubles: 1.0 / 3 is written as 0.33333333 and reads back as
    // a slightly different number, which must be written the same way again.
    for (double value : {0.1, 0.2, 1.0 / 3, 12345.6789, -0.5, 250.125, 1e-8, 98765432.1}) {
        char text[64];
        util_format_number(value, text, sizeof text);
        double back = 0;
        ASSERT_EQ(1, util_parse_number(text, &back));
        char again[64];
        EXPECT_STREQ(text, util_format_number(back, again, sizeof again));
    }
}

TEST(Numbers, DecimalCommaLocaleChangesNothing)
{
    // The name is copied because a later setlocale call may overwrite the string that is returned.
    std::string saved = setlocale(LC_ALL, nullptr);
    if (!setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    char text[64];
    util_format_number(1234.5, text, sizeof text);
    double value = 0;
    int result = util_parse_number("0.75", &value);
    // Restored before the checks, so that their messages and later tests run in the saved locale.
    setlocale(LC_ALL, saved.c_str());
    EXPECT_STREQ("1234.5", text);
    EXPECT_EQ(1, result);
    EXPECT_EQ(0.75, value);
}

TEST(Numbers, DigitsAndIntegers)
{
    // Seven digits are accepted and eight refused. On -1 the position stays at its start; on
    // success it stops after the last digit. A leading 0 does not mean octal: "010" is 10.
    struct {
        const char* text;
        int start;
        int expected;
        int end;
    } digits[] = {
        {"1234567x", 0, 1234567, 7}, {"12345678", 0, -1, 0}, {"08", 0, 8, 2},
        {"a12", 0, -1, 0},           {"a12", 1, 12, 3},      {"010", 0, 10, 3},
    };
    for (const auto& c : digits) {
        SCOPED_TRACE(c.text);
        int position = c.start;
        EXPECT_EQ(c.expected, util_parse_digits(c.text, &position));
        EXPECT_EQ(c.end, position);
    }

    int i = 5;
    EXPECT_EQ(1, util_to_int("0x1F", &i));
    EXPECT_EQ(31, i);
    // Out of range returns 0 and keeps the 31 from before, whereas text without a number returns 1
    // and stores 0.
    EXPECT_EQ(0, util_to_int("99999999999", &i));
    EXPECT_EQ(31, i);
    EXPECT_EQ(1, util_to_int("abc", &i));
    EXPECT_EQ(0, i);
    long long l = 0;
    EXPECT_EQ(1, util_to_int64("9223372036854775807", &l));
    EXPECT_EQ(0, util_to_int64("9223372036854775808", &l));
    unsigned int u = 0;
    EXPECT_EQ(1, util_to_uint("4294967295", &u));
    EXPECT_EQ(4294967295u, u);

    // The prefix is four digits and a caret; three digits or a missing caret give -1.
    EXPECT_EQ(12, util_order_prefix("0012^Title"));
    EXPECT_EQ(-1, util_order_prefix("012^x"));
    EXPECT_EQ(-1, util_order_prefix("0012x"));
    EXPECT_EQ(0.25, util_inverse(4));
    EXPECT_EQ(0, util_inverse(-4));
}

TEST(Numbers, UnsignedNegativesWrapIn32Bits)
{
    // A minus sign subtracts from 2^32, so "-4294967295" gives 4294967296 - 4294967295 = 1. The
    // limit applies to the digits before the sign does, hence 4294967296 is refused either way. In
    // "- 5" the space parts sign and digits, so 0 is stored.
    struct {
        const char* text;
        int result;
        unsigned int value; // 7 when left untouched
    } cases[] = {
        {"-1", 1, 4294967295u},  {"-0x1", 1, 4294967295u}, {" +12", 1, 12},
        {"0x10", 1, 16},         {"4294967296", 0, 7},     {"-4294967296", 0, 7},
        {"-4294967295", 1, 1},   {"- 5", 1, 0},            {"x", 1, 0},
        {"99999999999999999999999", 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        unsigned int value = 7;
        EXPECT_EQ(c.result, util_to_uint(c.text, &value));
        EXPECT_EQ(c.value, value);
    }
}
