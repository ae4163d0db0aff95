// Applying an edit of several entries on a real item database: the copies
// question and its three paths, shared rows, a save that a trigger aborts,
// and the change of input.
#include "tests/ui/library/library_session_fixture.h"

#include "core/bridge_message_box.h"
#include "tests/ui/library/store/library_fixture.h"
#include "ui/library/library_multi_apply.h"
#include "tests/ui/library/library_window_double.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/store/library_saved.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Applies one edit to a selection of entries in a real item database, then checks the stored rows,
// the aliases and the questions asked. A test fills the tables first, because open_dialog builds
// the reference from own entry 1, and then changes the edited copy or the choices.
// library_multi__apply_save writes what differs between the reference and these. The answer to the
// copies question has to be set before the save, which asks it on the way. Window openings are
// counted in one shared record that is reset for each test.
class MultiApply : public LibrarySession {
protected:
    void SetUp() override
    {
        // The base class has to go first, since the lines below already use v.
        LibrarySession::SetUp();
        v->library = static_cast<library_saved*>(calloc(1, sizeof(library_saved)));
        // New entries are numbered from 100, clear of the small ids the tests give to their own
        // rows.
        v->library->next_entry_id = 100;
        library_window_calls() = library_window_record();
    }
    // Source 0 is the own library; another source makes the entry a shared one and marks it
    // global. A failed assertion here leaves only this helper, so the test itself goes on.
    void add(int source, int id, const char* tag, const char* num, const char* units)
    {
        measure_item e = library_test_item(source, id, tag, num, "Wall", "feet");
        util_strncpy(e.units, units, sizeof e.units);
        e.global = source != 0;
        ASSERT_EQ(1, library_db__insert_entry(&s->item_db, &e));
    }
    // M as the dialog shows the selection: the first entry's values, with
    // the output units and labour mixed; N and the choices equal to it.
    void open_dialog(const char* units_shown = "<Mixed>")
    {
        // Own entry 1 must already be in the table, or there is nothing to build the reference
        // from.
        ASSERT_EQ(1, library_db__get_entry(&s->item_db, 0, 1, &s->multi_ref));
        util_strncpy(s->multi_ref.units, units_shown, sizeof s->multi_ref.units);
        // -1 stands for mixed labour. It is set before the copy below, so both sides hold it and
        // it does not count as a change.
        s->multi_ref.labor_unit = -1;
        edited = s->multi_ref;
        // The three zeros are the colour parts, which suits the uncoloured entries used here.
        s->multi_choice = {s->multi_ref.precision, s->multi_ref.round_up, s->multi_ref.has_color,
                           0, 0, 0, s->multi_ref.symbol_id};
    }
    // A row becomes one string with its columns separated by tabs, such as "1\t1\tSq. Feet".
    std::vector<std::string> listing(const char* sql)
    {
        item_db_rows rows;
        item_db__query(&s->item_db, sql, &rows);
        return library_test_lines(&rows);
    }
    // The whole text is compared, so other message boxes do not count as the copies question.
    int questions()
    {
        int n = 0;
        for (const auto& box : bridge_recorder_message_boxes())
            n += box.message == "One or more selected entries have multiple copies, update all?";
        return n;
    }
    measure_item edited;
};

TEST_F(MultiApply, OnlyChangedFieldsReachEveryEntry)
{
    add(0, 1, "A", "1", "Sq. Feet");
    add(0, 2, "A", "2", "Sq. Feet");
    add(0, 3, "A", "3", "Each");
    library_listing rows[] = {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}};
    open_dialog();
    // Rounding is the only difference. The units are "<Mixed>" on both sides, so entry 3 keeps
    // "Each".
    s->multi_choice.round_up = 1;
    library_multi_result r = library_multi__apply_save(s, v, rows, 3, &edited, parent);
    EXPECT_EQ(3, r.stored);
    EXPECT_EQ(0, questions());
    // Three entries saved together lead to one window opening, not three.
    EXPECT_EQ(1, library_window_calls().opens);
    EXPECT_THAT(listing("SELECT entry_id, round_up, f_units FROM entries ORDER BY entry_id"),
                ElementsAre("1\t1\tSq. Feet", "2\t1\tSq. Feet", "3\t1\tEach"));
    // The units now differ from the "<Mixed>" of the reference, so all three entries take the new
    // label, the one with "Each" included.
    util_strncpy(edited.units, "Sq. Yards", sizeof edited.units);
    library_multi__apply_save(s, v, rows, 3, &edited, parent);
    EXPECT_THAT(listing("SELECT f_units FROM entries ORDER BY entry_id"),
                ElementsAre("Sq. Yards", "Sq. Yards", "Sq. Yards"));
}

TEST_F(MultiApply, CopiesQuestionChoosesThePath)
{
    // Entry 1 is listed under A and, through an alias, under B. Yes changes the one row both
    // share. No turns the alias into an entry of its own with the old units, so two rows and no
    // alias remain.
    struct copies_case {
        const char* name;
        int answer;
        std::vector<std::string> entries; // tag_1, f_units by tag
        int aliases;
    } cases[] = {
        {"Yes updates the entry once", MB_YES, {"A\tNew"}, 1},
        {"No separates the selected listing", MB_NO, {"A\tNew", "B\tOld"}, 0},
        {"Cancel stores nothing", MB_CANCEL, {"A\tOld"}, 1},
    };
    for (const copies_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry is added again with id 1 in each case, so the table has to be empty.
        library_db__clear(&s->item_db, 1);
        bridge_recorder_reset();
        add(0, 1, "A", "1", "Old");
        ASSERT_EQ(1, library_db__insert_alias(&s->item_db, 0, 0, 1, "B", "", ""));
        // The last value is the alias the listing comes from; 0 means the entry itself, here the
        // one under A.
        library_listing row = {0, 1, 0};
        open_dialog("Old");
        util_strncpy(edited.units, "New", sizeof edited.units);
        bridge_recorder_set_answer(c.answer);
        library_multi_result r = library_multi__apply_save(s, v, &row, 1, &edited, parent);
        EXPECT_EQ(1, questions());
        EXPECT_EQ(c.answer == MB_CANCEL, r.cancelled);
        EXPECT_EQ(c.entries, listing("SELECT tag_1, f_units FROM entries ORDER BY tag_1"));
        EXPECT_EQ(c.aliases, (int)listing("SELECT * FROM aliases").size());
    }
}

TEST_F(MultiApply, SharedRows)
{
    add(9, 1, "S", "1", "Old");
    ASSERT_EQ(1, library_db__insert_alias(&s->item_db, 0, 9, 1, "Mine", "", ""));
    int alias = library_db__find_alias(&s->item_db, 9, 1, "Mine", "", "");
    add(0, 1, "A", "2", "Old"); // M comes from own entry 1
    open_dialog("Old");
    util_strncpy(edited.units, "New", sizeof edited.units);
    // Both rows lead to the same shared entry, first through the alias and then directly.
    library_listing rows[] = {{9, 1, alias}, {9, 1, 0}};
    library_multi_result r = library_multi__apply_save(s, v, rows, 2, &edited, parent);
    EXPECT_EQ(2, r.stored);
    EXPECT_EQ(0, questions());
    // The listing under "Mine" becomes an own entry with the new units and its alias goes away.
    // The shared entry keeps "Old", and so does A, which gave the reference but was not selected.
    EXPECT_THAT(listing("SELECT source_id, tag_1, f_units FROM entries ORDER BY source_id, tag_1"),
                ElementsAre("0\tA\tOld", "0\tMine\tNew", "9\tS\tOld"));
    EXPECT_TRUE(listing("SELECT * FROM aliases").empty());
}

// The chooser gives own-library symbols: a shared entry's alias separated
// with a picked symbol carries that one, whether or not the shared library
// has a symbol of the same id.
TEST_F(MultiApply, ASymbolPickedForASharedAliasIsTheOwnLibrarys)
{
    for (bool shared_has_the_id : {true, false}) {
        SCOPED_TRACE(shared_has_the_id ? "the shared library has that id" : "it has not");
        library_db__clear(&s->item_db, 1);
        // The symbols of the previous pass must go, or the ids given out below would not start at
        // 1 again.
        v->library->symbol_count = 0;
        bridge_recorder_reset();
        symbol_def star = {}, paid = {};
        util_strncpy(star.name, "Shared star", sizeof star.name);
        util_strncpy(star.checksum, "5a", sizeof star.checksum);
        util_strncpy(paid.name, "Paid", sizeof paid.name);
        util_strncpy(paid.checksum, "9d", sizeof paid.checksum);
        if (shared_has_the_id) {
            ASSERT_EQ(1, library__add_symbol(v, &star));
            // Marking the first symbol as one of source 9 takes it out of the own library's
            // numbering. The next own symbol then gets id 1 as well, and the two differ only by
            // source.
            v->library->symbols[0].source = 9;
        }
        const int picked = library__add_symbol(v, &paid);
        ASSERT_EQ(1, picked);
        add(9, 1, "S", "1", "Old");
        ASSERT_EQ(1, library_db__insert_alias(&s->item_db, 0, 9, 1, "Mine", "", ""));
        int alias = library_db__find_alias(&s->item_db, 9, 1, "Mine", "", "");
        add(0, 1, "A", "2", "Old");
        open_dialog("Old");
        // The symbol is the only change, as the units are left as shown.
        s->multi_choice.symbol_id = picked;
        library_listing row = {9, 1, alias};
        library_multi_result r = library_multi__apply_save(s, v, &row, 1, &edited, parent);
        EXPECT_EQ(1, r.stored);
        EXPECT_TRUE(bridge_recorder_message_boxes().empty());
        std::vector<std::string> mine =
            listing("SELECT source_id, symbol_id FROM entries WHERE tag_1 = 'Mine'");
        ASSERT_EQ(1u, mine.size());
        EXPECT_EQ("0\t" + std::to_string(picked), mine[0]);
        EXPECT_EQ(shared_has_the_id ? 2 : 1, library__symbol_count(v)); // nothing copied in
    }
}

TEST_F(MultiApply, AbortedSaveLosesNothing)
{
    add(0, 1, "A", "1", "Old");
    ASSERT_EQ(1, library_db__insert_alias(&s->item_db, 0, 0, 1, "B", "", ""));
    // The trigger is created after the rows are in place, so it hits only the insert made by the
    // save.
    ASSERT_EQ(1, item_db__exec(&s->item_db, "CREATE TRIGGER refuse BEFORE INSERT ON entries BEGIN "
                                            "SELECT RAISE ( ABORT, 'refused' ); END"));
    library_listing row = {0, 1, 0};
    open_dialog("Old");
    util_strncpy(edited.units, "New", sizeof edited.units);
    // The answer No is what calls for an insert, since the alias has to become a separate entry.
    bridge_recorder_set_answer(MB_NO);
    library_multi_result r = library_multi__apply_save(s, v, &row, 1, &edited, parent);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(0, r.stored);
    EXPECT_EQ(1, library_window_calls().opens);
    // The copies question is recorded before this box, so the last one is the report of the failed
    // save.
    EXPECT_THAT(bridge_recorder_message_boxes().back().message, HasSubstr("0 of 1 selected entries were saved"));
    // Both listings are as before: the entry under A, the alias under B.
    EXPECT_THAT(listing("SELECT tag_1, f_units FROM entries"), ElementsAre("A\tOld"));
    EXPECT_THAT(listing("SELECT tag_1 FROM aliases"), ElementsAre("B"));
}

TEST_F(MultiApply, InputChangeResetsTheFormula)
{
    add(0, 1, "A", "1", "Sq. Feet");
    add(9, 2, "S", "2", "Sq. Feet");
    // Both entries start with values other than the defaults, so a reset can be told from a row
    // left alone.
    ASSERT_EQ(1, item_db__exec(&s->item_db, "UPDATE entries SET mult_1 = 12, prec = 2"));
    library_listing rows[] = {{0, 1, 0}, {9, 2, 0}};
    EXPECT_TRUE(library_multi__apply_input(s, v, rows, 2, 3, "Feet", nullptr));
    // The own entry gets the new input, its multiplier goes from 12 to 1 and its precision from 2
    // to 0, while its output units stay. The shared entry keeps everything.
    EXPECT_THAT(listing("SELECT source_id, raw_description, raw_s_units, mult_1, prec, f_units FROM "
                        "entries ORDER BY source_id"),
                ElementsAre("0\tCount\teach\t1.0\t0\tSq. Feet", "9\tLength\tfeet\t12.0\t2\tSq. Feet"));
    EXPECT_FALSE(library_multi__apply_input(s, v, rows, 2, 7, "Feet", nullptr));
}

} // namespace
