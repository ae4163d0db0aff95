// What the database import dialog shows of loaded records: the pull-downs'
// items and selections under each filter, the rows that pass, and the
// labour column.
#include "tests/ui/library/library_session_fixture.h"

#include "core/util_array.h"
#include "ui/library/db_import.h"
#include "ui/library/db_import_view.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class DbImportView : public LibrarySession {
protected:
    // Records in the reader's order.
    void records(std::vector<db_import_record> list)
    {
        // The list belongs to the session and may still have room from earlier use, so it is grown
        // through the session's own capacity field.
        ASSERT_TRUE(util_array_reserve((int)list.size(), &s->db_import_records,
                                       &s->db_import_capacity));
        for (size_t i = 0; i < list.size(); i++)
            s->db_import_records[i] = list[i];
        s->db_import_count = (int)list.size();
        // Sorted with the reader's own comparison, because the tests expect pull-down items in
        // record order and empty tags at the end.
        qsort(s->db_import_records, list.size(), sizeof(db_import_record), db_import_compare);
    }
    // The item numbers of the shown rows.
    std::vector<std::string> shown(const db_import_view& view)
    {
        std::vector<std::string> out;
        // A view holds indexes into the session's records and not copies, so it is good only until
        // those are sorted or loaded again.
        for (int n : view.rows)
            out.push_back(s->db_import_records[n].item_num);
        return out;
    }
};

db_import_record rec(const char* tag1, const char* tag2, const char* num, const char* units)
{
    // Fields not set below stay empty or zero, among them the description and the labour unit.
    db_import_record r{};
    util_strncpy(r.tag1, tag1, sizeof r.tag1);
    util_strncpy(r.tag2, tag2, sizeof r.tag2);
    util_strncpy(r.item_num, num, sizeof r.item_num);
    util_strncpy(r.units, units, sizeof r.units);
    return r;
}

TEST_F(DbImportView, PullDownsOfferWhatPassesTheFiltersAbove)
{
    // Interior and interior are to appear as one pull-down item, while as filters they select
    // different rows. The third record has neither a second tag nor units.
    records({rec("Doors", "Interior", "1", "Each"), rec("Doors", "interior", "2", "Each"),
             rec("Doors", "", "3", ""), rec("Walls", "Paint", "4", "Sq. Feet"),
             rec("", "Loose", "5", "Each")});
    struct view_case {
        const char* name;
        const char* tag1;
        const char* tag2;
        const char* units;
        // Depends on the first tag only. With the second tag set to <Empty Tags> under Doors,
        // Interior is still offered, so the user can switch to it.
        std::vector<std::string> tag_2_items;
        // Depends on both tags but not on the units filter. Under Doors with an empty second tag,
        // only record 3 is left, so only <Empty Units> is offered.
        std::vector<std::string> unit_items;
        // The rows must pass all three filters: an empty first tag together with Each leaves only
        // 5.
        std::vector<std::string> rows;
        // The position in the second list, where 0 is <All Tags> and -1 is no selection. <Empty
        // Tags> under Doors stands third and so gives 2.
        int tag_2_selection;
    } cases[] = {
        {"no filter", "", "", "",
         {"<All Tags>", "Interior", "Paint", "Loose", "<Empty Tags>"},
         {"<All Units>", "Each", "Sq. Feet", "<Empty Units>"},
         {"1", "2", "3", "4", "5"}, 0},
        {"tag 1 Doors", "Doors", "", "",
         {"<All Tags>", "Interior", "<Empty Tags>"},
         {"<All Units>", "Each", "<Empty Units>"},
         {"1", "2", "3"}, 0},
        {"empty tag 2 under Doors", "Doors", "<Empty Tags>", "",
         {"<All Tags>", "Interior", "<Empty Tags>"},
         {"<All Units>", "<Empty Units>"},
         {"3"}, 2},
        // The filter matches exactly; its item is found without regard to case.
        {"tag 2 in other case", "Doors", "interior", "",
         {"<All Tags>", "Interior", "<Empty Tags>"},
         {"<All Units>", "Each"},
         {"2"}, 1},
        {"empty tag 1", "<Empty Tags>", "", "Each",
         {"<All Tags>", "Loose"},
         {"<All Units>", "Each"},
         {"5"}, 0},
        // A value no longer offered leaves its pull-down unselected, and still filters.
        {"tag 2 not under Walls", "Walls", "Interior", "",
         {"<All Tags>", "Paint"},
         {"<All Units>"},
         {}, -1},
    };
    for (const view_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The filters live in the session, where the view reads them. All three are written each
        // time, so nothing carries over from the previous case.
        util_strncpy(s->db_import_filter_tag1, c.tag1, sizeof s->db_import_filter_tag1);
        util_strncpy(s->db_import_filter_tag2, c.tag2, sizeof s->db_import_filter_tag2);
        util_strncpy(s->db_import_filter_units, c.units, sizeof s->db_import_filter_units);
        db_import_view view;
        db_import__make_view(s, &view);
        // The same in every case, because no filter stands above the first tag and its own choice
        // does not narrow it.
        EXPECT_THAT(view.items[DB_IMPORT_TAG_1],
                    ElementsAre("<All Tags>", "Doors", "Walls", "<Empty Tags>"));
        EXPECT_EQ(c.tag_2_items, view.items[DB_IMPORT_TAG_2]);
        EXPECT_EQ(c.unit_items, view.items[DB_IMPORT_UNITS]);
        EXPECT_EQ(c.rows, shown(view));
        EXPECT_EQ(c.tag_2_selection, view.selection[DB_IMPORT_TAG_2]);
    }
}

TEST_F(DbImportView, ChoosingAPullDownItemSetsOnlyItsFilter)
{
    // Set beforehand to show that choosing in the other two pull-downs leaves it alone.
    util_strncpy(s->db_import_filter_tag1, "Doors", sizeof s->db_import_filter_tag1);
    EXPECT_TRUE(db_import__choose_filter(s, DB_IMPORT_TAG_2, "<Empty Tags>"));
    EXPECT_STREQ("<Empty Tags>", s->db_import_filter_tag2);
    // The entries for all values are stored as an empty filter, while <Empty Tags> above is stored
    // as its own text.
    EXPECT_TRUE(db_import__choose_filter(s, DB_IMPORT_UNITS, "<All Units>"));
    EXPECT_STREQ("", s->db_import_filter_units);
    EXPECT_TRUE(db_import__choose_filter(s, DB_IMPORT_TAG_2, "<All Tags>"));
    EXPECT_STREQ("", s->db_import_filter_tag2);
    // An empty text is no item of the list, so the choice is refused and the filter keeps its
    // value.
    EXPECT_FALSE(db_import__choose_filter(s, DB_IMPORT_TAG_1, ""));
    EXPECT_STREQ("Doors", s->db_import_filter_tag1);
}

TEST_F(DbImportView, TheLabourColumnShowsHoursOrRates)
{
    struct labor_case {
        double labor_unit;
        // When set, the column shows the reciprocal: 0.25 hours gives 4, and 3 gives 0.333333 with
        // six decimals. Zero shows nothing either way, so no division by zero can appear.
        bool rates;
        const char* text;
    } cases[] = {
        {0.25, false, "0.25"}, {0.25, true, "4"}, {0, false, ""}, {0, true, ""},
        {1 / 0.3333, true, "0.3333"}, {3, true, "0.333333"},
    };
    for (const labor_case& c : cases) {
        SCOPED_TRACE(c.labor_unit);
        EXPECT_EQ(c.text, db_import__labor_text(c.labor_unit, c.rates));
    }
}

} // namespace
