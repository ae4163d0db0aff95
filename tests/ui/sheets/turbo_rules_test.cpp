// The fast-naming rules without their windows: cleaning typed names, the
// automatic changes Turbo Review shows names with, its row labels and
// Stop buttons, the sheets a saved rotation reaches, and where the Zizar
// Avir window opens.
#include "app/window_position.h"
#include "ui/sheets/turbo_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TurboRules, CleaningATypedName)
{
    const struct {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"  A-101 Floor Plan  ", "A-101 Floor Plan"},
        {"A-101\tFloor Plan", "A-101Floor Plan"},   // a tab joins the words
        {"A-101 Floor Plan\n", "A-101 Floor Plan"}, // Enter
        {"A-1\r\n02", "A-102"},
        {"  \n\t  ", "OLD NAME"},                   // nothing left: the old name
        {"", "OLD NAME"},
        {"\xC3\x89tage 2 ", "\xC3\x89tage 2"},       // UTF-8 kept whole
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, turbo_clean_text(c.typed, "OLD NAME")) << c.typed;
}

TEST(TurboRules, AutomaticChangesApplyInOrder)
{
    turbo_auto_changes none;
    none.fix_case = false;
    auto with = [&](auto change) {
        turbo_auto_changes c = none;
        change(c);
        return c;
    };
    const auto sort = with([](turbo_auto_changes& c) { c.remove_sort = true; });
    const auto under_space = with([](turbo_auto_changes& c) { c.under_to_space = true; });
    const auto under_dash = with([](turbo_auto_changes& c) { c.under_to_dash = true; });
    const auto both_under = with([](turbo_auto_changes& c) {
        c.under_to_space = true;
        c.under_to_dash = true;
    });
    const auto dash_all = with([](turbo_auto_changes& c) {
        c.under_to_dash = true;
        c.dash_to_space = true;
    });
    const struct {
        const char* name;
        turbo_auto_changes changes;
        const char* expected;
    } cases[] = {
        {"0012^A_1-B", sort, "A_1-B"},
        {"012^x", sort, "012^x"},       // three digits: kept
        {"0012 x", sort, "0012 x"},     // no caret: kept
        {"0012^A_1-B", none, "0012^A_1-B"},
        {"A_1-B", under_space, "A 1-B"},
        {"A_1-B", under_dash, "A-1-B"},
        {"A_1-B", both_under, "A 1-B"}, // blanks win over dashes
        {"A_1-B", dash_all, "A 1 B"},   // the dashes made from underscores become blanks too
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, turbo_review_rewrite(c.name, c.changes)) << c.name;
    turbo_auto_changes defaults;
    EXPECT_EQ("A-101 Floor Plan", turbo_review_rewrite("A-101 FLOOR PLAN", defaults));
}

TEST(TurboRules, ReviewLabelsAndStops)
{
    EXPECT_EQ("   1", turbo_review_label(1));
    EXPECT_EQ("   99", turbo_review_label(99));
    EXPECT_EQ("  100", turbo_review_label(100));
    bool approve = true;
    EXPECT_EQ((std::vector<bool>{true, true, true}),
              turbo_review_stops({"A-101", "A-102", "A-103"}, &approve));
    EXPECT_TRUE(approve);
    // An emptied row closes every Stop below it and Approve All.
    EXPECT_EQ((std::vector<bool>{true, true, false, false}),
              turbo_review_stops({"A-101", "", "A-103", "A-104"}, &approve));
    EXPECT_FALSE(approve);
}

TEST(TurboRules, SavedRotationReachesTheFollowingSheets)
{
    EXPECT_EQ((std::vector<int>{5, 7, 9}), turbo_rotation_targets(3, 10, true));
    EXPECT_EQ((std::vector<int>{4, 5, 6, 7, 8, 9}), turbo_rotation_targets(3, 10, false));
    EXPECT_TRUE(turbo_rotation_targets(9, 10, false).empty());
    EXPECT_TRUE(turbo_rotation_targets(8, 10, true).empty());
}

TEST(TurboRules, ToolWindowOpensWhereRemembered)
{
    // Client area 1920 x 1040 from (0, 40).
    const display_area display{0, 0, 1920, 1080, 0, 40, 1920, 1040};
    const struct {
        int left, top, centre_display, main_top;
        int x, y;
    } cases[] = {
        {300, 250, 0, 0, 300, 250},    // remembered, on a display
        {-1, 250, -1, 0, 77, 250},     // only the top: the left edge stays
        {300, -1, -1, 0, 300, 66},     // only the left: the top stays
        {5000, 250, -1, 100, 2, 190},  // off every display: the default place
        {-1, -1, -1, 100, 2, 190},     // nothing remembered
        {-1, -1, -1, 346, 2, 435},     // 346 + 694 reaches 1040: raised
        {-1, -1, -1, 345, 2, 435},     // 345 + 694 = 1039: below the main top
    };
    for (const auto& c : cases) {
        int32_t x = 0, y = 0;
        tool_window__open_position(c.left, c.top, 77, 66, c.centre_display, display, c.main_top,
                                   &x, &y);
        EXPECT_EQ(c.x, x) << c.left << "," << c.top;
        EXPECT_EQ(c.y, y) << c.left << "," << c.top << " main top " << c.main_top;
    }
}
