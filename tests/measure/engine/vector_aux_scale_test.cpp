// Scale presets, tolerance matching, number formats, scale descriptions
// (also under a decimal-comma locale), the other phases' scale and the
// account's unit labels.
#include "measure/engine/vector_aux_scale.h"
#include "tests/measure/engine/engine_fixture.h"

#include "core/util_string.h"
#include "measure/model/meas_modify_scale.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace {

// Runs `body` under a decimal-comma locale, restoring the locale after.
template <class Body> void under_decimal_comma(Body body)
{
    // With nullptr setlocale only reports the current locale. The text it returns may be
    // overwritten by the next call, so it is copied before the locale changes.
    const std::string previous = setlocale(LC_ALL, nullptr);
    // Systems spell the locale's name differently, so both forms are tried; a failed call leaves
    // the locale as it was. The skip returns from this helper only, and the calling test goes on
    // with its remaining checks.
    if (!setlocale(LC_ALL, "de_DE.UTF-8") && !setlocale(LC_ALL, "de_DE.utf8")) {
        GTEST_SKIP() << "no de_DE locale";
    }
    // A failed assertion inside the body leaves only the body, so the locale is still restored.
    body();
    setlocale(LC_ALL, previous.c_str());
}

// The sheet's scale of the engine fixture set to factor, units and dpi.
void set_scale(Engine& e, double factor, const char* units, int dpi)
{
    // A reference into the store, so the changes reach the engine. The valid flag is left alone,
    // and a test that needs it changed sets it separately.
    sheet_scale& s = e.store()->scales[0];
    s.factor = factor;
    s.dpi = dpi;
    util_strncpy(s.units, units, sizeof s.units);
}

std::string describe(Engine& e, int index = -1)
{
    // Index -1 asks for the sheet's scale, and 0 or more for that measurement's. The text starts
    // empty because describe_scale can return without writing.
    char text[201] = "";
    vector_aux__describe_scale(e.w(), e.v(), index, text, sizeof text);
    return text;
}

} // namespace

TEST(ScalePresets, FoundWithinTheirTolerance)
{
    // System 1 is imperial and 2 metric; system 3 matches nothing. 4.00005 still finds the preset
    // of 4 and 4.0001 does not. Unit names must match in case too, so "feet" fails. A metric
    // factor is units per inch times the ratio: 25.4 x 100 = 2540 millimetres is the 1:100 preset.
    const struct {
        int system;
        const char* units;
        double factor;
        int expected;
    } cases[] = {
        {1, "Feet", 32, 0},        {1, "Feet", 10.6667, 2},     {1, "Feet", 10.66672, -1},
        {1, "Feet", 4.00005, 5},   {1, "Feet", 4.0001, -1},     {1, "Feet", 400, 29},
        {1, "Feet", 0.083333, 13}, {1, "feet", 4, -1},          {1, "Meters", 4, -1},
        {2, "Millimeters", 2540, 10}, {2, "Meters", 0.0254 * 33.3333, 7}, {2, "Meters", 0.0254 * 12.5, -1},
        {2, "Furlongs", 1, -1},    {3, "Feet", 4, -1},          {2, "Centimeters", 2.54 * 1000, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " " << c.factor);
        EXPECT_EQ(c.expected, vector_aux__preset_index(c.system, c.units, c.factor));
    }
    // One inch is 1/12 foot, held to nine decimals. A name that is not known gives -1, which
    // callers must check before multiplying.
    EXPECT_DOUBLE_EQ(0.083333333, vector_aux__units_per_inch("Feet"));
    EXPECT_EQ(-1, vector_aux__units_per_inch("feet"));
    char units[52] = "x", inches[10] = "x", ratio[10] = "x";
    // Preset 4 is .1875 inch to the foot, and 12 / .1875 = 64 gives the ratio 1:64.
    vector_aux__imperial_preset(4, units, inches, ratio);
    EXPECT_STREQ("Feet", units);
    EXPECT_STREQ(".1875", inches);
    EXPECT_STREQ("1:64", ratio);
    // Index 30 is outside the list, so the buffers keep the texts of preset 4.
    vector_aux__imperial_preset(30, units, inches, ratio);
    EXPECT_STREQ(".1875", inches); // unchanged
    char denominator[10] = "";
    vector_aux__metric_preset(7, denominator);
    EXPECT_STREQ("33.3333", denominator);
    double per_inch = 0;
    vector_aux__unit_by_index(1, units, sizeof units, &per_inch);
    EXPECT_STREQ("Meters", units);
    EXPECT_DOUBLE_EQ(0.0254, per_inch);
}

TEST(ScaleNumbers, FormatTrimAndLocalize)
{
    // The zero before the decimal mark is dropped, as are zeros at the end. A precision of 0 does
    // not mean whole numbers: 33.3333 keeps its decimals, while 3.999999 still becomes 4. With
    // precision 1, 0.04 rounds to zero and leaves an empty text.
    const struct {
        double value;
        int precision;
        const char* expected;
        const char* expected_comma;
    } cases[] = {
        {4, 0, "4", "4"},           {0.0625, 0, ".0625", ",0625"}, {2.5, 1, "2.5", "2,5"},
        {3.999999, 0, "4", "4"},    {0.04, 1, "", ""},              {33.3333, 0, "33.3333", "33,3333"},
        {0.5, 0, ".5", ",5"},       {12.25, 98, "12.25", "12,25"},
    };
    // The same cases run under both locales, so only the decimal mark may differ between the two
    // passes.
    auto check = [&](bool comma) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.value);
            char text[64] = "";
            vector_aux__format_number(c.value, text, sizeof text, c.precision);
            EXPECT_STREQ(comma ? c.expected_comma : c.expected, text);
        }
        char text[64] = "x";
        vector_aux__reciprocal_text("4", text, sizeof text);
        EXPECT_STREQ(comma ? ",25" : ".25", text);
        // Text that is not a number empties the buffer, which still held the reciprocal of 4.
        vector_aux__reciprocal_text("abc", text, sizeof text);
        EXPECT_STREQ("", text);
    };
    check(false);
    under_decimal_comma([&] {
        check(true);
        char inches[10] = "", ratio[10] = "", units[52] = "", denominator[10] = "";
        // Preset texts follow the locale as well, so they can be shown beside numbers formatted
        // above. The ratio has no decimals and stays the same.
        vector_aux__imperial_preset(4, units, inches, ratio);
        EXPECT_STREQ(",1875", inches);
        EXPECT_STREQ("1:64", ratio);
        vector_aux__metric_preset(7, denominator);
        EXPECT_STREQ("33,3333", denominator);
    });
}

TEST(ScaleDescriptions, NameTheScaleOfASheetOrMeasurement)
{
    // A factor that is a preset reads as a fraction of an inch, others as whole inches or units: 4
    // "feet" misses the preset by its spelling alone. A dpi of 1 means no resolution, so 0.03
    // gives 1 / 0.03 = 33.3 pixels. Metric ratios that are not presets keep .5, but 125.4 is shown
    // as 125.
    const struct {
        int system;
        double factor;
        const char* units;
        int dpi;
        const char* expected;
    } cases[] = {
        {1, 4, "Feet", 300, "1/4 Inch = 1 Foot"},
        {1, 4, "feet", 300, "1 Inch = 4 feet"},
        {1, 0.25, "feet", 300, "4 Inches = 1 Foot"},
        {1, 3, "Feet", 300, "1 Inch = 3 Feet"},
        {1, 0.2, "Feet", 300, "5 Inches = 1 Foot"},
        {1, 0.01, "Feet", 1, "100 Pixels = 1 Foot"},
        {1, 0.03, "Feet", 1, "33.3 Pixels = 1 Foot"},
        {2, 2540, "Millimeters", 300, "1:100, Units: Millimeters"},
        {2, 0.0254 * 33.3333, "Meters", 300, "1:33 1/3, Units: Meters"},
        {2, 0.0254 * 12.5, "Meters", 300, "1:12.5, Units: Meters"},
        {2, 0.0254 * 125.4, "Meters", 300, "1:125, Units: Meters"},
        {2, 1, "Furlongs", 300, "unchanged"},
        {2, 0.5, "Furlongs", 1, "2 Pixels = 1 Furlongs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Engine e;
        e.v()->unit_system = c.system;
        set_scale(e, c.factor, c.units, c.dpi);
        // A marker text: the row with furlongs and a real dpi expects the call to write nothing at
        // all.
        char text[201] = "unchanged";
        vector_aux__describe_scale(e.w(), e.v(), -1, text, sizeof text);
        EXPECT_STREQ(c.expected, text);
    }
    under_decimal_comma([] {
        Engine e;
        e.v()->unit_system = 2;
        set_scale(e, 0.0254 * 12.5, "Meters", 300);
        EXPECT_EQ("1:12,5, Units: Meters", describe(e));
    });
    // A measurement's own scale with its group's units.
    Engine e;
    e.v()->unit_system = 1;
    // Its factor is 8 where the sheet has 4, so the two descriptions below show which of the
    // scales was read.
    fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_LINE, 8, {{1, 1}, {5, 5}, END});
    EXPECT_EQ("1/8 Inch = 1 Foot", describe(e, 0));
    EXPECT_EQ("1/4 Inch = 1 Foot", describe(e, -1));
    char text[201] = "kept";
    // There is no measurement 5, and the caller's text is left as it was.
    vector_aux__describe_scale(e.w(), e.v(), 5, text, sizeof text);
    EXPECT_STREQ("kept", text);
}

TEST(ScaleDescriptions, TheStatusBarSaysWhenNoScaleIsSet)
{
    // An unset scale still holds the scale window's starting default: 12
    // inches to the foot, or one pixel to the foot without a resolution.
    const struct {
        // The flag decides, not the factor: the last two rows hold the same 1 foot at 1 dpi and
        // differ only in valid.
        unsigned char valid;
        double factor;
        int dpi;
        const char* expected;
    } cases[] = {
        {1, 4, 100, "1/4 Inch = 1 Foot"},
        {0, 0.083333, 100, "Scale Not Set"},
        {0, 1, 1, "Scale Not Set"},
        {1, 1, 1, "1 Pixels = 1 Foot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Engine e;
        e.v()->unit_system = 1;
        set_scale(e, c.factor, "Feet", c.dpi);
        e.store()->scales[0].valid = c.valid;
        char text[201] = "old text";
        vector_aux__scale_status(e.w(), e.v(), text, sizeof text);
        EXPECT_STREQ(c.expected, text);
    }
    Engine none;
    // Without a current phase there is no scale to name. The status text is then emptied, not
    // kept, so nothing stale stays in the status bar.
    none.v()->current_phase = -1;
    char text[201] = "old text";
    vector_aux__scale_status(none.w(), none.v(), text, sizeof text);
    EXPECT_STREQ("", text);
}

TEST(ScaleDescriptions, ScalesOnASheetDifferWhenUnitsOrFactorsDo)
{
    Engine e;
    EXPECT_FALSE(vector_aux__sheet_scales_differ(e.w(), e.v()));
    // A measurement with the sheet's own factor of 4 makes no difference; the next one, at 8,
    // does.
    fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_LINE, 4, {{1, 1}, {5, 5}, END});
    EXPECT_FALSE(vector_aux__sheet_scales_differ(e.w(), e.v()));
    fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_LINE, 8, {{1, 1}, {5, 5}, END});
    EXPECT_TRUE(vector_aux__sheet_scales_differ(e.w(), e.v()));
    Engine g;
    // The group holds no measurement here. Its units alone, metres on a sheet scaled in feet, are
    // enough to make the scales differ.
    fixture_add_group(g.store(), 9, Engine::SHEET, "Meters");
    EXPECT_TRUE(vector_aux__sheet_scales_differ(g.w(), g.v()));
}

TEST(ScaleDescriptions, TheOtherPhasesScaleIsAdoptedOnlyWhenTheyAgree)
{
    Engine e; // phase 0 holds the sheet's scale, 4 Feet
    // Phase 1 is current and has no scale of its own, and phase 2 has none either, so phase 0 is
    // the only one to ask and its 4 Feet are copied.
    e.session->phase_count = 3;
    e.state->current_phase = 1;
    EXPECT_TRUE(vector_aux__adopt_phase_scale(e.s(), e.f(), e.w(), e.v()));
    EXPECT_DOUBLE_EQ(4, meas_modify__scale_factor(e.v(), 1, Engine::SHEET));
    EXPECT_TRUE(meas_modify__scale_is_set(e.v(), 1, Engine::SHEET));

    Engine d;
    d.session->phase_count = 3;
    // Phase 2 now says 8 where phase 0 says 4. With units in feet on both sides the factors alone
    // disagree, and phase 1 must stay unset.
    fixture_add_scale(d.stores[2], Engine::SHEET, 100, 8);
    util_strncpy(d.stores[2]->scales[0].units, "Feet", sizeof d.stores[2]->scales[0].units);
    d.state->current_phase = 1;
    EXPECT_FALSE(vector_aux__adopt_phase_scale(d.s(), d.f(), d.w(), d.v()));
    EXPECT_FALSE(meas_modify__scale_is_set(d.v(), 1, Engine::SHEET));

    Engine one;
    // With a single phase nothing is adopted, even though phase 0 holds a scale.
    one.session->phase_count = 1;
    one.state->current_phase = 1;
    EXPECT_FALSE(vector_aux__adopt_phase_scale(one.s(), one.f(), one.w(), one.v()));
}

TEST(UnitLabels, StandardNamesAndAccountLabels)
{
    std::unique_ptr<session_info> s(new session_info());
    // The name is matched without regard to case, then replaced by the account's label, or by the
    // standard spelling when the label is empty. The result is false when the text stays as it
    // was, as for "Feet" without a label.
    const struct {
        const char* feet_label;
        const char* text;
        bool replaced;
        const char* expected;
    } cases[] = {
        {"", "foo", true, "Foo"},   {"Ft", "FEET", true, "Ft"},  {"Ft", "feet", true, "Ft"},
        {"", "Feet", false, "Feet"}, {"", "Each", false, "Each"}, {"", "xyz", false, "xyz"},
        {"", "centimeters", true, "Centimeters"}, {"", "cu. feet", false, "cu. feet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        util_strncpy(s->custom_units[0], c.feet_label, sizeof s->custom_units[0]);
        char text[84];
        util_strncpy(text, c.text, sizeof text);
        EXPECT_EQ(c.replaced, vector_aux__custom_unit_name(s.get(), text, sizeof text));
        EXPECT_STREQ(c.expected, text);
    }
    // The opposite direction: the account's label "CY", in any case, leads back to the standard
    // name of slot 11.
    util_strncpy(s->custom_units[11], "CY", sizeof s->custom_units[11]);
    char text[84] = "cy";
    EXPECT_TRUE(vector_aux__standard_unit_name(s.get(), text, sizeof text));
    EXPECT_STREQ("Cu. Yards", text);
    // The last row left the label of slot 0 empty, so an empty text would match it if empty labels
    // were compared. It has to be refused.
    char other[84] = "";
    EXPECT_FALSE(vector_aux__standard_unit_name(s.get(), other, sizeof other));
}
