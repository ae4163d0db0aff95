// The rules of the measuring dialogs without their windows: the Measure
// Tool's tools and sizes, the tool options' methods, the design grid's
// fields and what a close may store, the fixed row spacing, typed numbers
// in both kinds of locale, and what sharing may open.
#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "ui/measure/context_share_rules.h"
#include "ui/measure/fixed_space_rules.h"
#include "ui/measure/grid_dialog_rules.h"
#include "ui/measure/measure_tool_rules.h"
#include "ui/measure/number_text.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// The rows pin two decisions in turn: which tool the window opens with, then which of the six
// radios it offers for that tool. A stored code outside 1 to 6 opens as tool 2. With mixing off, a
// group's first code limits both the tool and the radios to its family.
TEST(MeasureToolRules, OpeningToolAndOfferedFamilies)
{
    // A first of 0 stands for a group that limits nothing, so the stored tool is kept and all six
    // radios are offered.
    struct Case {
        const char* name;
        int stored, first;
        bool mixed;
        int tool;
        const char* enabled; // radios 1..6
    } cases[] = {
        {"polygon group, mixed off: its tool, areas only", 5, 2, false, 2, "110000"},
        {"the same group, mixed on: the stored tool, all", 5, 2, true, 5, "111111"},
        {"new group: the stored tool, all", 6, 0, false, 6, "111111"},
        {"nothing stored: Polygon Area", 2, 0, false, 2, "111111"},
        {"stored tool 0 checks no radio: Polygon Area", 0, 0, false, 2, "111111"},
        {"stored tool 9: Polygon Area", 9, 0, false, 2, "111111"},
        {"stored tool -3: Polygon Area", -3, 0, true, 2, "111111"},
        {"line group: the length family", 1, 4, false, 4, "001110"},
        {"count group", 1, 6, false, 6, "000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With stored 5 and first 2, mixing off gives tool 2, because 5 is outside the area
        // family; mixing on gives 5 back.
        const int tool = measure_tool__opening_tool(c.stored, c.first, c.mixed);
        EXPECT_EQ(c.tool, tool);
        std::string enabled;
        // The tool just returned goes into the radio rule, so the two functions are tested as a
        // chain. Character 0 of the string is radio 1: "001110" means that radios 3, 4 and 5 are
        // enabled.
        for (int radio = 1; radio <= 6; radio++)
            enabled += measure_tool__radio_enabled(radio, tool, c.first, c.mixed) ? '1' : '0';
        EXPECT_EQ(c.enabled, enabled);
    }
}

// Out-of-range sizes are pulled to the nearer limit instead of being refused or replaced by a
// default.
TEST(MeasureToolRules, SizesStayInTheSlidersRanges)
{
    // Pairs of input and expected result. The range is 6 to 60 with both ends included: 6 and 60
    // pass unchanged, while their outer neighbours 5 and 61 come back as 6 and 60.
    const int thickness[][2] = {{25, 25}, {6, 6}, {60, 60}, {5, 6}, {61, 60}, {-4, 6}, {0, 6}};
    for (auto& t : thickness) EXPECT_EQ(t[1], measure_tool__thickness(t[0])) << t[0];
    // The same scheme for symbols, with limits 25 and 4000; 0 is treated as too small, not as "not
    // set", and gives 25.
    const int size[][2] = {{320, 320}, {25, 25}, {4000, 4000}, {24, 25}, {100000, 4000}, {0, 25}};
    for (auto& s : size) EXPECT_EQ(s[1], measure_tool__symbol_size(s[0])) << s[0];
}

TEST(MeasureToolRules, ApplyOnlyToTheToolInProgressAndUnitsIgnoringCase)
{
    // Two conditions must hold together: the two tool codes are equal and the flag is true. The
    // next two lines break one condition at a time.
    EXPECT_TRUE(measure_tool__apply_enabled(2, 2, true));
    EXPECT_FALSE(measure_tool__apply_enabled(1, 2, true)); // another tool can only start
    EXPECT_FALSE(measure_tool__apply_enabled(2, 2, false));
    EXPECT_TRUE(measure_tool__units_match("feet", "Feet"));
    EXPECT_FALSE(measure_tool__units_match("Meters", "Feet"));
    // Null units count as a mismatch, so they get the same answer as different units.
    EXPECT_FALSE(measure_tool__units_match(nullptr, "Feet"));
}

// The list position and the stored code are different numbers, and the two functions must stay
// inverse to each other for the eight items.
TEST(ToolOptionsRules, PlacePointItemsAndCodes)
{
    // Indexed by list item: item 1 has code 5 and item 2 has code 10. Reordering the list without
    // changing this mapping would give stored codes another meaning.
    const int codes[8] = {0, 5, 10, 1, 2, 3, 4, 9};
    for (int item = 0; item < 8; item++) {
        EXPECT_EQ(codes[item], place_point__code_of_item(item));
        EXPECT_EQ(item, place_point__item_of_code(codes[item]));
    }
    // Codes with no item fall back to item 0. That is also the right answer for code 0, so the
    // result alone does not tell an unknown code from a real 0.
    for (int odd : {6, 7, 8, 11, -1}) EXPECT_EQ(0, place_point__item_of_code(odd)) << odd;
    // Items -1 and 8 lie just outside the table and give code 0 instead of reading past its ends.
    for (int odd : {-1, 8, 20}) EXPECT_EQ(0, place_point__code_of_item(odd)) << odd;
}

// "Whole" refers to the text, not to integers: 2.5 is accepted, but the entire text has to be one
// number. Blanks around it are allowed, while a trailing unit, a second point, hexadecimal,
// infinity and values too large for a double are refused.
TEST(NumberText, WholeNumbersOnly)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"4", true, 4},        {" 2.5 ", true, 2.5},  {".5", true, 0.5},
                 {"-3", true, -3},      {"1e2", true, 100},    {"", false, 0},
                 {".", false, 0},       {"4,5", false, 0},     {"1e400", false, 0},
                 {"inf", false, 0},     {"nan", false, 0},     {"4.5ft", false, 0},
                 {"1.2.3", false, 0},   {"0x10", false, 0},    {"  ", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The start value -1 is expected by no row, so a refused text passes only if the function
        // really writes 0.
        double value = -1;
        EXPECT_EQ(c.ok, number_text__read_whole(c.text, &value));
        EXPECT_EQ(c.value, value);
    }
    // A null text is refused, and the null output shows that the result pointer is not written
    // through in that case.
    EXPECT_FALSE(number_text__read_whole(nullptr, nullptr));
}

// Under a comma locale both marks are read, but a text may hold just one of them, once; digit
// grouping is not understood.
TEST(NumberText, ADecimalCommaLocaleReadsItsOwnComma)
{
    // A null name only asks for the current locale. The returned text belongs to the C library and
    // may be overwritten by the next setlocale, hence the copy.
    const std::string saved = setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale leaves the locale as it was, so skipping here needs no restoring.
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    double value = 0;
    EXPECT_TRUE(number_text__read_whole("4,5", &value));
    EXPECT_EQ(4.5, value);
    EXPECT_TRUE(number_text__read_whole("4.5", &value));
    EXPECT_EQ(4.5, value);
    EXPECT_FALSE(number_text__read_whole("1.234,5", &value));
    EXPECT_FALSE(number_text__read_whole("1,2,3", &value));
    // The locale belongs to the whole process. Left at the comma, it would make "4,5" readable in
    // later tests that expect it to be refused.
    setlocale(LC_NUMERIC, saved.c_str());
}

// Opening values are settled in order: a sheet spacing replaces the stored one, then both spacings
// are raised to the minimum, and a mark other than 0 is raised to half the minimum.
TEST(GridDialogRules, OpeningValues)
{
    // A sheet_h or sheet_v of 0 means the sheet has no spacing of its own, so the stored h and v
    // are used.
    struct Case {
        const char* name;
        double h, v, mark, sheet_h, sheet_v, minimum;
        grid_dialog_fill fill;
    } cases[] = {
        {"stored values", 5, 6, 1, 0, 0, 0.5, {5, 6, 1}},
        {"sheet spacings first", 5, 6, 1, 7, 8, 0.5, {7, 8, 1}},
        {"raised to the minimum", 2, 2, 1, 0, 0, 2.5, {2.5, 2.5, 1.25}},
        {"a mark of 0 stays 0", 5, 5, 0, 0, 0, 2.5, {5, 5, 0}},
        {"a small mark opens as half the minimum", 5, 5, 0.3, 0, 0, 2, {5, 5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With stored 2, mark 1 and minimum 2.5, the spacings open as 2.5 and the mark as 1.25,
        // half of that. A mark of 0 is exempt from the raise.
        grid_dialog_fill f = grid_dialog__opening(c.h, c.v, c.mark, c.sheet_h, c.sheet_v, c.minimum);
        EXPECT_EQ(c.fill.h, f.h);
        EXPECT_EQ(c.fill.v, f.v);
        EXPECT_EQ(c.fill.mark, f.mark);
    }
    // Stored values that are not spacings: 4 for the spacings, 1 for the mark.
    for (double bad : {0.0, -2.0, 1000001.0, (double)HUGE_VAL, (double)NAN}) {
        EXPECT_EQ(4, grid_dialog__stored_spacing(bad)) << bad;
        // Zero is a bad spacing but a valid mark, so -1 takes its place for this check.
        EXPECT_EQ(1, grid_dialog__stored_mark(bad == 0 ? -1 : bad)) << bad;
    }
    // The upper limit for spacings, 1000000, is itself accepted; the loop above has shown 1000001
    // falling back to 4.
    EXPECT_EQ(1000000, grid_dialog__stored_spacing(1000000));
    EXPECT_EQ(0, grid_dialog__stored_mark(0));
    EXPECT_EQ(1, grid_dialog__stored_mark(100001));
}

// The state after a keystroke depends on which field was edited and whether the two are linked. A
// linked horizontal edit counts for both fields, so the vertical text may be empty; otherwise the
// vertical text must be acceptable as well.
TEST(GridDialogRules, FieldsEnableTheButtons)
{
    // "horizontal" is true when the edit was made in the horizontal field, and "chained" when the
    // fields are linked.
    struct Case {
        const char* name;
        const char* h;
        const char* v;
        bool horizontal, chained;
        int tool;
        grid_dialog_state state;
    } cases[] = {
        {"linked: the horizontal text is copied", "5", "1", true, true, 6,
         {true, true, true, GRID_EXPLAIN_EMPTY}},
        {"counting only with the Count tool", "5", "5", true, true, 2,
         {true, true, false, GRID_EXPLAIN_EMPTY}},
        {"below the minimum names it", "2", "", true, true, 2,
         {true, false, false, GRID_EXPLAIN_MINIMUM}},
        {"exactly the minimum is accepted", "2.5", "", true, true, 2,
         {true, true, false, GRID_EXPLAIN_EMPTY}},
        {"unlinked: the vertical field counts", "5", "2", true, false, 2,
         {false, false, false, GRID_EXPLAIN_MINIMUM}},
        {"a vertical text that is no number", "5", "4,5", false, true, 2,
         {false, false, false, GRID_EXPLAIN_KEEP}},
        {"an empty horizontal field", "", "5", true, true, 2,
         {false, false, false, GRID_EXPLAIN_KEEP}},
        {"a negative spacing", "-3", "-3", true, true, 2,
         {false, false, false, GRID_EXPLAIN_KEEP}},
        {"a point alone", ".", "5", true, false, 2, {false, false, false, GRID_EXPLAIN_KEEP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The minimum is 2.5 here. A linked "2" is still copied to the vertical field, but the
        // grid cannot be switched on with it; an empty or negative text is not even copied.
        // Counting needs the same accepted spacing and tool 6 as well.
        grid_dialog_state s = grid_dialog__after_edit(c.h, c.v, c.horizontal, c.chained, 2.5, c.tool);
        EXPECT_EQ(c.state.copy_h_to_v, s.copy_h_to_v);
        EXPECT_EQ(c.state.on_enabled, s.on_enabled);
        EXPECT_EQ(c.state.counting_enabled, s.counting_enabled);
        EXPECT_EQ(c.state.explain, s.explain);
    }
    // Linking does not test the minimum.
    grid_dialog_state linked = grid_dialog__after_link("0.5", 6);
    // The function is not given a minimum: 0.5 would be too small for the edit rule above, yet it
    // enables everything here.
    EXPECT_TRUE(linked.copy_h_to_v && linked.on_enabled && linked.counting_enabled);
    EXPECT_EQ(GRID_EXPLAIN_KEEP, linked.explain);
    // Linking with an unreadable horizontal text copies nothing and leaves the buttons off.
    linked = grid_dialog__after_link("", 6);
    EXPECT_FALSE(linked.copy_h_to_v || linked.on_enabled || linked.counting_enabled);
}

// Each field is judged on its own, and a flag tells whether its value may replace the old one. A
// spacing must be above 0 but is not raised to the minimum, while a mark of 0 is accepted.
TEST(GridDialogRules, AClosingStoresOnlyAcceptableValues)
{
    struct Case {
        const char* name;
        const char* h;
        const char* v;
        const char* mark;
        grid_dialog_store store;
    } cases[] = {
        {"all acceptable", "5", "6", "1.5", {true, 5, true, 6, true, 1.5}},
        {"empty fields keep the old values", "", "", "", {false, 0, false, 0, false, 0}},
        {"a point, a negative, a comma", ".", "-3", "4,5", {false, 0, false, 0, false, 0}},
        {"1e400 is not a number", "1e400", "0", "-1", {false, 0, false, 0, false, 0}},
        {"below the minimum is stored as entered", "0.5", "0.5", "0", {true, 0.5, true, 0.5, true, 0}},
        {"a mark below half the minimum closes as 0", "5", "5", "0.3", {true, 5, true, 5, true, 0}},
        {"a mark past 100000 becomes 1", "5", "5", "200000", {true, 5, true, 5, true, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The minimum is 1, so marks under 0.5 close as 0: "0.3" stores 0. This differs from
        // opening, where a small stored mark is raised to half the minimum.
        grid_dialog_store s = grid_dialog__closing(c.h, c.v, c.mark, 1);
        EXPECT_EQ(c.store.store_h, s.store_h);
        EXPECT_EQ(c.store.store_v, s.store_v);
        EXPECT_EQ(c.store.store_mark, s.store_mark);
        // A value is compared only when its flag is set; without the flag, the number carries no
        // meaning.
        if (s.store_h) EXPECT_EQ(c.store.h, s.h);
        if (s.store_v) EXPECT_EQ(c.store.v, s.v);
        if (s.store_mark) EXPECT_EQ(c.store.mark, s.mark);
    }
}

TEST(FixedSpaceRules, FiveScreenPixels)
{
    // 5 screen pixels equal 0.4273 sheet units: zoom 0.5, 100 DPI, factor
    // 4.273 units per inch.
    const double zoom = 0.5, dpi = 100, factor = 4.273;
    // Five screen pixels at zoom 0.5 are 10 sheet pixels, 0.1 inch at 100 DPI, or 0.4273 units.
    // The threshold is 0.01 above that, 0.4373.
    const double t = fixed_space__threshold(zoom, dpi, factor);
    EXPECT_NEAR(0.4373, t, 1e-9);
    char minimum[16];
    // Another 0.01 is added before rounding to two decimals: 0.4473 is shown as 0.45.
    snprintf(minimum, sizeof minimum, "%.02f", t + 0.01);
    EXPECT_STREQ("0.45", minimum);
    struct Case {
        const char* text;
        bool accepted;
    } cases[] = {{"0.43", true}, {"0.42", false}, {"0.4273", true}, {"", false}, {".", false},
                 {"-3", false},  {"4,5", false},  {"1e400", false}, {"0", false}, {"12", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The result is in sheet pixels; zoom matters only for the limit. "0.42" gives 9.83
        // pixels, less than the 10 needed, and so returns 0, while "0.43" gives 10.06.
        const double px = fixed_space__pixels(fixed_space__read(c.text), factor, dpi, zoom);
        EXPECT_EQ(c.accepted, px > 0);
        if (c.accepted) EXPECT_NEAR(fixed_space__read(c.text) / factor * dpi, px, 1e-9);
    }
    // Accepted when typed, but not offered as the last value.
    EXPECT_FALSE(fixed_space__offer_last(0.43, t));
    // 0.43 passes the pixel limit of 0.4273 but lies below the threshold of 0.4373, so the two
    // rules disagree on purpose in this narrow band.
    EXPECT_TRUE(fixed_space__offer_last(0.44, t));
    EXPECT_FALSE(fixed_space__offer_last(0, t));
    // NaN fails the comparison with the threshold and is not offered.
    EXPECT_FALSE(fixed_space__offer_last(NAN, t));
    // A scale without a factor gives no pixels at all.
    EXPECT_EQ(0, fixed_space__pixels(5, 0, dpi, zoom));
    EXPECT_EQ(0, fixed_space__pixels(5, -4, dpi, zoom));
}

TEST(ShareRules, OnlyACodeOnAnHttpsViewerIsOpened)
{
    // Forty letters and digits, the length the rule demands; the refused rows include 41
    // characters.
    const char* code = "0123456789abcdefghijABCDEFGHIJ0123456789";
    // The viewer ends in a slash and the path begins with one, but the joined page has a single
    // slash between them.
    EXPECT_EQ(std::string("https://viewer.example.test/kr/?kr=") + code,
              context_share__page("https://viewer.example.test/", "/kr/?kr=", code));
    // Each row spoils either the viewer or the code and leaves the other usable. The code with a
    // separator still has 40 characters, so its "&" is the reason for the refusal, not its length.
    struct Case {
        const char* name;
        const char* viewer;
        const char* code;
    } refused[] = {
        {"plain http", "http://viewer.example.test", code},
        {"no scheme", "viewer.example.test", code},
        {"another scheme", "javascript:alert(1)", code},
        {"a query in the viewer", "https://viewer.example.test/?x=", code},
        {"a blank in the viewer", "https://viewer.example.test/ a", code},
        {"an empty viewer", "", code},
        {"a short code", "https://v.example.test", "abc"},
        {"a code with a separator", "https://v.example.test",
         "0123456789abcdefghij&BCDEFGHIJ0123456789"},
        {"a 41-character code", "https://v.example.test",
         "0123456789abcdefghijABCDEFGHIJ01234567890"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // A refusal is an empty string, which a caller has to test for before opening the page.
        EXPECT_EQ("", context_share__page(c.viewer, "/kr/?kr=", c.code));
    }
}

// Starting from an allowed session, one field at a time is changed and put back, so each refusal
// can be traced to that field alone.
TEST(ShareRules, FullRightsOnAnEditableProject)
{
    std::unique_ptr<session_info> s(new session_info());
    s->project_kind = project_kind_server;
    EXPECT_TRUE(context_share__allowed(s.get()));
    s->project_read_only = 1;
    EXPECT_FALSE(context_share__allowed(s.get()));
    s->project_read_only = 0;
    s->kdv_loaded = 1; // a project shown from a link
    EXPECT_FALSE(context_share__allowed(s.get()));
    s->kdv_loaded = 0;
    s->project_kind = project_kind_document;
    EXPECT_FALSE(context_share__allowed(s.get()));
}
