// Known-distance calibration's numbers: the drawn line's length in drawing
// inches, centimeters or pixels, the length proposed at the provisional
// scale, and the calibrated factor; under a decimal-comma locale too.
#include "tests/ui/measure/numeric_locale.h"
#include "ui/measure/known_distance.h"
#include "ui/measure/scale_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(KnownDistance, DrawnLengthProposalAndFactor)
{
    struct row {
        double pixels;
        int dpi, system;
        const char* units;
        double factor;       // provisional
        const char* intro;
        const char* proposal;
        double typed, calibrated;
    } rows[] = {
        // 1/4 inch = 1 foot on a 150-DPI sheet: 375 pixels are 2.5 drawing
        // inches, 10 feet; 20 feet make it 1/8 inch = 1 foot.
        {375, 150, SCALE_IMPERIAL, "Feet", 4, "You just placed a line 2.50 inches long.", "10",
         20, 8},
        {375, 150, SCALE_METRIC, "Meters", 2.54, "You just placed a line 6.35 centimeters long.",
         "6.35", 10, 4},
        {375, 150, SCALE_METRIC, "Feet", 4, "You just placed a line 2.50 inches long.", "10", 20,
         8},
        {375, 150, SCALE_METRIC, "Inches", 48, "You just placed a line 2.50 inches long.", "120",
         60, 24},
        // no resolution: pixels, and the factor is per pixel
        {200, 1, SCALE_IMPERIAL, "Feet", 0.02, "You just placed a line 200.00 pixels long.", "4",
         10, 0.05},
        // the proposal never passes 9 characters
        {3, 150, SCALE_IMPERIAL, "Feet", 1, "You just placed a line 0.02 inches long.", ".02", 1,
         50},
        {1000, 150, SCALE_IMPERIAL, "Feet", 1234567.891, "You just placed a line 6.67 inches long.",
         "8230452.6", 1, 0.15},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.units) + " " + std::to_string(r.pixels));
        char text[200];
        known_distance_intro(r.pixels, r.dpi, r.system, r.units, text, sizeof text);
        EXPECT_STREQ(r.intro, text);
        known_distance_proposal(r.pixels, r.dpi, r.factor, text, sizeof text);
        EXPECT_STREQ(r.proposal, text);
        EXPECT_LE(strlen(text), 9u);
        EXPECT_NEAR(r.calibrated, known_distance_factor(r.typed, r.pixels, r.dpi), 1e-9);
    }
}

TEST(KnownDistance, OnlyAPositiveFiniteLengthCalibrates)
{
    EXPECT_TRUE(known_distance_length_ok(20));
    for (const char* typed : {"", "abc", "0", "-3", "inf", "nan", "1e999"}) {
        SCOPED_TRACE(typed);
        EXPECT_FALSE(known_distance_length_ok(scale_read_number(typed)));
    }
}

TEST(KnownDistance, ADecimalCommaLocaleShowsCommas)
{
    numeric_locale german(comma_locale());
    if (!german.active)
        GTEST_SKIP() << comma_locale() << " is not installed";
    char text[200];
    known_distance_intro(375, 150, SCALE_IMPERIAL, "Feet", text, sizeof text);
    EXPECT_STREQ("You just placed a line 2,50 inches long.", text);
    known_distance_proposal(375, 150, 2.54, text, sizeof text);
    EXPECT_STREQ("6,35", text);
    EXPECT_DOUBLE_EQ(2.5, scale_read_number("2,5"));
}
