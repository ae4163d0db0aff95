// The rules of the tag dialogs on a real item database: the chooser's rows
// and the filter it leaves, retagging one listing, copies under new tags,
// the common value of a level and setting one tag of many listings.
#include "tests/ui/library/library_session_fixture.h"

#include "tests/ui/library/store/library_fixture.h"
#include "ui/library/library_filters.h"
#include "ui/library/library_tag_edit.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/store/library_saved.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// Works on entries and aliases written straight into the item database, with a zeroed library
// record in place of a loaded file. Each listing is named by source, entry and alias: source 0 is
// the user's own library, another source is a shared one, and alias 0 means the entry's own row.
// Tests fill the tables, call a dialog rule with such rows, then read the tables back as text. The
// chooser's rows, offered values and chosen values live in the session, so they are released
// before the base teardown frees it.
class TagEdit : public LibrarySession {
protected:
    void SetUp() override
    {
        LibrarySession::SetUp();
        v->library = static_cast<library_saved*>(calloc(1, sizeof(library_saved)));
        // Above every entry id used here, so a new id would not collide with a test's entry. Id
        // 99, used below for a missing listing, is never inserted.
        v->library->next_entry_id = 100;
    }
    void TearDown() override
    {
        library__tag_add_rows_free(s);
        library__tag_choices_free(s);
        LibrarySession::TearDown();
    }
    void add(int source, int id, const char* tag_1, const char* tag_2, const char* num,
             double mult = 1)
    {
        // The item helper takes only tag 1, so tag 2 and the multiplier are filled in afterwards.
        measure_item e = library_test_item(source, id, tag_1, num, "Entry", "feet");
        util_strncpy(e.tag_2, tag_2, sizeof e.tag_2);
        e.mult_1 = mult;
        // Marks an entry from another source, such as 77, as shared; source 0 stays the user's
        // own.
        e.global = source != 0;
        ASSERT_EQ(1, library_db__insert_entry(&s->item_db, &e));
    }
    int add_alias(int alias_source, int source, int id, const char* tag_1, const char* tag_2)
    {
        EXPECT_EQ(1, library_db__insert_alias(&s->item_db, alias_source, source, id, tag_1, tag_2, ""));
        item_db_rows rows;
        // The newest alias has the highest rowid, and that number is what identifies the alias row
        // in the calls below.
        item_db__query(&s->item_db, "SELECT max(rowid) FROM aliases", &rows);
        std::vector<std::string> lines = library_test_lines(&rows);
        return lines.empty() ? 0 : atoi(lines[0].c_str());
    }
    std::vector<std::string> listing(const char* sql)
    {
        item_db_rows rows;
        item_db__query(&s->item_db, sql, &rows);
        return library_test_lines(&rows);
    }
    std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        for (const auto& box : bridge_recorder_message_boxes())
            out.push_back(box.message);
        return out;
    }
};

// Five offered tag-1 values and two tag-2 values qualified by their tag 1.
void offer(session_info* s)
{
    // The values are offered in alphabetical order, so row 0 is Doors and row 4 is Windows in the
    // tests that select by position.
    for (const char* value : {"Doors", "Floors", "Roofs", "Walls", "Windows"})
        library__tag_choice_add(s, 1, nullptr, nullptr, value);
    library__tag_choice_add(s, 2, "Doors", nullptr, "Interior");
    // An empty tag 1 is a parent in its own right, and the chooser's label has to spell it out.
    library__tag_choice_add(s, 2, "", nullptr, "<Empty Tags>");
}

TEST_F(TagEdit, TheChooserFiltersOnlyWhenSomeButNotAllRowsAreChosen)
{
    offer(s);
    struct apply_case {
        const char* name;
        // Positions in the rows just built, not ids. Choosing all five leaves no filter, exactly
        // like choosing none, since neither would narrow the list.
        std::vector<long> selected;
        std::vector<std::string> chosen;
    } cases[] = {
        {"none", {}, {}},
        {"all five", {0, 1, 2, 3, 4}, {}},
        {"two of five", {1, 3}, {"Floors", "Walls"}},
        {"one", {4}, {"Windows"}},
    };
    for (const apply_case& c : cases) {
        SCOPED_TRACE(c.name);
        s->tag_add_level = 1;
        // Applying a choice frees the rows, so they are built anew for each case. The two tag-2
        // values offered as well are not counted at level 1.
        ASSERT_EQ(5, library__tag_add_rows_build(s));
        library__tag_add_apply(s, c.selected);
        std::vector<std::string> chosen;
        // Levels count from 1 but the array from 0, so index 0 holds tag 1. Each choice replaces
        // the one before it: Windows alone follows Floors and Walls.
        for (int i = 0; i < s->tag_chosen[0].count; i++)
            chosen.push_back(s->tag_chosen[0].items[i].value);
        EXPECT_EQ(c.chosen, chosen);
        EXPECT_EQ(0, s->tag_add_row_count);   // the rows are freed
    }
    // Reopened, the chosen value shows selected, the others do not.
    library__tag_add_rows_build(s);
    // The last case left only Windows chosen. Walls, chosen one case earlier, must not show as
    // selected any more.
    EXPECT_FALSE(library__tag_add_row_chosen(s, 3));
    EXPECT_TRUE(library__tag_add_row_chosen(s, 4));
}

TEST_F(TagEdit, ChooserRowsAreTheLevelsValuesLabelledWithTheirHigherTags)
{
    offer(s);
    s->tag_add_level = 2;
    ASSERT_EQ(2, library__tag_add_rows_build(s));
    // The label puts the parent's tag 1 before the value, so equal tag-2 values under different
    // parents can be told apart.
    EXPECT_EQ("Doors - Interior", library__tag_add_row_label(s->tag_add_rows[0]));
    EXPECT_EQ("<Empty Tag> - <Empty Tags>", library__tag_add_row_label(s->tag_add_rows[1]));
    // Nothing chosen at the level: no row shows selected.
    EXPECT_FALSE(library__tag_add_row_chosen(s, 0));
}

TEST_F(TagEdit, ChangingTheDetailsDropsTheChosenValuesOfThatLevelAndBelow)
{
    offer(s);
    for (int level : {2, 3}) {
        SCOPED_TRACE(level);
        // One value at each level shows exactly how far the clearing reaches: a change at level 2
        // drops levels 2 and 3, a change at level 3 drops only level 3.
        for (int l = 1; l <= 3; l++) {
            tag_choice c{};
            c.level = l;
            util_strncpy(c.value, "X", sizeof c.value);
            library__tag_chosen_add(s, &c);
        }
        s->tag_add_level = level;
        library__tag_details_changed(s);
        EXPECT_EQ(1, s->tag_chosen[0].count);
        EXPECT_EQ(level == 2 ? 0 : 1, s->tag_chosen[1].count);
        EXPECT_EQ(0, s->tag_chosen[2].count);
        // Removes the level 1 value that survives, so the second pass starts from nothing again.
        library__tag_chosen_clear(s, 0);
    }
}

// Needed because the accented letter takes two bytes in UTF-8, which the fill constructor of
// std::string, repeating a single char, cannot produce.
std::string repeat(const char* text, int times)
{
    std::string out;
    while (times-- > 0)
        out += text;
    return out;
}

TEST_F(TagEdit, AFieldBecomesAPlainTagOfAtMost203Bytes)
{
    // The last field is 102 + 60 * 2 = 222 bytes long. Fifty letters reach 202 bytes, and the next
    // would need bytes 203 and 204, so the tag ends at 202 instead of keeping half a letter.
    struct tag_case {
        const char* name;
        std::string field;
        std::string tag;
    } cases[] = {
        {"line break and outer blanks", "  Doors\nInterior  ", "Doors Interior"},
        {"three dashes stay as typed", "--- sep ---", "--- sep ---"},
        {"cut at 203 bytes", std::string(250, 'x'), std::string(203, 'x')},
        // A two-byte letter across byte 203 is left out whole.
        {"cut between characters", std::string(102, 'a') + repeat(u8"\u00e9", 60),
         std::string(102, 'a') + repeat(u8"\u00e9", 50)},
    };
    for (const tag_case& c : cases) {
        SCOPED_TRACE(c.name);
        char tag[LIBRARY_TAG_SIZE];
        library__tag_from_field(c.field.c_str(), tag, sizeof tag);
        EXPECT_EQ(c.tag, tag);
    }
}

TEST_F(TagEdit, RetaggingAnAliasToItsEntrysTagsRemovesItAndASharedEntryStaysAsItIs)
{
    add(0, 1, "Doors", "Interior", "D-1");
    add(77, 5, "Shared", "", "S-5");
    // An alias in the user's own library to the user's own entry 1, differing from it only in its
    // tags.
    const int alias = add_alias(0, 0, 1, "Copies", "");
    // The alias row back to its entry's own tags (letter case aside): gone.
    EXPECT_EQ(1, library__set_entry_tags(s, v, 0, 1, alias, "DOORS", "interior", ""));
    EXPECT_THAT(listing("SELECT count(*) FROM aliases"), ElementsAre("0"));
    // The shared entry's own row: refused, nothing changes.
    EXPECT_EQ(0, library__set_entry_tags(s, v, 77, 5, 0, "Mine", "", ""));
    EXPECT_THAT(listing("SELECT tag_1 FROM entries WHERE source_id = 77"), ElementsAre("Shared"));
}

TEST_F(TagEdit, OneTagOfManyListingsShowsTheirCommonValueAndSetsIt)
{
    add(0, 1, "Doors", "Interior", "D-1", 1);
    add(0, 2, "Doors", "interior", "D-2", 2);
    add(0, 3, "Doors", "Exterior", "D-3", 3);
    add(77, 5, "Shared", "Exterior", "S-5", 5);
    // The alias carries INTERIOR while its entry has Exterior, so a value read from the entry
    // instead of the alias would show up in the second case.
    const int alias = add_alias(0, 77, 5, "Mine", "INTERIOR");
    struct value_case {
        const char* name;
        std::vector<library_row_ids> rows;
        int level;
        std::string value;
    } cases[] = {
        {"case aside equal: the first row's", {{0, 1, 0}, {0, 2, 0}}, 2, "Interior"},
        {"through an alias", {{0, 2, 0}, {77, 5, alias}}, 2, "interior"},
        {"different: empty", {{0, 1, 0}, {0, 3, 0}}, 2, ""},
        {"level 1 equal", {{0, 1, 0}, {0, 3, 0}}, 1, "Doors"},
    };
    for (const value_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting text proves that differing tags really write an empty value, and that the
        // call still returns true for them.
        std::string value = "unchanged";
        ASSERT_TRUE(library__edit_tag_value(s, c.rows, c.level, &value));
        EXPECT_EQ(c.value, value);
    }
    // A row that cannot be read leaves the field as it was.
    std::string value = "as typed";
    // Entry 1 can be read and entry 99 cannot; one unreadable row is enough to give up without
    // touching the value.
    EXPECT_FALSE(library__edit_tag_value(s, {{0, 1, 0}, {0, 99, 0}}, 2, &value));
    EXPECT_EQ("as typed", value);

    // An empty value empties tag 2 of every row; the shared entry's own row
    // is refused and the rows after it still change.
    ASSERT_TRUE(library__save_tag_multi(s, v, 2, "",
                                        {{0, 1, 0}, {77, 5, 0}, {0, 3, 0}, {77, 5, alias}}));
    // Entry 2 was not in the list and keeps its tag. Entry 5 keeps Exterior because its own row
    // was refused, though its alias, later in the same list, was emptied.
    EXPECT_THAT(listing("SELECT entry_id, ifnull(tag_2, '') FROM entries ORDER BY entry_id"),
                ElementsAre("1\t", "2\tinterior", "3\t", "5\tExterior"));
    EXPECT_THAT(listing("SELECT tag_1, tag_2 FROM aliases"), ElementsAre("Mine\t"));
    EXPECT_EQ(1, library__is_changed(v));
    // A listing that cannot be read ends the pass without a rebuild.
    EXPECT_FALSE(library__save_tag_multi(s, v, 1, "Gone", {{0, 99, 0}, {0, 1, 0}}));
    EXPECT_THAT(listing("SELECT tag_1 FROM entries WHERE entry_id = 1"), ElementsAre("Doors"));
}

TEST_F(TagEdit, CopiesBecomeAliasesOnceAndAreAlreadySavedTheSecondTime)
{
    add(0, 1, "Doors", "Interior", "D-1", 1);
    add(0, 2, "Walls", "", "W-2", 2);
    const std::vector<library_row_ids> rows = {{0, 1, 0}, {0, 2, 0}};
    // Without the copies flag nothing happens.
    EXPECT_FALSE(library__save_edited_tags(s, v, "Kit", "A", "", rows, nullptr));
    EXPECT_THAT(listing("SELECT count(*) FROM aliases"), ElementsAre("0"));

    s->edit_tags_for_copies = 1;
    EXPECT_TRUE(library__save_edited_tags(s, v, "Kit", "A", "", rows, nullptr));
    // The call clears the flag itself, so it must be set again before each further round of
    // copying.
    EXPECT_EQ(0, s->edit_tags_for_copies);
    EXPECT_THAT(listing("SELECT entry_id, tag_1, tag_2 FROM aliases ORDER BY entry_id"),
                ElementsAre("1\tKit\tA", "2\tKit\tA"));
    // Copies are only new alias rows pointing at the same entries; the entries are not duplicated.
    EXPECT_THAT(listing("SELECT count(*) FROM entries"), ElementsAre("2"));
    EXPECT_TRUE(messages().empty());

    s->edit_tags_for_copies = 1;
    // An alias that exists already does not make the call fail. The user gets one message for each
    // listing, two here, and the table stays at two rows.
    EXPECT_TRUE(library__save_edited_tags(s, v, "Kit", "A", "", rows, nullptr));
    EXPECT_THAT(messages(), ElementsAre("This Kenda-Library entry is already saved.",
                                        "This Kenda-Library entry is already saved."));
    EXPECT_THAT(listing("SELECT count(*) FROM aliases"), ElementsAre("2"));

    // A listing that cannot be read ends the copying without a rebuild.
    s->edit_tags_for_copies = 1;
    EXPECT_FALSE(library__save_edited_tags(s, v, "Other", "", "", {{0, 99, 0}}, nullptr));
}

} // namespace
