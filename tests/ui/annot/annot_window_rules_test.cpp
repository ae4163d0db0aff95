// The annotation window's rules: remembered values out of range, the
// radios of a type, the sizes Go gives, greyed pictures and the default
// place.
#include "ui/annot/annot_window_rules.h"

#include <gtest/gtest.h>

#include <string>

// Calls the annot_rule functions with plain values and compares the results with tables of
// expected ones. No window is opened and the tests share no state, so each stands alone and can
// run in any order. Most rows sit on or just beyond a limit, because stored values may be out of
// range and must then give a usable default.
TEST(AnnotWindowRules, ARememberedTypeOutOfRangeOpensARectangleHighlight)
{
    // Types 1 to 18 are kept, and so is -1, the legend; 0, 19 and -5 become 1.
    const struct {
        int stored;
        int type;
    } cases[] = {{0, 1}, {19, 1}, {-5, 1}, {-1, -1}, {1, 1}, {18, 18}, {11, 11}};
    for (const auto& c : cases) EXPECT_EQ(c.type, annot_rule_last_type(c.stored)) << c.stored;
}

TEST(AnnotWindowRules, EachTypeTicksItsToolShapeAndStyle)
{
    // The shape counts from 0 within the type's family: type 4 is the fourth highlight and gives
    // 3, type 6 the second cloud and gives 1. Types 9 and 11 share position 0, as a dimension is a
    // single line with another style.
    const struct {
        int type;
        int tool;
        int shape;
    } cases[] = {{1, ANNOT_TOOL_HIGHLIGHT, 0}, {4, ANNOT_TOOL_HIGHLIGHT, 3}, {6, ANNOT_TOOL_CLOUD, 1},
                 {7, ANNOT_TOOL_CLOUD, 2},     {10, ANNOT_TOOL_LINE, 1},     {11, ANNOT_TOOL_LINE, 0},
                 {14, ANNOT_TOOL_SHAPES, 2},   {17, ANNOT_TOOL_STAMP, 3},    {18, ANNOT_TOOL_TEXTBOX, 0},
                 {-1, ANNOT_TOOL_LEGEND, 0},   {0, ANNOT_TOOL_NONE, 0},      {19, ANNOT_TOOL_NONE, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.tool, annot_rule_tool_of_type(c.type)) << c.type;
        EXPECT_EQ(c.shape, annot_rule_shape_of_type(c.type, 0)) << c.type;
    }
    // A symbol stamp's shape radio is its kind: Symbol, Check, X.
    EXPECT_EQ(0, annot_rule_shape_of_type(16, 0));
    EXPECT_EQ(1, annot_rule_shape_of_type(16, 1));
    EXPECT_EQ(2, annot_rule_shape_of_type(16, 2));
    // Styles: a dimension first, then two heads, one head, none.
    EXPECT_EQ(ANNOT_STYLE_DIM, annot_rule_style_of_line(11, 1, 1));
    EXPECT_EQ(ANNOT_STYLE_DOUBLE, annot_rule_style_of_line(9, 1, 1));
    EXPECT_EQ(ANNOT_STYLE_ARROW, annot_rule_style_of_line(10, 0, 1));
    EXPECT_EQ(ANNOT_STYLE_PLAIN, annot_rule_style_of_line(9, 0, 0));
}

TEST(AnnotWindowRules, ShapesMapToTypesWithinTheirFamily)
{
    // The result is the family's first type plus the position: 1 + 2 = 3 and 12 + 3 = 15. Lines
    // and stamps differ: position 0 of a line is 9 or 11 depending on dim, and stamp position 3 is
    // 17.
    const struct {
        int type;
        int position;
        bool dim;
        int result;
    } cases[] = {
        {1, 2, false, 3},   {8, 0, false, 5},   {12, 3, false, 15},
        // Single Line keeps a dimension while Dimension is ticked.
        {11, 0, true, 11},  {11, 0, false, 9},  {11, 1, true, 10}, {9, 1, false, 10},
        // Positions a line does not show change nothing.
        {10, 2, false, 10}, {16, 3, false, 17}, {17, 0, false, 16},
        {18, 1, false, 18}, {-1, 2, false, -1}, {5, 7, false, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(c.result, annot_rule_type_for_shape(c.type, c.position, c.dim))
            << c.type << " at " << c.position;
    // A remembered family value outside the family gives its first type.
    EXPECT_EQ(5, annot_rule_family_type(ANNOT_TOOL_CLOUD, 2));
    // 11 is a line type, yet as a remembered family value it gives 9, so picking the line tool
    // does not bring back a dimension.
    EXPECT_EQ(9, annot_rule_family_type(ANNOT_TOOL_LINE, 11));
    EXPECT_EQ(14, annot_rule_family_type(ANNOT_TOOL_SHAPES, 14));
    EXPECT_EQ(17, annot_rule_family_type(ANNOT_TOOL_STAMP, 17));
}

TEST(AnnotWindowRules, LineStylesSetTheArrowHeads)
{
    // 1 sets the second head only, 2 none and 3 both. Unknown values such as 0 and 99 act like 1.
    const struct {
        int stored;
        unsigned char arrow1, arrow2;
    } cases[] = {{1, 0, 1}, {2, 0, 0}, {3, 1, 1}, {0, 0, 1}, {99, 0, 1}};
    for (const auto& c : cases) {
        // 9 is no valid result, so a function that left either output unset would fail.
        unsigned char a1 = 9, a2 = 9;
        annot_rule_line_arrows(c.stored, &a1, &a2);
        EXPECT_EQ(c.arrow1, a1) << c.stored;
        EXPECT_EQ(c.arrow2, a2) << c.stored;
    }
}

TEST(AnnotWindowRules, GoSizesOutOfRangeTakeTheirDefaults)
{
    // The range is 3.6 to 72 with both ends included. Just outside it arrows fall back to 14 and
    // labels to 16.
    const struct {
        double stored;
        double arrow, label;
    } sizes[] = {{3.59, 14, 16}, {3.6, 3.6, 3.6}, {72, 72, 72}, {72.01, 14, 16}, {-1, 14, 16}};
    for (const auto& c : sizes) {
        EXPECT_DOUBLE_EQ(c.arrow, annot_rule_arrow_size(c.stored)) << c.stored;
        EXPECT_DOUBLE_EQ(c.label, annot_rule_label_size(c.stored)) << c.stored;
    }
    // The result is stored * dpi / 1000, rounded down: 25 * 150 / 1000 = 3.75 gives 3. Stored
    // values outside 25 to 4000 count as 640, which gives 96. A dpi of 0 or 1 counts as 150. The
    // last row would be 40000000 by the formula but is held to 1000000, and its product does not
    // fit in 32 bits.
    const struct {
        int dpi, stored, pixels;
    } symbols[] = {{150, 24, 96},    {150, 25, 3},  {150, 4000, 600}, {150, 4001, 96}, {150, 640, 96},
                   {0, 640, 96},     {1, 1000, 150}, {200, 500, 100}, {10000000, 4000, 1000000}};
    for (const auto& c : symbols)
        EXPECT_EQ(c.pixels, annot_rule_symbol_pixels(c.dpi, c.stored)) << c.dpi << " dpi, " << c.stored;
    // Each step takes 90 from 360, so 1 gives 270 and 3 gives 90; counts outside 0 to 3 mean no
    // turn.
    const int turns[][2] = {{0, 0}, {1, 270}, {2, 180}, {3, 90}, {4, 0}, {-1, 0}};
    for (const auto& t : turns) EXPECT_EQ(t[1], annot_rule_stamp_rotation(t[0]));
}

TEST(AnnotWindowRules, GreyedPixelsFollowTheirBrightness)
{
    // The values fit the mean of the three colours plus 70, capped at 255: 384 / 3 + 70 = 198.
    // Black therefore becomes 70 and not 0.
    EXPECT_EQ(198, annot_rule_grey(128, 128, 128));
    EXPECT_EQ(255, annot_rule_grey(255, 255, 255));
    EXPECT_EQ(70, annot_rule_grey(0, 0, 0));
    EXPECT_EQ(254, annot_rule_grey(184, 185, 185));  // 554: still a grey level
    EXPECT_EQ(255, annot_rule_grey(185, 185, 185));  // 555: white
}

TEST(AnnotWindowRules, LabelsAndTextBoxTexts)
{
    // The label is cut in place, so it has to be a writable array. The result says whether
    // anything was removed.
    char label[] = "Bay 1234567890123";
    EXPECT_TRUE(annot_rule_cut_label(label));
    EXPECT_STREQ("Bay 12345678", label);
    // The limit counts characters, not bytes; twelve bytes would leave only six of these letters.
    char accented[] = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";
    EXPECT_TRUE(annot_rule_cut_label(accented));
    EXPECT_EQ(24u, std::string(accented).size());  // 12 characters of two bytes
    // Exactly 12 characters is still within the limit, so nothing is cut.
    char twelve[] = "Room 101-ABC";
    EXPECT_FALSE(annot_rule_cut_label(twelve));
    EXPECT_TRUE(annot_rule_label_counts("Bay 7"));
    EXPECT_FALSE(annot_rule_label_counts("North"));
    EXPECT_TRUE(annot_rule_text_blank(" \t\r\n"));
    EXPECT_TRUE(annot_rule_text_blank(nullptr));
    EXPECT_FALSE(annot_rule_text_blank("  x"));
}

TEST(AnnotWindowRules, TheDefaultPlaceSitsBesideTheMainWindow)
{
    // x is the first argument plus 2, and y the third plus 90.
    EXPECT_EQ(2, annot_rule_default_position(0, 1050, 0).x);
    EXPECT_EQ(90, annot_rule_default_position(0, 1050, 0).y);
    EXPECT_EQ(1922, annot_rule_default_position(1920, 1050, 100).x);
    // A main window low on the display puts the window near the bottom.
    EXPECT_EQ(1050 - 211, annot_rule_default_position(0, 1050, 750).y);
    EXPECT_EQ(749 + 90, annot_rule_default_position(0, 1050, 749).y);
}

TEST(AnnotWindowRules, AWebLinkOpensAtOnceOnlyWithNothingToShowInAMenu)
{
    // Opening at once needs a count of exactly 1 and both texts empty. The heading shows the title
    // if there is one; otherwise the count picks the wording, and 0 reads like 1. The first
    // description does not affect the heading.
    const struct {
        int count;
        const char* title;
        const char* first_desc;
        bool at_once;
        const char* heading;
    } cases[] = {
        {1, "", "", true, "  * Web URL: *  "},
        {1, "", "Door schedule", false, "  * Web URL: *  "},
        {1, "Maker sheets", "", false, "  * Maker sheets *  "},
        {2, "", "", false, "  * Multiple URLs: *  "},
        {2, "Fire rated doors and frames", "", false, "  * Fire rated doors and frames *  "},
        {0, "", "", false, "  * Web URL: *  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + "/" + std::to_string(c.count));
        EXPECT_EQ(c.at_once, annot_rule_web_opens_at_once(c.count, c.title, c.first_desc));
        EXPECT_EQ(c.heading, annot_rule_web_heading(c.title, c.count));
    }
}
