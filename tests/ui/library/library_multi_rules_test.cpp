// Edit Multiple Entries without its window: what the reference shows for
// entries that agree or differ, reading the fields back, Save's checks in
// their order, and the values a pull-down offers.
#include "ui/library/library_multi_rules.h"

#include "tests/ui/measure/numeric_locale.h"

#include "core/util_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Follows the values of several entries through an edit without a window or a database. The
// entries are folded into a reference, its values are turned into field text, the text is read
// back against the reference, and the result is checked and compared with it. Disagreement is
// carried along as "<Mixed>" in text and variable fields and as -1 in whole-number settings, which
// later steps must not take for real values. The tests build their entries from one set of
// defaults and change just the fields they are about.
measure_item entry(std::function<void(measure_item*)> set = nullptr)
{
    measure_item e = {};
    util_strncpy(e.raw_what, "Area", sizeof e.raw_what);
    util_strncpy(e.units, "Sq. Feet", sizeof e.units);
    // A multiplier or divisor of 0 counts as undefined, so the defaults use 1, which leaves a
    // value as it is.
    e.mult_1 = e.mult_2 = e.divisor_1 = e.divisor_2 = 1;
    e.precision = 2;
    // An empty std::function tests as false, so entry() without an argument gives the plain
    // defaults.
    if (set)
        set(&e);
    return e;
}

// Merges the entries; false when the dialog would not open.
bool merged(const std::vector<measure_item>& entries, measure_item* m)
{
    // Tests reuse the same reference for several merges, so it has to be cleared before the first
    // entry goes in.
    library_multi__ref_clear(m);
    bool first = true;
    for (const measure_item& e : entries) {
        // A refused entry ends the merge and leaves the reference half built. Its content counts
        // only when the result is true.
        if (!library_multi__merge(m, &e, first))
            return false;
        first = false;
    }
    return true;
}

} // namespace

TEST(MultiEntryReference, SharedValuesShowAndDifferingOnesAreMixed)
{
    measure_item m;
    // Both multipliers are 12 and show as such. The divisors 1 and 144 differ, so that field shows
    // as mixed.
    ASSERT_TRUE(merged({entry([](measure_item* e) { e->mult_1 = 12; e->divisor_2 = 1; }),
                        entry([](measure_item* e) { e->mult_1 = 12; e->divisor_2 = 144; })},
                       &m));
    EXPECT_EQ("12", library_multi__value_text(m.mult_1, m.mult_var_1));
    EXPECT_EQ("<Mixed>", library_multi__value_text(m.divisor_2, m.divisor_var_2));
    EXPECT_STREQ("Sq. Feet", m.units);

    // Two multipliers of 0 without a variable agree with each other, so they show as undefined
    // rather than mixed. The pair 0 and 3 after this is mixed.
    ASSERT_TRUE(merged({entry([](measure_item* e) { e->mult_1 = 0; }),
                        entry([](measure_item* e) { e->mult_1 = 0; })},
                       &m));
    EXPECT_STREQ("<Undefined>", m.mult_var_1);
    ASSERT_TRUE(merged({entry([](measure_item* e) { e->mult_1 = 0; }),
                        entry([](measure_item* e) { e->mult_1 = 3; })},
                       &m));
    EXPECT_STREQ("<Mixed>", m.mult_var_1);

    // Entries that measure different things cannot be edited together, so the merge is refused
    // instead of showing a mixed value.
    EXPECT_FALSE(merged({entry(), entry([](measure_item* e) {
                             util_strncpy(e->raw_what, "Count", sizeof e->raw_what);
                         })},
                        &m));
    // An empty kind beside "Area" is a difference too, whereas two empty ones agree and merge.
    EXPECT_FALSE(merged({entry([](measure_item* e) { e->raw_what[0] = 0; }), entry()}, &m));
    ASSERT_TRUE(merged({entry([](measure_item* e) { e->raw_what[0] = 0; }),
                        entry([](measure_item* e) { e->raw_what[0] = 0; })},
                       &m));
    EXPECT_STREQ("<Undefined>", m.raw_what);

    // A colour is shared only when both entries have one and all its parts are equal. One coloured
    // entry, or blue 0 against 2, gives -1.
    const struct {
        const char* name;
        measure_item a, b;
        int has_color;
    } colours[] = {
        {"first coloured", entry([](measure_item* e) { e->has_color = 1; e->r = 9; }), entry(), -1},
        {"second coloured", entry(), entry([](measure_item* e) { e->has_color = 1; }), -1},
        {"both the same", entry([](measure_item* e) { e->has_color = 1; e->g = 5; }),
         entry([](measure_item* e) { e->has_color = 1; e->g = 5; }), 1},
        {"both, other blue", entry([](measure_item* e) { e->has_color = 1; }),
         entry([](measure_item* e) { e->has_color = 1; e->b = 2; }), -1},
    };
    for (const auto& c : colours) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(merged({c.a, c.b}, &m));
        EXPECT_EQ(c.has_color, m.has_color);
    }
    // Within one merge the fields are judged apart: labour 2 and 3 gives -1 while the equal
    // rounding stays 1.
    ASSERT_TRUE(merged({entry([](measure_item* e) { e->labor_unit = 2; e->round_up = 1; }),
                        entry([](measure_item* e) { e->labor_unit = 3; e->round_up = 1; })},
                       &m));
    EXPECT_EQ(-1, m.labor_unit);
    EXPECT_EQ(1, m.round_up);
    EXPECT_EQ("Round Up \"On\"", library_multi__round_up_label(m.round_up));
    EXPECT_EQ("Precision <Mixed>", library_multi__precision_label(-1));
    EXPECT_EQ("Precision 1 digit", library_multi__precision_label(1));
}

TEST(MultiEntrySave, ReadsTheFieldsBackAndChecksThemInOrder)
{
    measure_item m;
    // The multipliers agree on 0 and the labour differs, which leads to the "<Undefined>" and
    // "<Mixed>" texts filled in below.
    ASSERT_TRUE(merged({entry([](measure_item* e) { e->mult_1 = 0; e->labor_unit = 1; }),
                        entry([](measure_item* e) { e->mult_1 = 0; e->labor_unit = 2; })},
                       &m));
    multi_fields shown;
    shown.mult_1 = "<Undefined>";
    shown.mult_2 = shown.div_1 = shown.div_2 = "1";
    shown.addend = "0";
    shown.units = "Sq. Feet";
    shown.labor_unit = "<Mixed>";
    shown.line_width = "0";
    // The first check would hide the later ones, so the rows after the first set a valid
    // multiplier and then spoil one other field. An empty message means that Save may go on.
    const struct {
        const char* name;
        std::function<void(multi_fields*)> change;
        const char* message;
    } cases[] = {
        {"an undefined multiplier left as it is", [](multi_fields*) {},
         "A non-zero multiplier or a variable is required"},
        {"a zero divisor",
         [](multi_fields* f) { f->mult_1 = "2"; f->div_2 = "0"; },
         "A non-zero divisor or a variable is required"},
        {"an addend that is no number", [](multi_fields* f) { f->mult_1 = "2"; f->addend = "abc"; },
         "Addend may be a number or a variable (or blank)"},
        {"a negative labour unit", [](multi_fields* f) { f->mult_1 = "2"; f->labor_unit = "-1"; },
         "Production may be blank or greater than zero (not negative)"},
        {"no output units", [](multi_fields* f) { f->mult_1 = "2"; f->units = "  "; },
         "An Output Units label is required"},
        {"a line width that is no number",
         [](multi_fields* f) { f->mult_1 = "2"; f->line_width = "abc"; },
         "Line-Width may be a positive number or a variable (or blank)"},
        {"a variable multiplier and empty fields pass",
         [](multi_fields* f) { f->mult_1 = "?Height?"; f->line_width = ""; f->labor_unit = ""; },
         ""},
        {"the labour still mixed passes", [](multi_fields* f) { f->mult_1 = "2"; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a fresh copy, so the change of one row does not carry over to the
        // next.
        multi_fields f = shown;
        c.change(&f);
        measure_item n;
        library_multi__read(f, &m, &n);
        EXPECT_EQ(c.message, library_multi__check(&n));
    }
    measure_item n;
    library_multi__read(shown, &m, &n);
    // "<Mixed>" reads back as -1 and not as 0. A 0 would be taken for a labour value that the user
    // had entered.
    EXPECT_EQ(-1, n.labor_unit);
    // The choices are copied from the reference, so whatever counts as changed below comes from
    // the fields or from the one choice altered later.
    const multi_choice_set choice = {m.precision, m.round_up, m.has_color, m.r, m.g, m.b,
                                     m.symbol_id};
    // "<Undefined>" reads back as 0 without a variable: a change only in name.
    n.mult_1 = 0;
    util_strncpy(n.mult_var_1, m.mult_var_1, sizeof n.mult_var_1);
    EXPECT_FALSE(library_multi__changed(&m, &n, &choice));
    multi_choice_set rounded = choice;
    // One altered choice is enough to count as a change, even with all the fields left alone.
    rounded.round_up = 1;
    EXPECT_TRUE(library_multi__changed(&m, &n, &rounded));
}

// The fields show six decimals at most: a stored value they cannot show
// exactly still reads back from its untouched field as itself, so nothing
// counts as changed and Save would write nothing. Whole numbers show
// without a decimal mark, in a decimal-comma locale too.
TEST(MultiEntrySave, AFieldLeftAsShownReadsBackAsTheStoredValue)
{
    // 1/12 and 1/3 lose digits when shown: 0.083333 is about 0.0000003 short of 1/12, so comparing
    // the parsed text with the stored value would report a change nobody made.
    const struct {
        const char* name;
        double value;
        const char* shown;   // with "." for the decimal mark
    } stored[] = {
        {"1/12", 1.0 / 12, "0.083333"},
        {"1/3", 1.0 / 3, "0.333333"},
        {"12", 12, "12"},
        {"0", 0, "0"},
    };
    for (const char* locale : {"C", comma_locale()}) {
        numeric_locale numbers(locale);
        // Without this a locale that is not installed would leave the comma half of the test
        // running with a point.
        ASSERT_TRUE(numbers.active) << "no locale " << locale;
        const bool comma = strcmp(locale, "C") != 0;
        // Only the first point is replaced, which is enough for a text holding one number.
        auto localized = [comma](std::string text) {
            if (comma && text.find('.') != std::string::npos)
                text[text.find('.')] = ',';
            return text;
        };
        for (const auto& v : stored) {
            SCOPED_TRACE(std::string(locale) + ", " + v.name);
            const double value = v.value;
            measure_item m;
            // A zero multiplier or divisor would not show as a number, so the row for 0 uses 1
            // there. The divisor takes the reciprocal: the row for 12 stores 1/12 and so tests
            // rounding as well.
            const measure_item both = entry([value](measure_item* e) {
                e->mult_2 = value != 0 ? value : 1;
                e->divisor_1 = value != 0 ? 1 / value : 1;
                e->addend = e->line_width = e->labor_unit = value;
            });
            ASSERT_TRUE(merged({both, both}, &m));
            EXPECT_EQ(localized(v.shown), library_multi__value_text(value, ""));
            // The fields as the dialog fills them.
            multi_fields shown;
            shown.mult_1 = library_multi__value_text(m.mult_1, m.mult_var_1);
            shown.mult_2 = library_multi__value_text(m.mult_2, m.mult_var_2);
            shown.div_1 = library_multi__value_text(m.divisor_1, m.divisor_var_1);
            shown.div_2 = library_multi__value_text(m.divisor_2, m.divisor_var_2);
            shown.addend = library_multi__value_text(m.addend, m.addend_var);
            shown.units = m.units;
            // Labour of 0 shows as an empty field, which must then read back as 0.
            shown.labor_unit = m.labor_unit > 0 ? library_multi__value_text(m.labor_unit, "") : "";
            shown.line_width = library_multi__value_text(m.line_width, m.line_width_var);
            const multi_choice_set choice = {m.precision, m.round_up, m.has_color, m.r, m.g, m.b,
                                             m.symbol_id};
            measure_item n;
            library_multi__read(shown, &m, &n);
            EXPECT_FALSE(library_multi__changed(&m, &n, &choice));
            // These comparisons are exact on purpose: the stored value itself has to come back,
            // not a number close to it.
            EXPECT_EQ(m.mult_2, n.mult_2);
            EXPECT_EQ(m.divisor_1, n.divisor_1);
            EXPECT_EQ(m.addend, n.addend);
            EXPECT_EQ(m.line_width, n.line_width);
            EXPECT_EQ(m.labor_unit, n.labor_unit);

            // The labour unit as typing the production rate back fills it
            // ("%g" of the reciprocal's reciprocal): still unchanged.
            if (value > 0) {
                // "%g" keeps six significant digits, so 1/12 becomes 0.0833333, one digit longer
                // than the 0.083333 of the field. Both texts have to stand for the stored value.
                multi_fields from_rate = shown;
                char text[64];
                snprintf(text, sizeof text, "%g", value);
                from_rate.labor_unit = text;
                library_multi__read(from_rate, &m, &n);
                EXPECT_FALSE(library_multi__changed(&m, &n, &choice)) << text;
            }
            // A value typed in its place is a change, and reads as typed.
            multi_fields typed = shown;
            // 0.08 differs from every stored value within the decimals shown, so it cannot be
            // mistaken for one of them.
            typed.labor_unit = localized("0.08");
            library_multi__read(typed, &m, &n);
            EXPECT_TRUE(library_multi__changed(&m, &n, &choice));
            EXPECT_EQ(0.08, n.labor_unit);
        }
    }
    // Only a number stands for the stored one: text that is none still
    // reads as an error, though it reads as 0 and a tiny stored addend
    // shows as 0 too.
    const measure_item tiny = entry([](measure_item* e) { e->addend = 1e-9; });
    measure_item m, n;
    ASSERT_TRUE(merged({tiny, tiny}, &m));
    // At six decimals 0.000000001 rounds to 0, the same number that text without digits would read
    // as.
    ASSERT_EQ("0", library_multi__value_text(m.addend, m.addend_var));
    // The labour and the line width stay empty, which the checks allow, so the addend is the only
    // field that can fail.
    multi_fields typed;
    typed.mult_1 = typed.mult_2 = typed.div_1 = typed.div_2 = "1";
    typed.units = m.units;
    typed.addend = "abc";
    library_multi__read(typed, &m, &n);
    EXPECT_EQ("Addend may be a number or a variable (or blank)", library_multi__check(&n));
}

TEST(MultiEntryValueMenu, OffersEachValueOnceInOrderOfFirstAppearance)
{
    // The last entry has another source than the first three. Its label "LF" is missing from the
    // expected units, so values are gathered from own entries only.
    const std::vector<measure_item> entries = {
        entry([](measure_item* e) { e->labor_unit = 0; }),
        entry([](measure_item* e) { e->labor_unit = 2; }),
        entry([](measure_item* e) { util_strncpy(e->units, "Each", sizeof e->units); e->labor_unit = 4; }),
        entry([](measure_item* e) { e->source_id = 7; util_strncpy(e->units, "LF", sizeof e->units); }),
    };
    // Each list starts with the cancel line and holds a value once, though two own entries share
    // "Sq. Feet". Labour 0 appears as "<Blank>". Field 7 shows the reciprocals of field 8: 2 gives
    // 0.5 and 4 gives 0.25.
    const struct {
        int field;
        std::vector<std::string> labels;
    } cases[] = {
        {6, {"   Cancel", "Sq. Feet", "Each"}},
        {8, {"   Cancel", "<Blank>", "2", "4"}},
        {7, {"   Cancel", "<Blank>", "0.5", "0.25"}},
        {1, {"   Cancel", "1"}},
        {9, {"   Cancel", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(c.labels, library_multi__menu_labels(entries, c.field));
    }
}
