// The library entry store on a real in-memory SQLite: the list order,
// hides, checksums, production rates and the texts that must not change
// what a statement does.
#include "ui/library/store/library_db.h"

#include "core/records/session_info.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "ui/library/store/library_edit.h"

#include "tests/ui/library/store/library_fixture.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Each test starts on an empty in-memory database that SetUp opens and TearDown closes. Tests
// write through the store functions or raw SQL and read back through the same store; list() and
// shown_count() reduce the result lines to short values that can be compared, and free the lines
// themselves.
struct LibraryDb : ::testing::Test {
    sqlite3* db = nullptr;
    void SetUp() override { ASSERT_EQ(1, item_db__open(&db)); }
    void TearDown() override { item_db__close(&db); }

    // A failed ASSERT leaves only this helper: the test is marked failed but goes on with its next
    // statement.
    void insert(const measure_item& item) { ASSERT_EQ(1, library_db__insert_entry(&db, &item)); }

    int shown_count()
    {
        int own = 0, shared = 0;
        library_db__count_entries(&db, &own, &shared);
        item_db_rows rows;
        int count = library_db__select_shown(&db, &rows);
        item_db__free_rows(&rows);
        return count;
    }

    // "entry_source_id/entry_id/alias?/tag_1" of each list row, in order.
    std::vector<std::string> list(const char* units)
    {
        item_db_rows rows;
        int count = library_db__select_list(&db, units, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, &rows);
        std::vector<std::string> keys;
        for (int i = 0; i < count; ++i) {
            measure_item item;
            EXPECT_EQ(1, library_db__parse_entry_row(1, rows.rows[i], &item));
            // A positive alias_row_id marks an alias row; it carries the source and id of the
            // entry it points at but its own tag, as in "0/1a/Exterior" beside "0/1/Walls".
            keys.push_back(std::to_string(item.source_id) + "/" + std::to_string(item.entry_id) +
                           (item.alias_row_id > 0 ? "a" : "") + "/" + item.tag_1);
        }
        item_db__free_rows(&rows);
        return keys;
    }
};

// Seven rows come out of six entries and two aliases: A-1 is in meters and drops out for feet,
// while C-1, counted by each, stays. An alias sorts by its own tag, so 0/1a stands between Doors
// and Floors, away from its entry.
TEST_F(LibraryDb, ListOrdersTagsNullsLastWithAliasesInterleaved)
{
    insert(library_test_item(0, 1, "Walls", "W-1", "Paint walls"));
    insert(library_test_item(0, 2, "", "X-1", "Untagged"));
    insert(library_test_item(0, 3, "Doors", "D-1", "Doors"));
    insert(library_test_item(7, 1, "Floors", "F-1", "Shared floor"));
    insert(library_test_item(0, 4, "Area", "A-1", "Other units", "meters"));
    measure_item count = library_test_item(0, 5, "Ceilings", "C-1", "Count", "each");
    insert(count);
    ASSERT_EQ(1, library_db__insert_alias(&db, 0, 0, 1, "Exterior", "", ""));
    // This alias has no tags and shows the item number D-1, so it comes last with the untagged
    // entry and just ahead of it, D-1 before X-1.
    ASSERT_EQ(1, library_db__insert_alias(&db, 0, 0, 3, "", "", ""));

    std::vector<std::string> expected = {"0/5/Ceilings", "0/3/Doors", "0/1a/Exterior", "7/1/Floors",
                                         "0/1/Walls",    "0/3a/",     "0/2/"}; // untagged rows by item number
    EXPECT_EQ(expected, list("feet"));
    EXPECT_EQ(7, library_db__count_for_units(&db, "feet"));

    item_db_rows rows;
    ASSERT_EQ(6, library_db__distinct_tag1(&db, "feet", &rows));
    std::vector<std::string> tags = library_test_lines(&rows);
    EXPECT_EQ("Ceilings", tags[0]);
    EXPECT_EQ("", tags[5]);
}

// Units are free text that goes into the statement, so a quote in them has to stay part of the
// value. Pasted in, o'clock would break the SQL and the last text would add an OR condition that
// is true for each row.
TEST_F(LibraryDb, UnitsAreQuotedNotPasted)
{
    insert(library_test_item(0, 1, "Walls", "W-1", "Paint walls", "o'clock"));
    insert(library_test_item(0, 2, "Doors", "D-1", "Doors"));
    EXPECT_EQ(std::vector<std::string>{"0/1/Walls"}, list("o'clock"));
    EXPECT_EQ(1, library_db__count_for_units(&db, "o'clock"));
    // A units text that would close the quote and add a condition.
    EXPECT_TRUE(list("x' OR '1' = '1").empty());
}

// The hide is the pattern and the entry the text it is matched against. The other way round, the
// entry numbers W% and W_2 would act as patterns and match the hide W-2, which has to leave all 5
// entries shown.
TEST_F(LibraryDb, HidesTakeTheHideAsPattern)
{
    insert(library_test_item(7, 1, "A", "W-1", "Paint walls"));
    insert(library_test_item(7, 2, "A", "W-1", "Paint doors"));
    insert(library_test_item(7, 3, "A", "W%", "Percent in the number"));
    insert(library_test_item(7, 4, "A", "W_2", "Underscore"));
    insert(library_test_item(8, 1, "A", "W-1", "Other library"));
    struct {
        const char* item_num;
        const char* item_desc;
        int shown;
    } cases[] = {
        {"W-1", "%", 3},           // every description of W-1 in library 7
        {"W-1", "paint WALLS", 4}, // exact, ASCII case ignored
        {"W-2", "%", 5},           // nothing matches
        {"%", "%", 1},             // the whole library
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item_num) + " " + c.item_desc);
        // Only the hides are deleted, not their effect: apply_hides must show again what no hide
        // covers any more. The second case relies on this, as 7/2 was hidden by the first and has
        // to count again.
        ASSERT_EQ(1, item_db__exec(&db, "DELETE FROM entry_hides"));
        ASSERT_EQ(1, library_db__insert_hide(&db, 7, c.item_num, c.item_desc));
        ASSERT_EQ(1, library_db__apply_hides(&db));
        EXPECT_EQ(c.shown, shown_count());
    }
    measure_item item;
    EXPECT_EQ(1, library_db__get_entry(&db, 8, 1, &item));
    EXPECT_EQ(0, library_db__get_entry(&db, 7, 1, &item)); // hidden, though the row exists
}

// compute_cksums takes the tags as arguments and not from the item, so one item can be summed
// under several tags. cmp_cksum2 depends on the tags, alias_cmp_cksum2 does not.
TEST_F(LibraryDb, ChecksumsIgnoreTagCaseAndUncoloredRgb)
{
    measure_item a = library_test_item(0, 1, "Walls", "W-1", "Paint walls");
    measure_item b = a;
    library_db__compute_cksums(&a, "Walls", "Inside", "");
    library_db__compute_cksums(&b, "WALLS", "inside", "");
    EXPECT_STREQ(a.cmp_cksum2, b.cmp_cksum2);
    EXPECT_EQ(64u, strlen(a.cmp_cksum2));

    b.r = 200; // no colour: r, g, b do not count
    b.labor_unit = 3;
    // Labour and entry id are changed too, and the checksum still has to equal that of a.
    b.entry_id = 9;
    library_db__compute_cksums(&b, "walls", "inside", "");
    EXPECT_STREQ(a.cmp_cksum2, b.cmp_cksum2);
    b.has_color = 1;
    library_db__compute_cksums(&b, "walls", "inside", "");
    EXPECT_STRNE(a.cmp_cksum2, b.cmp_cksum2);

    library_db__compute_cksums(&b, "Other", "", "");
    measure_item c = b;
    library_db__compute_cksums(&c, "Walls", "", "");
    EXPECT_STRNE(b.cmp_cksum2, c.cmp_cksum2);
    EXPECT_STREQ(b.alias_cmp_cksum2, c.alias_cmp_cksum2);
    EXPECT_EQ(0, library_db__set_cksums(&c, "a", nullptr, ""));
}

// A match on tags and content returns 1 with exact set to 1; a match on content alone, as for
// Doors, returns 1 with exact 0. Two equal candidates return 0 and set the source to -1, as
// nothing tells which entry is meant.
TEST_F(LibraryDb, FindByChecksumNeedsExactlyOneMatch)
{
    measure_item item = library_test_item(0, 1, "Walls", "W-1", "Paint walls");
    insert(item);
    measure_item probe = item;
    library_db__compute_cksums(&probe, "WALLS", "", "");
    int exact, source, entry;
    EXPECT_EQ(1, library_db__find_by_cksum(&db, &probe, &exact, &source, &entry));
    EXPECT_EQ(1, exact);
    EXPECT_EQ(1, entry);
    library_db__compute_cksums(&probe, "Doors", "", "");
    EXPECT_EQ(1, library_db__find_by_cksum(&db, &probe, &exact, &source, &entry));
    EXPECT_EQ(0, exact);

    item.entry_id = 2;
    insert(item); // two equal entries: neither is matched
    library_db__compute_cksums(&probe, "Walls", "", "");
    EXPECT_EQ(0, library_db__find_by_cksum(&db, &probe, &exact, &source, &entry));
    EXPECT_EQ(-1, source);
}

// The rate arrives as text, so it is accepted only if the whole of it is one number, with blanks
// allowed around it: " 2.5 " passes, while "1e" has no exponent digits and "1.2.3" a second point.
// The entry that survives shows that no DELETE was run.
TEST_F(LibraryDb, InjectedProductionRateIsRefused)
{
    insert(library_test_item(0, 1, "Walls", "W-1", "Paint walls"));
    for (const char* text : {"1 ); DELETE FROM entries; --", "abc", "1e5 ); DELETE FROM entries",
                             "1e", "--1", "1.2.3"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(0, library_db__insert_prod_rate_text(&db, "W-1", text));
    }
    EXPECT_EQ(1, shown_count());
    EXPECT_EQ(1, library_db__insert_prod_rate_text(&db, "it's ); DELETE FROM entries; --", " 2.5 "));
    EXPECT_EQ(2.5, library_db__get_prod_rate(&db, "it's ); DELETE FROM entries; --"));
    EXPECT_EQ(1, shown_count());
}

TEST_F(LibraryDb, ProductionRates)
{
    // A rate of 0 or less stands for no rate: setting it removes the row, and it succeeds even if
    // there is none. Reading a missing rate gives 0.
    EXPECT_EQ(1, library_db__set_prod_rate(&db, "W-1", 0)); // nothing to remove
    EXPECT_EQ(1, library_db__set_prod_rate(&db, "W-1", 1.5));
    EXPECT_EQ(1, library_db__set_prod_rate(&db, "W-1", 1.5));
    EXPECT_EQ(1.5, library_db__get_prod_rate(&db, "W-1"));
    EXPECT_EQ(1, library_db__set_prod_rate(&db, "W-1", 0.125));
    EXPECT_EQ(0.125, library_db__get_prod_rate(&db, "W-1"));
    EXPECT_EQ(1, library_db__set_prod_rate(&db, "W-1", -1));
    EXPECT_EQ(0, library_db__get_prod_rate(&db, "W-1"));
    // NaN compares false with every number, so a plain check for 0 or less lets it through; it has
    // to be refused on its own.
    EXPECT_EQ(0, library_db__set_prod_rate(&db, "W-1", NAN));
    // The company's file may hold rates of 0 or less: a stored row is
    // changed or removed, never inserted over.
    struct stored_case {
        // The stored text comes first, then the rate to set, the rate read back and the number of
        // rows left. For -2 and 0.25 the row is changed and stays one; for 0 and 0 it goes away.
        const char* stored;
        double rate, after;
        int rows;
    } stored_cases[] = {{"0", 1.5, 1.5, 1}, {"-2", 0.25, 0.25, 1}, {"0", 0, 0, 0}, {"-2", -1, 0, 0}};
    for (const stored_case& c : stored_cases) {
        SCOPED_TRACE(std::string(c.stored) + " then " + std::to_string(c.rate));
        item_db__exec(&db, "DELETE FROM prod_rates");
        ASSERT_EQ(1, library_db__insert_prod_rate_text(&db, "Z-1", c.stored));
        EXPECT_EQ(1, library_db__set_prod_rate(&db, "Z-1", c.rate));
        EXPECT_EQ(c.after, library_db__get_prod_rate(&db, "Z-1"));
        // Reading the rate gives 0 both for a missing row and for a stored 0, so the rows are
        // counted. Starting at -1 keeps a failed query from passing as 0 rows.
        double rows = -1;
        EXPECT_EQ(1, item_db__query_value(&db, "SELECT count ( * ) FROM prod_rates", &rows));
        EXPECT_EQ(c.rows, rows);
    }
    // A global entry shows the company rate in the list.
    measure_item item = library_test_item(7, 1, "A", "W-1", "Paint");
    item.global = 1;
    item.labor_unit = 4;
    insert(item);
    // Set after the insert: the listed 2 must come from the stored rates at query time, as the
    // entry itself was given 4.
    library_db__set_prod_rate(&db, "W-1", 2);
    item_db_rows rows;
    ASSERT_EQ(1, library_db__select_list(&db, "feet", nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, &rows));
    measure_item listed;
    ASSERT_EQ(1, library_db__parse_entry_row(1, rows.rows[0], &listed));
    EXPECT_EQ(2, listed.labor_unit);
    item_db__free_rows(&rows);
}

// SQLite writes reals below 1e-4 and from 1e15 on in exponent form; they
// must come back whole, not as the digits before the exponent.
TEST_F(LibraryDb, SmallAndLargeRealsReadBackWhole)
{
    measure_item item = library_test_item(0, 1, "Walls", "W-1", "Paint walls");
    // SQLite writes this as 2.0e-05; a reader that stops at the exponent would return 2.
    item.labor_unit = 0.00002;
    item.mult_1 = 1e15;
    item.divisor_1 = 0.00005;
    item.line_width = 0.0001;
    insert(item);
    measure_item back;
    ASSERT_EQ(1, library_db__get_entry(&db, 0, 1, &back));
    EXPECT_DOUBLE_EQ(0.00002, back.labor_unit);
    EXPECT_DOUBLE_EQ(1e15, back.mult_1);
    EXPECT_DOUBLE_EQ(0.00005, back.divisor_1);
    EXPECT_DOUBLE_EQ(0.0001, back.line_width);

    EXPECT_EQ(1, library_db__set_prod_rate(&db, "W-1", 0.00003));
    EXPECT_DOUBLE_EQ(0.00003, library_db__get_prod_rate(&db, "W-1"));
    // Unchanged rate: nothing to do, and the row stays.
    EXPECT_EQ(1, library_db__set_prod_rate(&db, "W-1", 0.00003));
    double rows = 0;
    EXPECT_EQ(1, item_db__query_value(&db, "SELECT count ( * ) FROM prod_rates", &rows));
    EXPECT_EQ(1, rows);
}

TEST_F(LibraryDb, LongTextsTabsAndBreaksKeepTheirRow)
{
    measure_item item = library_test_item(0, 1, "Tag\twith tab", "W-1", "");
    // A hard case for quoting: as an SQL literal each quote is doubled, so 1,003 bytes become
    // 2,006, and 2,008 with the enclosing pair.
    std::string description(1003, '\'');
    util_strncpy(item.description, description.c_str(), sizeof item.description);
    std::string var_desc(1603, 'v');
    var_desc[10] = '\n';
    util_strncpy(item.var_desc, var_desc.c_str(), sizeof item.var_desc);
    std::string item_num(243, '_');
    util_strncpy(item.item_num, item_num.c_str(), sizeof item.item_num);
    insert(item);

    measure_item back;
    ASSERT_EQ(1, library_db__get_entry(&db, 0, 1, &back));
    EXPECT_STREQ(description.c_str(), back.description);
    var_desc[10] = ' ';
    EXPECT_STREQ(var_desc.c_str(), back.var_desc);
    EXPECT_STREQ("Tag with tab", back.tag_1);
    EXPECT_STREQ("LF", back.units);
    // Stored checksums describe the stored row.
    measure_item again = back;
    // The sums are taken again from the row read back, which has blanks in place of the tab and
    // the break. They agree only if the insert summed the texts as stored and not as it was given
    // them.
    library_db__compute_cksums(&again, back.tag_1, back.tag_2, back.tag_3);
    EXPECT_STREQ(again.cmp_cksum2, back.cmp_cksum2);

    item_db_rows rows;
    EXPECT_EQ(1, library_db__select_by_item_num(&db, item_num.c_str(), &rows));
    item_db__free_rows(&rows);
}

// An update stores each number as the text it is written as (eight
// decimals at most), so an entry saved again keeps the value a library
// file would give it, not the last bits of the computed double.
TEST_F(LibraryDb, UpdatedNumbersAreTheValuesOfTheirWrittenText)
{
    insert(library_test_item(0, 1, "Walls", "W-1", "Paint walls"));
    // 0.1 + 0.2 is 0.30000000000000004 as a double but is written as 0.3, so the row must hold
    // 0.3; 1e-9 lies below the eighth decimal and -1.0 / 3 never ends, which makes both depend on
    // the rounding.
    const double numbers[] = {0.1 + 0.2, 1e-9, -2.5, 123456.123456789, 1e20, -1.0 / 3};
    for (double number : numbers) {
        SCOPED_TRACE(number);
        measure_item item = library_test_item(0, 1, "Walls", "W-1", "Paint walls");
        item.mult_1 = item.labor_unit = item.line_width = number;
        ASSERT_EQ(1, library_db__update_entry(&db, &item));
        char written[400];
        util_format_number(number, written, sizeof written);
        const std::string literal = written;
        double same = 0;
        // SQLite compares the stored values with the literal itself, so no conversion on the way
        // back can hide a difference. The count is 1 only if the three columns all match.
        ASSERT_EQ(1, item_db__query_value(&db,
                                          ("SELECT count ( * ) FROM entries WHERE entry_id = 1 AND "
                                           "mult_1 = " + literal + " AND labor_unit = " + literal +
                                           " AND line_width = " + literal).c_str(),
                                          &same));
        EXPECT_EQ(1, same) << written;
    }
    measure_item endless = library_test_item(0, 1, "Walls", "W-1", "Paint walls");
    endless.addend = INFINITY;
    EXPECT_EQ(0, library_db__update_entry(&db, &endless));
}

// One prepared read serves many entries in a row, each read as a single
// read reads it: a hidden or missing entry is not read and does not
// disturb the next.
TEST_F(LibraryDb, OneReaderReadsManyEntriesAsSingleReadsDo)
{
    for (int id = 1; id <= 4; id++)
        insert(library_test_item(0, id, "Walls", ("W-" + std::to_string(id)).c_str(), "it's"));
    ASSERT_EQ(1, item_db__exec(&db, "UPDATE entries SET show = 0 WHERE entry_id = 3"));
    library_entry_reader reader;
    ASSERT_EQ(1, library_db__reader_open(&db, &reader));
    // The second pass starts after a miss, id 5, and shows that the reader can be used on from
    // there. Ids 0 and 5 do not exist and 3 is hidden, which leaves 1, 2 and 4 to be read.
    for (int pass = 0; pass < 2; pass++)
        for (int id = 0; id <= 5; id++) {
            SCOPED_TRACE(id);
            measure_item once, through_reader;
            const int expected = library_db__get_entry(&db, 0, id, &once);
            EXPECT_EQ(id >= 1 && id <= 4 && id != 3 ? 1 : 0, expected);
            EXPECT_EQ(expected, library_db__reader_get(&reader, 0, id, &through_reader));
            // All bytes are compared, also after a miss and although neither item was initialised
            // here: both ways must fill or clear the whole struct, even when they return 0.
            EXPECT_EQ(0, memcmp(&once, &through_reader, sizeof once));
        }
    library_db__reader_close(&reader);
    library_db__reader_close(&reader);
}

// Taken as a LIKE pattern, the stored a_7 would match ab7, and a given a% would match a_7; both
// must find nothing, while A_7 still finds the entry.
TEST_F(LibraryDb, ItemNumbersCompareEqualIgnoringCaseNotAsPatterns)
{
    insert(library_test_item(0, 1, "A", "a_7", "x"));
    item_db_rows rows;
    struct {
        const char* number;
        int found;
    } cases[] = {{"A_7", 1}, {"a_7", 1}, {"ab7", 0}, {"a%", 0}, {"%", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(c.found, library_db__select_by_item_num(&db, c.number, &rows));
        item_db__free_rows(&rows);
    }
}

TEST_F(LibraryDb, AliasesAndEntryUpdates)
{
    insert(library_test_item(0, 1, "Walls", "W-1", "Paint walls"));
    ASSERT_EQ(1, library_db__insert_alias(&db, 0, 0, 1, "Exterior", "", ""));
    EXPECT_EQ(0, library_db__insert_alias(&db, 0, 0, 1, "Exterior", "", "")); // duplicate key
    int rowid = library_db__find_alias(&db, 0, 1, "Exterior", "", "");
    EXPECT_GT(rowid, 0);
    EXPECT_EQ(rowid, library_db__first_own_alias(&db, 1));
    // Alias tags are compared with their case, unlike item numbers and checksums.
    EXPECT_EQ(0, library_db__find_alias(&db, 0, 1, "exterior", "", ""));
    EXPECT_EQ(1, library_db__update_alias_tags(&db, rowid, "Inside", "B", ""));
    library_alias alias;
    ASSERT_EQ(1, library_db__get_alias(&db, rowid, &alias));
    EXPECT_STREQ("Inside", alias.tag_1);
    EXPECT_STREQ("B", alias.tag_2);
    EXPECT_EQ(0, library_db__get_alias(&db, 0, &alias));

    measure_item shared = library_test_item(7, 2, "S", "S-1", "shared");
    EXPECT_EQ(0, library_db__update_entry(&db, &shared));
    // The alias does not freeze the entry's texts: its row, read further down, joins its own tag
    // Inside with the new description.
    measure_item own = library_test_item(0, 1, "Changed", "W-1", "Paint walls twice");
    EXPECT_EQ(1, library_db__update_entry(&db, &own));
    measure_item back;
    ASSERT_EQ(1, library_db__get_entry(&db, 0, 1, &back));
    EXPECT_STREQ("Paint walls twice", back.description);

    item_db_rows rows;
    ASSERT_EQ(1, library_db__select_own_alias_entries(&db, &rows));
    ASSERT_EQ(1, library_db__parse_entry_row(0, rows.rows[0], &back));
    EXPECT_STREQ("Inside", back.tag_1);
    EXPECT_STREQ("Paint walls twice", back.description);
    item_db__free_rows(&rows);

    EXPECT_EQ(1, library_db__delete_alias(&db, rowid));
    int own_count = -1, shared_count = -1;
    library_db__count_aliases(&db, &own_count, &shared_count);
    EXPECT_EQ(0, own_count);
}

TEST_F(LibraryDb, TagValuesAndConditionBuilders)
{
    insert(library_test_item(0, 1, "Walls", "W-1", "a"));
    // A tag of this form is left out of the offered values, but in_list builds its text from the
    // rows it is given and keeps it.
    insert(library_test_item(0, 2, "--- sep ---", "W-2", "b"));
    insert(library_test_item(0, 3, "Doors", "W-3", "c"));
    library_db__insert_alias(&db, 0, 0, 1, "Aliased", "", "");
    item_db_rows rows;
    ASSERT_EQ(3, library_db__tag_values(&db, nullptr, nullptr, 1, &rows));
    std::vector<std::string> values = library_test_lines(&rows);
    EXPECT_EQ((std::vector<std::string>{"Aliased", "Doors", "Walls"}), values);
    EXPECT_EQ(0, library_db__tag_values(&db, nullptr, nullptr, 4, &rows));

    ASSERT_EQ(3, item_db__query(&db, "SELECT tag_1 FROM entries ORDER BY entry_id", &rows));
    char* in = library_db__in_list(&rows, "tag_1");
    EXPECT_STREQ("tag_1 IN ( 'Walls', '--- sep ---', 'Doors' )", in);
    free(in);
    item_db__free_rows(&rows);

    // Each row becomes one AND group and the groups are joined by OR. The third column stays out,
    // and the empty tag 2 of the second row is dropped from its group instead of being compared
    // with ''.
    ASSERT_EQ(2, item_db__query(&db, "SELECT 'A', 'B', 'x' UNION ALL SELECT 'C', '', 'y'", &rows));
    char* combo = library_db__tag_combo_list(&rows, 1, 1, 0, "aliases.");
    EXPECT_STREQ("(( aliases.tag_1 = 'A' AND aliases.tag_2 = 'B' ) OR ( aliases.tag_1 = 'C' ))", combo);
    free(combo);
    item_db__free_rows(&rows);
}

} // namespace

TEST_F(LibraryDb, FeatureFlagsTurnOnForCountKindsAndAddendsNeverOff)
{
    std::unique_ptr<session_info> session(new session_info());
    // The session only borrows the handle: the fixture closes it in TearDown, and the pointer is
    // set back to null before the session goes away.
    session->item_db = db;
    library__update_feature_flags(session.get());
    EXPECT_EQ(0, session->show_areas_count);
    EXPECT_EQ(0, session->show_addend);

    measure_item plain = library_test_item(0, 1, "Walls", "W-1", "Walls");
    insert(plain);
    library__update_feature_flags(session.get());
    EXPECT_EQ(0, session->show_areas_count);
    EXPECT_EQ(0, session->show_addend);

    measure_item counted = library_test_item(0, 2, "Doors", "D-1", "Doors");
    util_strncpy(counted.raw_what, "Area Count", sizeof counted.raw_what);
    insert(counted);
    library__update_feature_flags(session.get());
    EXPECT_EQ(1, session->show_areas_count);
    EXPECT_EQ(0, session->show_addend);

    measure_item added = library_test_item(0, 3, "Trim", "T-1", "Trim");
    util_strncpy(added.addend_var, "Waste", sizeof added.addend_var);
    insert(added);
    library__update_feature_flags(session.get());
    EXPECT_EQ(1, session->show_addend);

    // Emptied library: the options stay on.
    item_db__exec(&db, "DELETE FROM entries");
    // The flags are raised and not worked out anew: with no entries left, neither goes back to 0.
    library__update_feature_flags(session.get());
    EXPECT_EQ(1, session->show_areas_count);
    EXPECT_EQ(1, session->show_addend);
    session->item_db = nullptr;
}
