// The multiple selection: toggling pairs, adding by rectangle, the delete
// order, differing scales and the selection's quantities and share texts,
// on a real store.
#include "tests/measure/engine/engine_fixture.h"

#include "measure/model/item_calc_group.h"
#include "core/report_issue.h"
#include "measure/engine/vector_select.h"
#include "tests/measure/model/store_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Selection : Engine {
    ~Selection() { vector_select__free(v()); }

    std::vector<std::pair<int, int>> pairs()
    {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < v()->select_count; i++)
            out.emplace_back(v()->select_pairs[i].measure_index, v()->select_pairs[i].shape_start);
        return out;
    }
    int rect(std::vector<geom_point> corners, int group = GROUP, double scale = 4)
    {
        return fixture_add_measure(store(), group, MEASURE_TOOL_RECTANGLE, scale, corners);
    }
};

using Pairs = std::vector<std::pair<int, int>>;

} // namespace

TEST(Selection, TogglesKeepTheFirstPairAndAnotherGroupRestarts)
{
    struct step {
        int group, m, start;
        bool remove;
        Pairs after;
    };
    const step steps[] = {
        {0, 4, 0, true, {{4, 0}}},
        {0, 2, 6, true, {{4, 0}, {2, 6}}},
        {0, 4, 0, true, {{4, 0}, {2, 6}}},          // the first pair stays
        {0, 2, 6, false, {{4, 0}, {2, 6}}},         // the context menu never removes
        {0, 1, 0, true, {{4, 0}, {2, 6}, {1, 0}}},
        {0, 2, 6, true, {{4, 0}, {1, 0}}},          // a later pair goes, the rest move down
        {1, 9, 2, true, {{9, 2}}},                  // another group starts afresh
    };
    Selection e;
    for (const step& s : steps) {
        vector_select__toggle(e.v(), s.group, s.m, s.start, s.remove);
        EXPECT_EQ(s.after, e.pairs()) << s.m << "," << s.start;
        EXPECT_EQ(s.group, e.v()->select_group_index);
    }
}

TEST(Selection, ARectangleAddsOnlyTheFirstPairsKindAndGroupOnTheSheet)
{
    Selection e;
    fixture_add_group(e.store(), 4, Engine::SHEET);
    fixture_add_group(e.store(), 5, 99);
    const int area = e.rect({{100, 100}, {200, 200}, {1500, 1000}, {1600, 1100}, {300, 300}, {350, 350}});
    const int poly = fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_POLYGON, 4,
                                         {{120, 400}, {180, 400}, {150, 450}, {-1, -1}});
    const int line = fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_LINE, 4,
                                         {{0, 250}, {600, 250}, {-1, -1}});
    const int other_group = e.rect({{110, 110}, {120, 120}}, 4);
    const int other_sheet = e.rect({{110, 110}, {120, 120}}, 5);
    const int polygon_line = fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_POLYGON_LINE, 4,
                                                 {{150, 150}, {160, 150}, {155, 160}, {-1, -1}});
    vector_select__toggle(e.v(), 0, area, 0, false);
    const geom_rect drawn{400, 400, 50, 50}; // (50, 50) to (450, 450)
    vector_select__in_rect(e.s(), e.f(), e.w(), e.v(), &drawn);
    // Areas only (the polygon line and the line are of other kinds), the far
    // rectangle untouched, never the other group or sheet.
    EXPECT_EQ((Pairs{{area, 0}, {area, 4}, {poly, 0}}), e.pairs());
    (void)line, (void)other_group, (void)other_sheet, (void)polygon_line;
    EXPECT_TRUE(e.w()->regen_needed);

    // A rectangle never removes: the same rectangle again changes nothing.
    vector_select__in_rect(e.s(), e.f(), e.w(), e.v(), &drawn);
    EXPECT_EQ(3, e.v()->select_count);
}

TEST(Selection, LinesAndCountsTouchTheRectangle)
{
    Selection e;
    const int line = fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_LINE, 4,
                                         {{0, 250}, {600, 250}, {-1, -1}, {900, 900}, {950, 950}, {-1, -1},
                                          {100, 100}, {110, 110}, {-1, -1}});
    const int count = fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_COUNT, 4,
                                          {{-1, 90}, {500, 500}, {100, 600}, {2000, 2000}});
    e.store()->measurements[count].symbol_size = 40;
    const geom_rect drawn{400, 400, 50, 50};
    vector_select__toggle(e.v(), 0, line, 0, false);
    vector_select__in_rect(e.s(), e.f(), e.w(), e.v(), &drawn);
    // The crossing run and the run starting inside; not the far one.
    EXPECT_EQ((Pairs{{line, 0}, {line, 6}}), e.pairs());

    vector_select__free(e.v());
    vector_select__toggle(e.v(), 0, count, 2, false);
    vector_select__in_rect(e.s(), e.f(), e.w(), e.v(), &drawn);
    // (500, 500)'s square of 40 reaches back to (480, 480): outside; (100,
    // 600) lies outside too; only the first pair remains.
    EXPECT_EQ((Pairs{{count, 2}}), e.pairs());
    const geom_rect wider{80, 80, 430, 430}; // to (510, 510)
    vector_select__in_rect(e.s(), e.f(), e.w(), e.v(), &wider);
    EXPECT_EQ((Pairs{{count, 2}, {count, 1}}), e.pairs());
}

TEST(Selection, DeletesFromTheHighestPairDownAndReportsFailures)
{
    Selection e;
    for (int i = 0; i < 5; i++) e.rect({{10 * i, 10}, {10 * i + 5, 20}});
    const int five = e.rect({{100, 100}, {200, 200}, {300, 300}, {400, 400}, {500, 500}, {600, 600}});
    e.rect({{700, 700}, {710, 710}});
    const int seven = e.rect({{800, 800}, {900, 900}});
    ASSERT_EQ(5, five);
    ASSERT_EQ(7, seven);
    vector_select__toggle(e.v(), 0, 5, 0, false);
    vector_select__toggle(e.v(), 0, 7, 0, false);
    vector_select__toggle(e.v(), 0, 5, 2, false);
    ASSERT_TRUE(vector_select__delete_selected(e.s(), e.f(), e.w(), e.v()));
    // Deleting (7, 0), (5, 2), (5, 0) in that order leaves measurement 5
    // with its third rectangle; lowest first would have deleted the wrong one.
    ASSERT_EQ(7, e.count());
    EXPECT_EQ((std::vector<geom_point>{{500, 500}, {600, 600}}), points_of(e.record(5)));
    EXPECT_EQ(-1, e.v()->select_group_index);
    EXPECT_EQ(0, e.v()->select_count);
    EXPECT_FALSE(vector_select__delete_selected(e.s(), e.f(), e.w(), e.v()));

    // A pair naming a measurement that is gone since: reported, the rest
    // still deleted.
    vector_select__toggle(e.v(), 0, 6, 0, false);
    vector_select__toggle(e.v(), 0, 40, 0, false);
    ASSERT_TRUE(vector_select__delete_selected(e.s(), e.f(), e.w(), e.v()));
    std::string message;
    ASSERT_TRUE(report__issue_reported(&message));
    EXPECT_NE(std::string::npos, message.find("meas_modify__delete_single"));
    EXPECT_EQ(6, e.count());
}

TEST(Selection, ScalesDifferReadsEachMeasurementOnce)
{
    Selection e;
    const int a = e.rect({{0, 0}, {10, 10}, {20, 20}, {30, 30}}, Engine::GROUP, 48);
    const int b = e.rect({{0, 0}, {10, 10}}, Engine::GROUP, 48);
    const int c = e.rect({{0, 0}, {10, 10}}, Engine::GROUP, 96);
    EXPECT_FALSE(vector_select__scales_differ(e.v())); // no selection
    vector_select__toggle(e.v(), 0, a, 0, false);
    vector_select__toggle(e.v(), 0, a, 2, false);
    vector_select__toggle(e.v(), 0, b, 0, false);
    EXPECT_FALSE(vector_select__scales_differ(e.v()));
    vector_select__toggle(e.v(), 0, c, 0, false);
    EXPECT_TRUE(vector_select__scales_differ(e.v()));
}

TEST(Selection, ItemsOfTheSelectionCarryTheirShareTexts)
{
    Selection e;
    // Four 100 x 100 squares of which the selection holds some.
    const int m = e.rect({{0, 0}, {100, 100}, {200, 0}, {300, 100}, {400, 0}, {500, 100}});
    const int n = e.rect({{0, 400}, {100, 500}});
    fixture_add_item(e.store(), 1, Engine::GROUP, "Area", 1, "A-1");
    fixture_add_item(e.store(), 2, Engine::GROUP, "Area", 1, "A-2"); // shares nothing
    fixture_set_shares(e.store(), m, {{{1, 100}}, {{1, 100}}, {{1, 100}}});
    fixture_set_shares(e.store(), n, {{{1, 100}}});
    ASSERT_EQ(0, item_calc_group_recalculate(e.store(), 0));

    struct row {
        Pairs selected;
        const char* share;
    };
    const row rows[] = {
        {{{m, 0}}, "25.0"},
        {{{m, 0}, {m, 4}, {n, 0}}, "75.0"},
        {{{m, 0}, {m, 2}, {m, 4}, {n, 0}}, "100"},
    };
    for (const row& r : rows) {
        vector_select__free(e.v());
        for (const auto& p : r.selected) vector_select__toggle(e.v(), 0, p.first, p.second, false);
        int count = 0;
        measure_item* items = vector_select__selected_items(e.v(), &count);
        ASSERT_EQ(2, count);
        EXPECT_STREQ(r.share, items[0].share_text);
        EXPECT_STREQ("", items[1].share_text); // raw quantity 0
        free(items);
    }
    vector_select__free(e.v());
    int count = -1;
    EXPECT_EQ(nullptr, vector_select__selected_items(e.v(), &count));
    EXPECT_EQ(0, count);
}

// Two measurements of one group at scales 48 and 96 (1 inch of this 100 DPI
// sheet is 48 or 96 feet), the second with a line width of 2 feet; only the
// first one's shape is selected. The selection counts at the first one's
// scale and line width: the second one, visited later, counts for nothing.
TEST(Selection, TheQuantitiesTakeTheScaleOfTheSelectedShapes)
{
    const std::vector<geom_point> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {-1, -1}};
    struct row {
        int tool;
        std::vector<geom_point> points;
        double area, length;
    };
    const row rows[] = {
        {MEASURE_TOOL_RECTANGLE, {{0, 0}, {100, 100}}, 48 * 48, 4 * 48},
        {MEASURE_TOOL_POLYGON, square, 48 * 48, 4 * 48},
        {MEASURE_TOOL_LINE, {{0, 0}, {100, 0}, {-1, -1}}, 0, 48}, // no width: no area
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.tool);
        Selection e;
        const int first = fixture_add_measure(e.store(), Engine::GROUP, r.tool, 48, r.points);
        fixture_add_measure(e.store(), Engine::GROUP, r.tool, 96, r.points, {}, {}, 2);
        fixture_add_item(e.store(), 1, Engine::GROUP, "Area", 1, "A-1");
        fixture_add_item(e.store(), 2, Engine::GROUP, "Length", 2, "L-1");
        ASSERT_EQ(0, item_calc_group_recalculate(e.store(), 0));
        vector_select__toggle(e.v(), 0, first, 0, false);
        int count = 0;
        measure_item* items = vector_select__selected_items(e.v(), &count);
        ASSERT_EQ(2, count);
        EXPECT_NEAR(r.area, atof(items[0].quantity), 0.01) << items[0].quantity;
        EXPECT_NEAR(r.length, atof(items[1].quantity), 0.01) << items[1].quantity;
        free(items);
    }
}

TEST(Selection, FirstScreenPointAndStartingTheRectangleMode)
{
    Selection e;
    const int m = e.rect({{100, 200}, {300, 400}});
    geom_point p;
    EXPECT_FALSE(vector_select__first_screen_point(e.w(), e.v(), &p));
    vector_select__toggle(e.v(), 0, m, 0, false);
    ASSERT_TRUE(vector_select__first_screen_point(e.w(), e.v(), &p));
    EXPECT_EQ((geom_point{100, 200}), p);
    vector_select__free(e.v());
    vector_select__toggle(e.v(), 0, m, 1, false); // no rectangle starts at an odd index
    ASSERT_TRUE(vector_select__first_screen_point(e.w(), e.v(), &p));
    EXPECT_EQ((geom_point{-1, -1}), p);

    e.on();
    vector_select__start_rect(e.f(), e.w(), e.v());
    EXPECT_FALSE(e.v()->select_multiple); // not while measuring
    e.off();
    vector_select__start_rect(e.f(), e.w(), e.v());
    EXPECT_TRUE(e.v()->select_multiple);
    EXPECT_EQ(RECT_PURPOSE_SELECT, e.v()->rect_purpose);
}
