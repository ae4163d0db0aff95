// The rules behind the library window on a real in-memory item database:
// which entries the tag and text filters let through, what the buttons say
// for a selection, and the texts of the list's cells.
#include "ui/library/library_filters.h"
#include "ui/library/library_rows.h"

#include "core/records/session_info.h"
#include "core/util_string.h"
#include "ui/library/store/item_db.h"
#include "ui/library/store/library_db.h"

#include "tests/ui/library/store/library_fixture.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One entry of a case: identity, three tags and item number.
struct entry_spec {
    int source_id;
    int entry_id;
    const char* tags[3];
    const char* item_num;
};

// Each test works on a fresh in-memory database and a zeroed session. A case inserts entries,
// chooses tag values in the session, and then listed() runs the filter stage on both and feeds its
// conditions to the list query, so the rules are checked by the rows that come out and not by the
// SQL text.
struct LibraryWindowRules : ::testing::Test {
    sqlite3* db = nullptr;
    std::unique_ptr<session_info> s{new session_info()};

    void SetUp() override
    {
        // The filter test calls SetUp again on the same fixture, so the session has to be wiped
        // here or the choices and filter text of one case would leak into the next. The wipe also
        // clears pointers, so TearDown must have freed what they held.
        memset(s.get(), 0, sizeof *s);
        ASSERT_EQ(1, item_db__open(&db));
    }
    void TearDown() override
    {
        library__tag_choices_free(s.get());
        library_rows__free(s.get());
        item_db__close(&db);
    }

    void insert(const entry_spec& e)
    {
        measure_item item = library_test_item(e.source_id, e.entry_id, e.tags[0], e.item_num,
                                              e.item_num);
        util_strncpy(item.tag_2, e.tags[1], sizeof item.tag_2);
        util_strncpy(item.tag_3, e.tags[2], sizeof item.tag_3);
        ASSERT_EQ(1, library_db__insert_entry(&db, &item));
    }

    // A null tag_1 or tag_2 means the value is chosen whatever that parent tag is; level 2 with
    // "Interior", null and "Doors" chooses Doors under Interior only.
    void choose(int level, const char* tag_1, const char* tag_2, const char* value)
    {
        tag_choice c;
        memset(&c, 0, sizeof c);
        c.level = level;
        // Null and "" are both copied as an empty text, so only the flags tell "no parent given"
        // from an empty parent tag.
        c.has_tag_1 = tag_1 != nullptr;
        c.has_tag_2 = tag_2 != nullptr;
        util_strncpy(c.tag_1, tag_1 ? tag_1 : "", sizeof c.tag_1);
        util_strncpy(c.tag_2, tag_2 ? tag_2 : "", sizeof c.tag_2);
        util_strncpy(c.value, value, sizeof c.value);
        ASSERT_EQ(1, library__tag_chosen_add(s.get(), &c));
    }

    // The item numbers the list query shows after the filter stage.
    std::string listed(int d2, int d3)
    {
        library_conditions c;
        // The stage changes the session besides filling c: it drops chosen values no entry has any
        // more and renews tag_choices. The test of dropped values depends on both.
        library__filter_stage(s.get(), &db, "feet", d2, d3, &c);
        // An empty condition goes to the query as null, which filters nothing. The pointer belongs
        // to the string passed in, so c must live until the query has returned.
        auto p = [](const std::string& t) { return t.empty() ? nullptr : t.c_str(); };
        item_db_rows rows;
        const int count = library_db__select_list(&db, "feet", p(c.entry[0]), p(c.alias[0]),
                                                  p(c.entry[1]), p(c.alias[1]), p(c.entry[2]),
                                                  p(c.alias[2]), &rows);
        std::string out;
        for (int i = 0; i < count; i++) {
            measure_item item;
            EXPECT_EQ(1, library_db__parse_entry_row(1, rows.rows[i], &item));
            // The texts are joined in row order, so "F-1 W-1" also checks that Floors sorts before
            // Walls.
            out += (out.empty() ? "" : " ") + std::string(item.item_num);
        }
        item_db__free_rows(&rows);
        return out;
    }
};

struct chosen_spec {
    int level;
    const char* tag_1;
    const char* tag_2;
    const char* value;
};

struct filter_case {
    const char* name;
    std::vector<entry_spec> entries;
    std::vector<chosen_spec> chosen;
    const char* filter_text;
    // 1 tells equal tag-2 values apart by their tag 1, 0 merges them; the detail switch for tag 3
    // is 1 in each case.
    int d2;
    std::string expected;
};

TEST_F(LibraryWindowRules, TagAndTextFiltersListTheRightEntries)
{
    const std::vector<entry_spec> walls_floors = {{0, 1, {"Walls", "", ""}, "W-1"},
                                                  {0, 2, {"Floors", "", ""}, "F-1"}};
    const std::vector<entry_spec> doors = {{0, 1, {"Interior", "Doors", ""}, "ID-1"},
                                           {0, 2, {"Exterior", "Doors", ""}, "ED-1"},
                                           {0, 3, {"Interior", "Trim", ""}, "IT-1"}};
    // In the fourth case X-1 would be listed if choosing both Walls and Floors simply meant no
    // condition, as untagged entries are listed by default. The apostrophe case finds r's in the
    // tag Owner's and not in Owners; the last one finds F- in the item number F-1.
    const filter_case cases[] = {
        {"nothing chosen", walls_floors, {}, "", 1, "F-1 W-1"},
        {"both of two values: no condition", walls_floors,
         {{1, nullptr, nullptr, "Walls"}, {1, nullptr, nullptr, "Floors"}}, "", 1, "F-1 W-1"},
        {"only Walls", walls_floors, {{1, nullptr, nullptr, "Walls"}}, "", 1, "W-1"},
        {"an empty tag and a --- tag drop out when both values are chosen",
         {{0, 1, {"Walls", "", ""}, "W-1"}, {0, 2, {"Floors", "", ""}, "F-1"},
          {0, 3, {"", "", ""}, "X-1"}, {0, 4, {"a---b", "", ""}, "Z-1"}},
         {{1, nullptr, nullptr, "Walls"}, {1, nullptr, nullptr, "Floors"}}, "", 1, "F-1 W-1"},
        {"tag-2 details tell interior doors from exterior ones", doors,
         {{2, "Interior", nullptr, "Doors"}}, "", 1, "ID-1"},
        {"without details Doors is one value", doors, {{2, nullptr, nullptr, "Doors"}}, "", 0,
         "ED-1 ID-1"},
        {"Doors chosen excludes doors in another case",
         {{0, 1, {"Doors", "", ""}, "D-1"}, {0, 2, {"doors", "", ""}, "D-2"}},
         {{1, nullptr, nullptr, "Doors"}}, "", 1, "D-1"},
        {"<Empty Tags> admits the entries whose tag is empty",
         {{0, 1, {"Walls", "", ""}, "W-1"}, {0, 2, {"", "", ""}, "X-1"}},
         {{1, nullptr, nullptr, "<Empty Tags>"}}, "", 1, "X-1"},
        {"<Empty Tags> under details admits the empty tag 2 only",
         {{0, 1, {"Walls", "Paint", ""}, "W-1"}, {0, 2, {"Walls", "", ""}, "W-2"}},
         {{2, "Walls", nullptr, "<Empty Tags>"}}, "", 1, "W-2"},
        {"a filter text with an apostrophe matches literally",
         {{0, 1, {"Owner's", "", ""}, "O-1"}, {0, 2, {"Owners", "", ""}, "O-2"}}, {}, "r's", 1,
         "O-1"},
        {"a filter text drops the chosen tags", walls_floors, {{1, nullptr, nullptr, "Walls"}},
         "F-", 1, "F-1"},
    };
    for (const filter_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has run SetUp once before the body and runs TearDown once after it.
        // Closing first and opening again gives each case an empty database and keeps the calls
        // paired.
        TearDown();
        SetUp();
        for (const entry_spec& e : c.entries)
            insert(e);
        for (const chosen_spec& k : c.chosen)
            choose(k.level, k.tag_1, k.tag_2, k.value);
        util_strncpy(s->lib_filter_text, c.filter_text, sizeof s->lib_filter_text);
        if (s->lib_filter_text[0])
            library__tag_chosen_clear(s.get(), 0);
        EXPECT_EQ(c.expected, listed(c.d2, 1));
    }
}

// The choice of Doors under Exterior matches nothing, as the database has Doors under Interior
// only. The filter stage removes it, and with nothing chosen the list shows everything, here ID-1.
TEST_F(LibraryWindowRules, AChosenValueThatIsGoneIsDroppedAndTheStatusFollows)
{
    insert({0, 1, {"Interior", "Doors", ""}, "ID-1"});
    choose(2, "Exterior", nullptr, "Doors");
    EXPECT_STREQ("<Single Tag>", library__tag_status(s.get(), 2));
    EXPECT_EQ("ID-1", listed(1, 1));
    EXPECT_STREQ("<All Tags>", library__tag_status(s.get(), 2));
    // Doors and doors are offered once, the first in database order.
    insert({0, 2, {"Interior", "doors", ""}, "ID-2"});
    listed(1, 1);
    int offered = 0;
    for (int i = 0; i < s->tag_choice_count; i++)
        offered += s->tag_choices[i].level == 2;
    EXPECT_EQ(1, offered);
}

// A list row as the fill makes it, from one entry of the database.
struct SelectionRules : LibraryWindowRules {
    // A copy of the session's rows in the same order, so an index from row_of() also fits
    // s->lib_rows, which the button test passes on.
    std::vector<library_list_row> rows;
    void list()
    {
        item_db_rows result;
        library_db__select_list(&db, "feet", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                &result);
        // The rows are read after the result is freed, so the fill must have copied its texts.
        library_rows__fill(s.get(), nullptr, &result);
        item_db__free_rows(&result);
        rows.assign(s->lib_rows, s->lib_rows + s->lib_row_count);
    }
    // An entry and its alias share source and entry id; only a positive alias_rowid separates
    // them. Returns -1 if no row fits, which has to be ruled out before indexing.
    long row_of(int source, int entry, bool alias)
    {
        for (size_t i = 0; i < rows.size(); i++)
            if (rows[i].source_id == source && rows[i].entry_id == entry &&
                (rows[i].alias_rowid > 0) == alias)
                return (long)i;
        return -1;
    }
};

TEST_F(SelectionRules, ButtonsFollowOwnershipAndKindOfTheSelection)
{
    insert({0, 1, {"Own", "", ""}, "O-1"});
    insert({0, 2, {"Own", "", ""}, "O-2"});
    insert({7, 1, {"Shared", "", ""}, "S-1"});
    measure_item area = library_test_item(0, 3, "Own", "A-1", "Area kind");
    util_strncpy(area.raw_what, "Area", sizeof area.raw_what);
    ASSERT_EQ(1, library_db__insert_entry(&db, &area));
    measure_item unfinished = library_test_item(0, 4, "Own", "U-1", "No kind");
    unfinished.raw_what[0] = 0;
    ASSERT_EQ(1, library_db__insert_entry(&db, &unfinished));
    // The alias belongs to source 0 but points at entry 1 of source 7, so the shared entry gets a
    // second row that can be edited.
    ASSERT_EQ(1, library_db__insert_alias(&db, 0, 7, 1, "Mine", "", ""));
    // All inserts come before this: row_of() is evaluated while the table below is built and finds
    // only rows already listed.
    list();

    // Mixed kinds block editing the entries but not creating items, while one entry without a kind
    // blocks both. Separate creation needs at least two rows. Tags can be edited for own rows and
    // own aliases, not for the shared entry itself.
    struct {
        const char* name;
        std::vector<long> selected;
        const char* text;
        bool edit_entry;
        const char* edit_label;
        bool edit_tags;
        bool create;
        bool separate;
    } cases[] = {
        {"nothing", {}, "0 Entries Selected", false, "Edit Entry", false, false, false},
        {"one own", {row_of(0, 1, false)}, "1 Entry Selected", true, "Edit Entry", true, true, false},
        {"one shared", {row_of(7, 1, false)}, "1 Entry Selected", true, "View Entry", false, true,
         false},
        {"shared through an own alias", {row_of(7, 1, true)}, "1 Entry Selected", true,
         "Edit Entry", true, true, false},
        {"two own of one kind", {row_of(0, 1, false), row_of(0, 2, false)}, "2 Entries Selected",
         true, "Edit Entries", true, true, true},
        {"two kinds", {row_of(0, 1, false), row_of(0, 3, false)}, "2 Entries Selected", false,
         "Edit Entry", true, true, true},
        {"one without kind", {row_of(0, 1, false), row_of(0, 4, false)}, "2 Entries Selected",
         false, "Edit Entry", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (long r : c.selected)
            ASSERT_GE(r, 0);
        const library_buttons b = library_rows__buttons(
            library_rows__selection(&db, s->lib_rows, s->lib_row_count, c.selected), true);
        EXPECT_EQ(c.text, b.selected_text);
        EXPECT_EQ(c.edit_entry, b.edit_entry);
        EXPECT_EQ(c.edit_label, b.edit_entry_label);
        EXPECT_EQ(c.edit_tags, b.edit_tags);
        EXPECT_EQ(c.create, b.create_items);
        EXPECT_EQ(c.separate, b.create_separate);
    }
    // The alias row shows the alias's tags and is not shared.
    const library_list_row& alias = rows[row_of(7, 1, true)];
    EXPECT_STREQ("Mine", alias.tag_1);
    EXPECT_EQ(0, alias.shared);
}

// Column 6 is the description, 7 the labour and 1 the shared mark. The first flag shows variables
// with their names, the second picks labour as stored over its inverse.
TEST(LibraryRowCells, ShowVariablesLabourAndSharedMarks)
{
    library_list_row row;
    memset(&row, 0, sizeof row);
    util_strncpy(row.description, "Paint ?coats? walls", sizeof row.description);
    // Shown as 0.25 with the last flag on and as 1 / 0.25 = 4 with it off; a labour of 0 has no
    // inverse and gives an empty cell.
    row.labor_unit = 0.25;
    row.shared = 1;
    EXPECT_EQ("Paint ? walls", library_rows__cell_text(row, 6, false, true));
    EXPECT_EQ("Paint ?coats? walls", library_rows__cell_text(row, 6, true, true));
    EXPECT_EQ("0.25", library_rows__cell_text(row, 7, false, true));
    EXPECT_EQ("4", library_rows__cell_text(row, 7, false, false));
    EXPECT_EQ("*", library_rows__cell_text(row, 1, false, true));
    row.labor_unit = 0;
    EXPECT_EQ("", library_rows__cell_text(row, 7, false, false));
    // A 1,003-byte description is shown whole and never past its field.
    memset(row.description, 'x', 1003);
    row.description[1003] = 0;
    EXPECT_EQ(1003u, library_rows__cell_text(row, 6, false, true).size());
}

} // namespace
