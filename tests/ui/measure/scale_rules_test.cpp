// The Measure Scale window's rules without the window: reading the entries
// into units and a factor (bad texts included), the mirrored reciprocal,
// the ratio label, which controls show, what Set refuses or asks, and when
// a closing stores the scale; once more under a decimal-comma locale.
#include "tests/ui/measure/numeric_locale.h"
#include "ui/measure/scale_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Builds the window's entry texts in one expression, so that a table row can hold them. The
// defaults leave the metric fields empty with unit choice 1, Meters.
scale_entry_texts entry(const char* inches, const char* units, const char* ratio = "",
                        const char* pixels = "", int metric_unit = 1)
{
    // The struct starts zeroed and each copy stops one byte short of its field, so an overlong
    // text is cut but still terminated.
    scale_entry_texts t{};
    strncpy(t.inches, inches, sizeof t.inches - 1);
    strncpy(t.units, units, sizeof t.units - 1);
    strncpy(t.ratio, ratio, sizeof t.ratio - 1);
    strncpy(t.pixels, pixels, sizeof t.pixels - 1);
    t.metric_unit = metric_unit;
    return t;
}

} // namespace

// The factor is output units per drawing inch, or per pixel when the DPI is 1. Reading is lenient:
// an unusable imperial or pixel entry gives 1, an empty metric ratio gives 0 and a negative ratio
// passes through. Refusing such entries is left to scale_entry_check.
TEST(ScaleRules, EntriesReadIntoUnitsAndFactor)
{
    // Imperial .25 gives 1 / .25 = 4. Metric 1:100 makes one inch 254 centimeters, or 2.54 meters;
    // 1:50 in centimeters gives 50 * 2.54 = 127. Without a resolution, 20 pixels per meter give 1
    // / 20 = 0.05.
    struct row {
        int system, dpi;
        scale_entry_texts texts;
        const char* units;
        double factor;
    } rows[] = {
        {SCALE_IMPERIAL, 150, entry(".25", "Feet"), "Feet", 4},
        {SCALE_IMPERIAL, 150, entry(".25", "foot"), "Feet", 4},
        {SCALE_IMPERIAL, 150, entry(".25", "FOOT"), "Feet", 4},
        {SCALE_IMPERIAL, 150, entry(".25", "feet"), "feet", 4},     // stays as typed
        {SCALE_IMPERIAL, 150, entry("", "Feet"), "Feet", 1},        // nothing typed: 1
        {SCALE_IMPERIAL, 150, entry("abc", "Feet"), "Feet", 1},
        {SCALE_IMPERIAL, 150, entry("-4", "Feet"), "Feet", 1},
        {SCALE_IMPERIAL, 150, entry("0", "Feet"), "Feet", 1},
        {SCALE_IMPERIAL, 150, entry("0,25", "Feet"), "Feet", 1},    // "0" in the C locale
        {SCALE_IMPERIAL, 1, entry("50", "Feet"), "Feet", 0.02},    // pixels per foot
        {SCALE_METRIC, 150, entry("", "", "100", "", 1), "Meters", 2.54},
        {SCALE_METRIC, 150, entry("", "", "50", "", 0), "Centimeters", 127},
        {SCALE_METRIC, 150, entry("", "", "", "", 1), "Meters", 0}, // no check: 0
        {SCALE_METRIC, 150, entry("", "", "-2", "", 2), "Inches", -2},
        {SCALE_METRIC, 1, entry("", "", "", "20", 1), "Meters", 0.05},
        {SCALE_METRIC, 1, entry("", "", "", "nothing", 3), "Feet", 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.texts.inches) + "|" + r.texts.units + "|" + r.texts.ratio +
                     "|" + r.texts.pixels);
        char units[SCALE_UNITS_SIZE] = "";
        // No row expects -99, so a factor that was not written is noticed.
        double factor = -99;
        scale_read_entry(r.system, &r.texts, r.dpi, units, &factor);
        EXPECT_STREQ(r.units, units);
        EXPECT_NEAR(r.factor, factor, 1e-9);
    }
    // Another system writes nothing.
    char units[SCALE_UNITS_SIZE] = "kept";
    double factor = 7;
    scale_entry_texts t = entry(".25", "Feet");
    // System 3 is neither imperial nor metric; the preset units and factor must survive the call.
    scale_read_entry(3, &t, 150, units, &factor);
    EXPECT_STREQ("kept", units);
    EXPECT_EQ(7, factor);
}

// Typing in one of two paired fields fills the other with 1 divided by the number. Texts that are
// not a positive finite number empty the other field instead of leaving an old value there.
TEST(ScaleRules, MirroredReciprocalsAndNumbers)
{
    // Results have no zero before the decimal mark and no trailing zeros: 1 / 4 is ".25". "0,25"
    // reads as 0 in the C locale and therefore has no reciprocal.
    struct row {
        const char* typed;
        const char* mirrored;
    } rows[] = {{"4", ".25"},      {".25", "4"},   {"12", ".08333333"}, {"8.3333333", ".12"},
                {"", ""},          {"abc", ""},    {"0", ""},           {"-4", ""},
                {"1e999", ""},     {"nan", ""},    {"0,25", ""},        {"3", ".333333"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.typed);
        // The buffer is not preset, so the empty results have to be written by the function
        // itself.
        char out[SCALE_NUMBER_SIZE];
        scale_reciprocal_text(r.typed, out, sizeof out);
        EXPECT_STREQ(r.mirrored, out);
    }
    char out[SCALE_NUMBER_SIZE];
    scale_number_text(8.3333333, out, sizeof out);
    EXPECT_STREQ("8.333333", out);
    // Zero and infinity are shown as an empty field, not as numbers.
    scale_number_text(0, out, sizeof out);
    EXPECT_STREQ("", out);
    scale_number_text(HUGE_VAL, out, sizeof out);
    EXPECT_STREQ("", out);
}

// The label compares equal units: one foot is 12 inches, so 0.25 drawing inches per foot is 12 /
// 0.25 = 48, and 0.5 per inch is 1 / 0.5 = 2.
TEST(ScaleRules, RatioLabel)
{
    // 12 / 0.7 is 17.1428..., cut to two decimals, while whole ratios show none. The label is
    // blank without a resolution, for an inches value that is not positive, and for units other
    // than exactly "Feet" or "Inches"; "feet" does not match.
    struct row {
        const char* units;
        int dpi;
        double inches;
        const char* label;
    } rows[] = {
        {"Feet", 150, 0.25, "1:48"},       {"Feet", 150, 0.0333333, "1:360"},
        {"Inches", 150, 0.5, "1:2"},       {"Feet", 150, 0.12, "1:100"},
        {"Feet", 1, 0.25, ""},             {"feet", 150, 0.25, ""},
        {"Meters", 150, 0.25, ""},         {"Feet", 150, 0, ""},
        {"Feet", 150, -1, ""},             {"Feet", 150, 0.7, "1:17.14"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.units) + " " + std::to_string(r.inches));
        // The preset text shows that a blank label is really written and not just skipped.
        char label[SCALE_NUMBER_SIZE] = "unset";
        scale_ratio_label(r.units, r.dpi, r.inches, label, sizeof label);
        EXPECT_STREQ(r.label, label);
    }
}

// Visibility depends on the control's name, the system and whether the sheet has a resolution, so
// each control is asked for all four combinations.
TEST(ScaleRules, ControlsShownBySystemAndResolution)
{
    struct row {
        const char* control;
        bool imperial_res, imperial_no_res, metric_res, metric_no_res;
    } rows[] = {
        {"ID_imperial_inches", true, true, false, false},
        {"ID_imperial_label", true, true, false, false},
        {"ID_imperial_units", true, true, false, false},
        {"ID_imperial_factor", true, false, false, false},
        {"ID_imperial_label2", true, false, false, false},
        {"ID_imperial_units2", true, false, false, false},
        {"ID_imperial_list", true, false, false, false},
        {"ID_imperial_ratio", true, true, false, false},
        {"ID_metric_label", false, false, true, false},
        {"ID_metric_ratio", false, false, true, false},
        {"ID_metric_pixels", false, false, false, true},
        {"ID_metric_pixel_label", false, false, false, true},
        {"ID_metric_units", false, false, true, true},
        {"ID_metric_list", false, false, true, false},
        {"ID_dpi_notice", false, true, false, true},
    };
    // The table must cover the rules completely: a control added there without a row here makes
    // this count differ.
    EXPECT_EQ((int)(sizeof rows / sizeof rows[0]), scale_system_control_count());
    for (const row& r : rows) {
        SCOPED_TRACE(r.control);
        EXPECT_EQ(r.imperial_res, scale_control_shown(r.control, SCALE_IMPERIAL, true));
        EXPECT_EQ(r.imperial_no_res, scale_control_shown(r.control, SCALE_IMPERIAL, false));
        EXPECT_EQ(r.metric_res, scale_control_shown(r.control, SCALE_METRIC, true));
        EXPECT_EQ(r.metric_no_res, scale_control_shown(r.control, SCALE_METRIC, false));
    }
}

// Conversion to feet changes the factor and the units together, so that the pair keeps its
// meaning.
TEST(ScaleRules, UnitsConvertToFeetAndMetricChoice)
{
    // 2.54 meters / 0.3048 is 8.3333 feet, 30.48 centimeters are 1 foot and 48 inches are 4 feet.
    // A factor in Feet stays as it is.
    struct row {
        const char* units;
        double factor, feet;
        const char* after;
    } rows[] = {{"Meters", 2.54, 8.333333333, "Feet"},
                {"Centimeters", 30.48, 1, "Feet"},
                {"Inches", 48, 4, "Feet"},
                {"Feet", 4, 4, "Feet"},
                {"Yards", 3, 3, "Feet"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.units);
        char units[SCALE_UNITS_SIZE];
        // The function rewrites the units in place, so it gets a writable copy and not the table's
        // literal.
        strcpy(units, r.units);
        double factor = r.factor;
        scale_to_feet(&factor, units, sizeof units);
        EXPECT_STREQ(r.after, units);
        EXPECT_NEAR(r.feet, factor, 1e-8);
    }
    EXPECT_EQ(0, scale_metric_unit_of("Centimeters"));
    EXPECT_EQ(1, scale_metric_unit_of("Meters"));
    EXPECT_EQ(2, scale_metric_unit_of("Inches"));
    EXPECT_EQ(3, scale_metric_unit_of("Feet"));
    // A name that matches none of the four choices selects 1, Meters. The match is exact, which is
    // why lower-case "feet" also ends there.
    EXPECT_EQ(1, scale_metric_unit_of("Furlongs"));
    EXPECT_EQ(1, scale_metric_unit_of("feet"));
}

// Set is stricter than reading: entries that scale_read_entry would turn into a factor of 1 or 0
// are refused here. Some units that can be read still need a confirmation.
TEST(ScaleRules, SetRefusesAsksOrAccepts)
{
    // "known" matters for "foot", which is accepted when it is false and asked about when it is
    // true; inches are asked about either way, in any case. In the metric system the DPI decides
    // which field is checked: at DPI 1 a ratio of "100" does not help if the pixels read "abc".
    struct row {
        int system, dpi;
        scale_entry_texts texts;
        bool known;
        int kind;
        const char* text;   // the start of the message, or null
    } rows[] = {
        {SCALE_IMPERIAL, 150, entry(".25", "Feet"), false, SCALE_ACCEPT, nullptr},
        {SCALE_IMPERIAL, 150, entry("", "Feet"), false, SCALE_REFUSE, "Please enter Drawing Inches"},
        {SCALE_IMPERIAL, 150, entry("abc", "Feet"), false, SCALE_REFUSE, "Please enter Drawing"},
        {SCALE_IMPERIAL, 150, entry("-4", "Feet"), false, SCALE_REFUSE, "Please enter Drawing"},
        {SCALE_IMPERIAL, 150, entry("0", "Feet"), false, SCALE_REFUSE, "Please enter Drawing"},
        {SCALE_IMPERIAL, 150, entry("1e999", "Feet"), false, SCALE_REFUSE, "Please enter Drawing"},
        {SCALE_IMPERIAL, 150, entry("nan", "Feet"), false, SCALE_REFUSE, "Please enter Drawing"},
        {SCALE_IMPERIAL, 150, entry("0,25", "Feet"), false, SCALE_REFUSE, "Please enter Drawing"},
        {SCALE_IMPERIAL, 1, entry("", "Feet"), false, SCALE_REFUSE, "Please enter Pixels per Output"},
        {SCALE_IMPERIAL, 150, entry(".25", ""), false, SCALE_REFUSE, "Please enter Output Units"},
        {SCALE_IMPERIAL, 150, entry(".25", "inches"), false, SCALE_ASK, "Are you sure you want the Scaled Output Units to be Inches?"},
        {SCALE_IMPERIAL, 150, entry(".25", "INCHES"), true, SCALE_ASK, "Are you sure you want the Scaled Output Units to be Inches?"},
        {SCALE_IMPERIAL, 150, entry(".25", "foot"), false, SCALE_ACCEPT, nullptr},
        {SCALE_IMPERIAL, 150, entry(".25", "foot"), true, SCALE_ASK, "Are you sure you want the Scaled Output Units to be Foot?"},
        {SCALE_METRIC, 150, entry("", "", "100"), false, SCALE_ACCEPT, nullptr},
        {SCALE_METRIC, 150, entry("", "", ""), true, SCALE_REFUSE, "Please enter Scale Ratio."},
        {SCALE_METRIC, 150, entry("", "", "-4"), true, SCALE_REFUSE, "Please enter Scale Ratio."},
        {SCALE_METRIC, 150, entry("", "", "1e999"), false, SCALE_REFUSE, "Please enter Scale Ratio."},
        {SCALE_METRIC, 1, entry("", "", "100", "abc"), false, SCALE_REFUSE, "Please enter Pixels per Output"},
        {SCALE_METRIC, 1, entry("", "", "", "40"), false, SCALE_ACCEPT, nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.texts.inches) + "|" + r.texts.units + "|" + r.texts.ratio +
                     "|" + r.texts.pixels + (r.known ? " known" : ""));
        scale_verdict v = scale_entry_check(r.system, r.dpi, &r.texts, r.known);
        EXPECT_EQ(r.kind, v.kind);
        // Accepted rows have no text to compare, so only their kind is checked.
        if (r.text) {
            // An ASSERT, because the comparison below would read through a null message.
            ASSERT_NE(nullptr, v.text);
            // Only the start is compared, so a row may give just the beginning of a message.
            EXPECT_EQ(0, strncmp(r.text, v.text, strlen(r.text))) << v.text;
            // A question and a refusal carry different window captions.
            EXPECT_STREQ(r.kind == SCALE_ASK ? "Kendavor Measurement" : "Measure Scale",
                         v.caption);
        }
    }
}

// A closing stores the scale when the units differ, the factor differs by more than the tolerance,
// or the stored scale is not yet valid.
TEST(ScaleRules, ClosingStoresOnlyWhatChanged)
{
    struct row {
        const char* stored_units;
        double stored_factor;
        bool valid;
        const char* units;
        double factor;
        bool store;
        double stored;   // the factor that is stored
    } rows[] = {
        {"Feet", 4, true, "Feet", 4, false, 4},
        {"Feet", 4, true, "Feet", 4.0000014, false, 4},     // within 1.5e-6: kept
        {"Feet", 4, false, "Feet", 4.0000014, true, 4},     // not valid yet: stored as it was
        {"Feet", 4, true, "Feet", 4.00001, true, 4.00001},
        {"Feet", 4, true, "feet", 4, false, 4},             // units compared ignoring case
        {"Feet", 4, true, "Meters", 4, true, 4},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.units) + " " + std::to_string(r.factor));
        // A copy, because the call may write the factor back: 4.0000014 is close enough to the
        // stored 4 to be replaced by it, even when the scale is then stored for not being valid.
        // 4.00001 is outside the tolerance and stays.
        double factor = r.factor;
        EXPECT_EQ(r.store, scale_store_needed(r.stored_units, r.stored_factor, r.valid, r.units,
                                              &factor));
        EXPECT_DOUBLE_EQ(r.stored, factor);
    }
}

// Reading and writing must use the same decimal mark, because a mirrored text can itself be read
// again as an entry.
TEST(ScaleRules, ADecimalCommaLocaleReadsAndWritesCommas)
{
    // The guard puts the C numbers back on leaving the test, also when it is skipped below.
    numeric_locale german(comma_locale());
    if (!german.active)
        GTEST_SKIP() << comma_locale() << " is not installed";
    char units[SCALE_UNITS_SIZE];
    double factor = 0;
    // The same text that reads as 0 and is refused in the C locale is a quarter inch here, giving
    // 1 / 0.25 = 4.
    scale_entry_texts t = entry("0,25", "Feet");
    scale_read_entry(SCALE_IMPERIAL, &t, 150, units, &factor);
    EXPECT_DOUBLE_EQ(4, factor);
    EXPECT_EQ(SCALE_ACCEPT, scale_entry_check(SCALE_IMPERIAL, 150, &t, false).kind);
    // The point is no decimal mark here: ".25" reads as nothing.
    t = entry(".25", "Feet");
    EXPECT_EQ(SCALE_REFUSE, scale_entry_check(SCALE_IMPERIAL, 150, &t, false).kind);
    char out[SCALE_NUMBER_SIZE];
    scale_reciprocal_text("4", out, sizeof out);
    EXPECT_STREQ(",25", out);
    scale_reciprocal_text(",25", out, sizeof out);   // a mirrored text mirrors back
    EXPECT_STREQ("4", out);
    scale_reciprocal_text("8,3333333", out, sizeof out);
    EXPECT_STREQ(",12", out);
    // The ratio itself is the same 17.14 as in the C locale; only its decimal mark changes.
    scale_ratio_label("Feet", 150, 0.7, out, sizeof out);
    EXPECT_STREQ("1:17,14", out);
    t = entry("", "", "33,3333");
    scale_read_entry(SCALE_METRIC, &t, 150, units, &factor);
    // The ratio times 0.0254 meters per inch, about 0.8467. Reading only the "33" before the comma
    // would give 0.8382 and fail.
    EXPECT_NEAR(33.3333 * 0.0254, factor, 1e-9);
}
