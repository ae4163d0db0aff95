/*
 * Checks how an item's quantity text is worked out from a measured amount, and the text readers
 * behind it. Variables are written as ?Name? in formula fields, and their numbers come from a
 * values text such as H:8.5,W:2. One reader walks the variables and another the entries, both
 * moving a position that the caller keeps between calls. The quantity calculation looks up the
 * variables, stores their numbers in the item, applies the formula and writes quantity and percent
 * done as text. The share, formula text, fill and line width tests reach the same fields or
 * variables through other functions.
 */
#include "core/item_formula.h"

#include "core/util_string.h"

#include <clocale>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// With no variable names set, the calculation uses the numbers given here: raw * m1 * m2 / d1 / d2
// + addend. A neutral factor is therefore 1 and not 0, since a 0 makes the formula invalid.
// Members not set here, such as the values text and percent_done, start out empty.
measure_item make_item(double raw, double m1, double m2, double d1, double d2, double addend,
                       int precision, int round_up)
{
    measure_item item = {};
    util_strncpy(item.raw_what, "Area", sizeof item.raw_what);
    item.raw_kind = UNIT_KIND_AREA;
    item.raw_quantity = raw;
    item.mult_1 = m1;
    item.mult_2 = m2;
    item.divisor_1 = d1;
    item.divisor_2 = d2;
    item.addend = addend;
    item.precision = precision;
    item.round_up = round_up;
    return item;
}

} // namespace

// The whole text has to match, so a plural or a trailing blank gives -1, as empty and null text
// do.
TEST(UnitKind, NamesMatchWholeAndIgnoreCase)
{
    EXPECT_EQ(1, item_calc_unit_kind("area"));
    EXPECT_EQ(2, item_calc_unit_kind("Length"));
    EXPECT_EQ(3, item_calc_unit_kind("COUNT"));
    EXPECT_EQ(4, item_calc_unit_kind("AREA COUNT"));
    EXPECT_EQ(5, item_calc_unit_kind("length count"));
    EXPECT_EQ(-1, item_calc_unit_kind("Areas"));
    EXPECT_EQ(-1, item_calc_unit_kind("Area "));
    EXPECT_EQ(-1, item_calc_unit_kind(""));
    EXPECT_EQ(-1, item_calc_unit_kind(nullptr));
}

TEST(FormulaVariables, FindsNamesBetweenQuestionMarks)
{
    struct Case {
        const char* text;
        int found;
        const char* name;
        int start;
        int end;
    } cases[] = {
        {"?Wall_Height?", 1, "Wall_Height", 0, 13},
        {"x ?H#2? y", 1, "H#2", 2, 7},
        {"?? ?H?", 1, "H", 3, 6},
        {"??H?", 0, "", 0, 0},
        {"?a b?", 0, "", 0, 0},
        {"?a b?c?", 1, "c", 4, 7},
        {"?abc", 0, "abc", 0, 0},
        {"?abcdefghijklmnopqrstuvwxy?", 1, "abcdefghijklmnopqrstuvwxy", 0, 27},  // 25 characters
        {"?abcdefghijklmnopqrstuvwxyz?", 0, "", 0, 0},                           // 26
        {"no variable", 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The junk shows that a failed search writes the name too: an empty text in some cases,
        // but "?abc" leaves abc behind. The result, not the name, tells whether a variable was
        // found.
        char name[104] = "junk";
        int start = -5;
        int position = 0;
        EXPECT_EQ(c.found, item_calc_next_variable(c.text, &start, &position, name, sizeof name));
        EXPECT_STREQ(c.name, name);
        if (c.found) {
            EXPECT_EQ(c.start, start);
            EXPECT_EQ(c.end, position);
        } else {
            // A failed search leaves the position where it was.
            EXPECT_EQ(0, position);
        }
    }
}

// The position starts at 0 and is handed back untouched between calls. It stands after the closing
// mark, so the mark that closes A cannot open a name made of the text that follows. The start
// output may be null.
TEST(FormulaVariables, WalksAllVariablesOfAText)
{
    const char* text = "?A? times ?B? plus ?C?";
    std::string names;
    char name[32];
    int position = 0;
    while (item_calc_next_variable(text, nullptr, &position, name, sizeof name)) names += name;
    EXPECT_EQ("ABC", names);
}

// Four bytes hold three characters and the terminator. A longer name is refused and not cut, since
// a shortened name could match a different variable.
TEST(FormulaVariables, ANameLongerThanTheBufferIsNoVariable)
{
    char name[4];
    int position = 0;
    EXPECT_EQ(0, item_calc_next_variable("?abcd?", nullptr, &position, name, sizeof name));
    EXPECT_EQ(1, item_calc_next_variable("?abc?", nullptr, &position, name, sizeof name));
    EXPECT_STREQ("abc", name);
}

// The scan ends at the first entry that does not read, and entries behind it are not reached, even
// good ones such as B:5 after A:0. A leading minus is accepted, a leading plus is not.
TEST(ValuesText, ReadsEntriesUntilOneDoesNotRead)
{
    struct Case {
        const char* values;
        const char* names; // names read, joined by '|'
    } cases[] = {
        {"Wall_Height:8,Waste:1.1", "Wall_Height|Waste"},
        {"A:0,B:5", ""},               // a zero entry ends the scan
        {"A:1e3", ""},                 // an exponent does not read
        {"A: 3", ""},                  // nor a blank
        {"A:+3", ""},
        {"A:", ""},
        {":5", ""},
        {"A", ""},
        {"A:-2.5,B:1234567890.12345678", "A|B"},    // 19 characters read
        {"A:1,B:1234567890.123456789", "A"},        // 20 do not
        {"x,y:2", "x,y"},              // the name runs to the colon
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        std::string names;
        char name[484];
        double value = 0;
        int position = 0;
        // The position carries the place from one call to the next. The number text is not wanted
        // here, so its buffer is null with size 0.
        while (item_calc_next_value(c.values, &position, name, sizeof name, &value, nullptr, 0)) {
            if (!names.empty()) names += "|";
            names += name;
        }
        EXPECT_EQ(c.names, names);
    }
}

// After a read the position lies past the comma, here 7, the index of W, or at the end of the
// text, 10. A further call there gives 0 and stays. The number text keeps its last zero, which the
// double 8.5 cannot.
TEST(ValuesText, GivesValueNumberTextAndPosition)
{
    char name[16], number[32];
    double value = 0;
    int position = 0;
    ASSERT_EQ(1, item_calc_next_value("H:8.50,W:2", &position, name, sizeof name, &value, number,
                                      sizeof number));
    EXPECT_STREQ("H", name);
    EXPECT_EQ(8.5, value);
    EXPECT_STREQ("8.50", number);
    EXPECT_EQ(7, position);
    ASSERT_EQ(1, item_calc_next_value("H:8.50,W:2", &position, name, sizeof name, &value, nullptr, 0));
    EXPECT_EQ(10, position);
    EXPECT_EQ(0, item_calc_next_value("H:8.50,W:2", &position, name, sizeof name, &value, nullptr, 0));
    EXPECT_EQ(10, position);
}

// The entry still counts as read, so a scan can go on to those behind it, but its name comes back
// empty and equals no variable name.
TEST(ValuesText, AnEntryNameTooLongForTheBufferMatchesNothing)
{
    char name[4];
    int position = 0;
    ASSERT_EQ(1, item_calc_next_value("Height:8", &position, name, sizeof name, nullptr, nullptr, 0));
    EXPECT_STREQ("", name);
}

// A multiplier or divisor of 0 gives the text -1; an addend of 0 is ordinary. Rounding up replaces
// the precision: 2.01 with precision 3 gives 3, without decimals, and -1.5 goes to -1, the next
// whole number above. The order case is 1200 * 8 / 9 = 1066.667. The text holds 13 characters, so
// 1000000000.500 loses its last 0.
TEST(ItemQuantity, FormulaCases)
{
    struct Case {
        const char* label;
        double raw, m1, m2, d1, d2, addend;
        int precision, round_up;
        const char* quantity;
    } cases[] = {
        {"plain formula", 100, 2, 1, 4, 1, 3, 2, 0, "53.00"},
        {"round up", 100.5, 1, 1, 1, 1, 0, 2, 1, "101"},
        {"round up 2.01", 2.01, 1, 1, 1, 1, 0, 3, 1, "3"},
        {"round up toward plus infinity", -1.5, 1, 1, 1, 1, 0, 2, 1, "-1"},
        {"order of operations", 1200, 8, 1, 9, 1, 0, 3, 0, "1066.667"},
        {"precision 0 rounds to nearest", 2.5, 1, 1, 1, 1, 0.1, 0, 0, "3"},
        {"zero mult_1", 100, 0, 1, 1, 1, 0, 2, 0, "-1"},
        {"zero mult_2", 100, 1, 0, 1, 1, 0, 2, 0, "-1"},
        {"zero divisor_1", 100, 1, 1, 0, 1, 0, 2, 0, "-1"},
        {"zero divisor_2", 100, 1, 1, 1, 0, 0, 2, 0, "-1"},
        {"zero addend is normal", 100, 1, 1, 1, 1, 0, 1, 0, "100.0"},
        {"cut at 13 characters", 1000000000.5, 1, 1, 1, 1, 0, 3, 0, "1000000000.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        measure_item item = make_item(c.raw, c.m1, c.m2, c.d1, c.d2, c.addend, c.precision,
                                      c.round_up);
        item_calc_item_quantity(&item);
        EXPECT_STREQ(c.quantity, item.quantity);
    }
}

// The stored multiplier 99 shows the lookup at work: a named variable overwrites mult_1, with 0 if
// no value is found, and that 0 then makes the quantity -1. A missing addend just adds nothing.
// When the field holds several variables the first counts, so "?B? ?A?" takes 5 and gives 100 * 5
// = 500.00. X:1e3 does not read and ends the scan, which hides Height:4.
TEST(ItemQuantity, VariablesComeFromTheItemsValuesText)
{
    struct Case {
        const char* label;
        const char* values;
        const char* mult_var;
        const char* addend_var;
        double mult_1_after;
        const char* quantity;
    } cases[] = {
        {"name matches ignoring case", "height:8", "?Height?", "", 8, "800.00"},
        {"missing multiplier variable", "Width:3", "?Height?", "", 0, "-1"},
        {"zero entry is absent", "Height:0", "?Height?", "", 0, "-1"},
        {"missing addend variable gives 0", "Height:2", "?Height?", "?Extra?", 2, "200.00"},
        {"addend variable", "Height:2,Extra:5", "?Height?", "?Extra?", 2, "205.00"},
        {"first variable of the text", "A:3,B:5", "?B? ?A?", "", 5, "500.00"},
        {"entries after an unreadable one unseen", "X:1e3,Height:4", "?Height?", "", 0, "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        measure_item item = make_item(100, 99, 1, 1, 1, 0, 2, 0);
        util_strncpy(item.values, c.values, sizeof item.values);
        util_strncpy(item.mult_var_1, c.mult_var, sizeof item.mult_var_1);
        util_strncpy(item.addend_var, c.addend_var, sizeof item.addend_var);
        item_calc_item_quantity(&item);
        EXPECT_EQ(c.mult_1_after, item.mult_1);
        EXPECT_STREQ(c.quantity, item.quantity);
    }
}

// The percent is selected_raw over raw_quantity, so 2 of 3 gives 66.7. Ratios above 0.9994 are
// written as a bare 100, also when more is done than measured, as in 12 of 10. With nothing done,
// or with 0.00001 on either side, the old 50.0 is cleared and not kept.
TEST(ItemQuantity, PercentDone)
{
    struct Case {
        double done, raw;
        const char* before;
        const char* percent;
    } cases[] = {
        {2, 3, "", "66.7"},
        {9.995, 10, "", "100"},   // ratio 0.9995
        {9.994, 10, "", "99.9"},  // ratio 0.9994 is not above the limit
        {12, 10, "", "100"},
        {0.00001, 10, "50.0", ""},
        {5, 0.00001, "50.0", ""},
        {0, 10, "50.0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.done << " of " << c.raw);
        measure_item item = make_item(c.raw, 1, 1, 1, 1, 0, 2, 0);
        item.selected_raw = c.done;
        util_strncpy(item.percent_done, c.before, sizeof item.percent_done);
        item_calc_item_quantity(&item);
        EXPECT_STREQ(c.percent, item.percent_done);
    }
}

TEST(ItemQuantity, InvalidFormulaKeepsThePercentDone)
{
    measure_item item = make_item(10, 1, 1, 0, 1, 0, 2, 0);
    item.selected_raw = 5;
    util_strncpy(item.percent_done, "12.5", sizeof item.percent_done);
    item_calc_item_quantity(&item);
    EXPECT_STREQ("-1", item.quantity);
    EXPECT_STREQ("12.5", item.percent_done);
}

// The texts need a point whatever the numeric locale is; with a decimal comma, plain printf
// formatting would give 2,50.
TEST(ItemQuantity, TextIsLocaleFree)
{
    const char* old = setlocale(LC_NUMERIC, nullptr);
    // The next setlocale call may overwrite the returned text, so a copy is kept for restoring.
    std::string saved = old ? old : "C";
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no decimal-comma locale";
    measure_item item = make_item(2.5, 1, 1, 1, 1, 0, 2, 0);
    item.selected_raw = 1;
    item_calc_item_quantity(&item);
    // Restored before the checks, so that later tests in the process do not run with a decimal
    // comma.
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_STREQ("2.50", item.quantity);
    EXPECT_STREQ("40.0", item.percent_done);
}

// The formula runs on the total, rounding included, and the result is scaled by part / total. So
// (100 * 2 + 10) * 25 / 100 = 52.5, and for the rounded item 100.2 * 2 + 10 = 210.4 becomes 211,
// half of which is 105.5. A share gets one decimal more than the item, up to 3, and a rounded up
// item counts as having none.
TEST(ItemShare, SharesAddendAndRoundingInProportion)
{
    struct Case {
        const char* label;
        double total, part;
        int precision, round_up;
        const char* quantity;
    } cases[] = {
        {"one decimal more", 100, 25, 2, 0, "52.500"},
        {"rounded up item", 100.2, 50.1, 2, 1, "105.5"},
        {"precision 3 stays 3", 100, 50, 3, 0, "105.000"},
        {"precision 0 gives 1", 100, 50, 0, 0, "105.0"},
        {"empty part", 100, 0, 2, 0, "0.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The raw quantity of 0 plays no part; the total and the part come in as arguments.
        measure_item item = make_item(0, 2, 1, 1, 1, 10, c.precision, c.round_up);
        item_calc_item_share(&item, c.total, c.part);
        EXPECT_STREQ(c.quantity, item.quantity);
    }
    measure_item invalid = make_item(0, 2, 1, 1, 0, 10, 2, 0);
    item_calc_item_share(&invalid, 100, 25);
    EXPECT_STREQ("-1", invalid.quantity);
}

// The last two arguments choose the form: the first of them gives the template, with ? for a
// variable and the units at the end, and the second adds the raw quantity in brackets. Factors of
// 1 and an addend of 0 are left out, and underscores in a variable name print as blanks.
TEST(FormulaText, ValuesAndTemplateModes)
{
    measure_item item = make_item(1200, 8, 1, 9, 1, 0, 2, 0);
    // The item has no values text, so the 8 printed for Wall Height is the stored mult_1 and
    // nothing is looked up here.
    util_strncpy(item.mult_var_1, "?Wall_Height?", sizeof item.mult_var_1);
    util_strncpy(item.units, "SY", sizeof item.units);
    char text[200];
    EXPECT_EQ(1, item_calc_item_text(&item, text, sizeof text, 0, 1));
    EXPECT_STREQ("= Area (1200) * Wall Height (8) / 9", text);
    EXPECT_EQ(1, item_calc_item_text(&item, text, sizeof text, 1, 0));
    EXPECT_STREQ("Area * ? / 9 = SY", text);

    item.addend = 2.5;
    item.mult_2 = 0.5;
    item.line_width = 0.25;
    EXPECT_EQ(1, item_calc_item_text(&item, text, sizeof text, 0, 0));
    EXPECT_STREQ("= Area * Wall Height (8) * 0.5 / 9 + 2.5, Line-Width = 0.25", text);
}

// The result is 0 when there is nothing to show beyond the measured kind, and also for an item
// whose raw_what is empty.
TEST(FormulaText, PlainAndUnfinishedItems)
{
    char text[200];
    measure_item item = make_item(10, 1, 1, 1, 1, 0, 2, 0);
    util_strncpy(item.raw_what, "Length", sizeof item.raw_what);
    EXPECT_EQ(0, item_calc_item_text(&item, text, sizeof text, 0, 0));
    EXPECT_STREQ("= Length", text);

    item.raw_what[0] = '\0';
    EXPECT_EQ(0, item_calc_item_text(&item, text, sizeof text, 0, 1));
    EXPECT_STREQ("    Un-Finished", text);

    measure_item big = make_item(1e7, 1, 1, 1, 1, 0, 2, 0);
    // Room for eleven characters and the terminator: eight up to the bracket and three of the
    // number, which is 1e+07 in full.
    char small[12];
    item_calc_item_text(&big, small, sizeof small, 0, 1);
    EXPECT_STREQ("= Area (1e+", small); // cut at the capacity, never beyond
}

// A variable without an entry stays in the text with its marks, and names match without regard to
// case.
TEST(FillVariables, ReplacesVariablesThatHaveValues)
{
    char out[64];
    item_calc_fill_variables("H:8.5", "Wall ?H? ft, ?X? high", out, sizeof out);
    EXPECT_STREQ("Wall 8.5 ft, ?X? high", out);
    item_calc_fill_variables("h:2,W:3", "?W? by ?H?", out, sizeof out);
    EXPECT_STREQ("3 by 2", out);
    // Room for seven characters, so the result is cut in the middle of 8.5 and still terminated.
    char tiny[8];
    item_calc_fill_variables("H:8.5", "Wall ?H? ft", tiny, sizeof tiny);
    EXPECT_STREQ("Wall 8.", tiny);
}

// No variable keeps the stored width of 3, a variable with an entry replaces it, and a variable
// without one sets it to 0. The group itself is written, so the missing entry loses the earlier
// 0.5.
TEST(GroupLineWidth, FollowsTheLineWidthVariable)
{
    measure_group group = {};
    group.line_width = 3;
    item_calc_group_line_width(&group);
    EXPECT_EQ(3, group.line_width); // no variable: unchanged
    util_strncpy(group.line_width_var, "?Thick?", sizeof group.line_width_var);
    util_strncpy(group.values, "Thick:0.5", sizeof group.values);
    item_calc_group_line_width(&group);
    EXPECT_EQ(0.5, group.line_width);
    util_strncpy(group.values, "Other:1", sizeof group.values);
    item_calc_group_line_width(&group);
    EXPECT_EQ(0, group.line_width);
}
