// Library entry editing on a real in-memory SQLite, with the message box
// recorded: saving with its questions, aliases, edits, retagging, deleting,
// symbols and generic descriptions.
#include "ui/library/store/library_edit.h"

#include "core/records/session_info.h"
#include "core/bridge_message_box.h"
#include "core/records/vector.h"
#include "tests/support/bridge_recorder.h"
#include "tests/ui/library/store/library_fixture.h"
#include "ui/library/store/library_db.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Runs the library's save, edit, retag and delete calls and checks the return value, the recorded
// boxes and the rows left in entries and aliases. The fixture's session owns the database slot,
// while its vector holds the library block with the id counter, the changed mark, symbols and
// generics. A test with questions sets the answer first, makes the call, then reads the boxes
// through messages(), which also empties the recorder. This pointer is only passed on and never
// dereferenced; tests pass nullptr instead where the call must run without asking.
wxWindow* const window = reinterpret_cast<wxWindow*>(0x1); // any parent: the double ignores it

struct LibraryEdit : ::testing::Test {
    session_info* session = nullptr;
    vector* vec = nullptr;
    sqlite3** db = nullptr;

    void SetUp() override
    {
        bridge_recorder_reset();
        // The records are plain C blocks from calloc, so fields that no test sets start as zero or
        // null, and TearDown releases them with free.
        session = static_cast<session_info*>(calloc(1, sizeof(session_info)));
        vec = static_cast<vector*>(calloc(1, sizeof(vector)));
        vec->library = static_cast<library_saved*>(calloc(1, sizeof(library_saved)));
        // calloc leaves the counter at 0, but own ids start at 1, and save() reads this counter to
        // learn which id an entry will get.
        vec->library->next_entry_id = 1;
        // db points into the session block, so the session must stay allocated until the database
        // is closed.
        db = &session->item_db;
        ASSERT_EQ(1, item_db__open(db));
    }
    void TearDown() override
    {
        // The close comes first because db lies inside the session freed last. symbols and
        // generics are blocks of their own and must go before the library that holds their
        // pointers; free accepts null for the tests that add none.
        item_db__close(db);
        free(vec->library->symbols);
        free(vec->library->generics);
        free(vec->library);
        free(vec);
        free(session);
    }

    // Saves an own entry under its own tags quietly; returns its entry id.
    int save(measure_item item)
    {
        // The id is read before the call because saving a new entry moves the counter on. The
        // result is right only for an item that becomes a new entry, not for one that ends as an
        // alias of a stored entry.
        int id = vec->library->next_entry_id;
        EXPECT_EQ(1, library__save_item(session, vec, &item, 1, nullptr));
        return id;
    }
    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // After a miss the test goes on, with source and id in the failure text.
    measure_item get(int source, int id)
    {
        measure_item item;
        EXPECT_EQ(1, library_db__get_entry(db, source, id, &item)) << source << "/" << id;
        return item;
    }
    int count(const char* sql)
    {
        // Starts at -1, which no count can give, so a query that leaves the value untouched fails
        // the comparison instead of passing for an empty table.
        double value = -1;
        item_db__query_value(db, sql, &value);
        return (int)value;
    }
    // Gives the first line of the boxes shown, oldest first, and then empties the recorder, so a
    // second call sees only what came in between.
    std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        // Without a line break find gives npos and substr keeps the whole text. The final full
        // stop therefore matters: "already saved." is the plain notice, "already saved" is the
        // first line of a question that goes on.
        for (const auto& box : bridge_recorder_message_boxes())
            texts.push_back(box.message.substr(0, box.message.find('\n')));
        bridge_recorder_reset();
        return texts;
    }
};

// Source and id are 0 because saving assigns the id. The default rate 1.5 is the value that the
// tests compare stored entries with.
measure_item walls(double rate = 1.5)
{
    measure_item item = library_test_item(0, 0, "Walls", "W-1", "Paint walls");
    item.labor_unit = rate;
    return item;
}

TEST_F(LibraryEdit, SavePrompts)
{
    // 0 and 16 name no prompt: the answer is false and no box appears.
    EXPECT_FALSE(library__save_prompt(0, window));
    EXPECT_FALSE(library__save_prompt(16, window));
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
    // The recorder now answers yes to both prompts below, yet only the question returns true. The
    // "done" prompt is a notice with an OK button, so its result stays false whatever the recorder
    // answers.
    bridge_recorder_set_answer(MB_YES);
    EXPECT_TRUE(library__save_prompt(LIBRARY_PROMPT_RATE_CLEAR, window));
    EXPECT_FALSE(library__save_prompt(LIBRARY_PROMPT_DONE, window));
    ASSERT_EQ(2u, bridge_recorder_message_boxes().size());
    const auto& question = bridge_recorder_message_boxes()[0];
    EXPECT_EQ("Kendavor Kenda-Library", question.caption);
    EXPECT_EQ(MB_YES_NO | MB_ICON_QUESTION, question.style);
    EXPECT_EQ("This Kenda-Library entry is already saved\nbut with a production rate.\n\nWould you like to clear it?",
              question.message);
    EXPECT_EQ(MB_OK | MB_ICON_INFORMATION, bridge_recorder_message_boxes()[1].style);
}

// Saving an item equal to a stored own entry (rate 1.5, colour 1,2,3),
// with the colour given apart from the item.
TEST_F(LibraryEdit, SavingAnEqualEntry)
{
    // A row gives the rate and colour to save, the answer, and then what must come back and be
    // stored. With `color` false a null colour is passed. Checking red alone is enough, as the
    // possible outcomes are 1, 9 and 0 for no colour.
    struct {
        const char* name;
        double rate;
        bool color;     // the item gives the colour (1,2,3) or (9,9,9) when `other`
        bool other;
        int quiet;
        int answer;
        int result;
        std::vector<std::string> asked;
        double stored_rate;
        int stored_has_color;
        int stored_r;
    } cases[] = {
        {"identical", 1.5, true, false, 0, MB_YES, 0, {"This Kenda-Library entry is already saved."}, 1.5, 1, 1},
        {"rate within tolerance", 1.5000001, true, false, 0, MB_YES, 0, {"This Kenda-Library entry is already saved."}, 1.5, 1, 1},
        {"rate cleared, yes", 0, true, false, 0, MB_YES, 1, {"This Kenda-Library entry is already saved"}, 0, 1, 1},
        {"rate cleared, no", 0, true, false, 0, MB_NO, 0, {"This Kenda-Library entry is already saved"}, 1.5, 1, 1},
        {"rate differs takes colour state", 2, false, false, 0, MB_YES, 1, {"This Kenda-Library entry is already saved"}, 2, 0, 0},
        {"colour differs, no", 1.5, true, true, 0, MB_NO, 0, {"This Kenda-Library entry is already saved"}, 1.5, 1, 1},
        {"colour cleared, yes", 1.5, false, false, 0, MB_YES, 1, {"This Kenda-Library entry is already saved"}, 1.5, 0, 0},
        {"quiet takes everything", 3, true, true, 1, MB_NO, 1, {}, 3, 1, 9},
        {"quiet identical", 1.5, true, false, 1, MB_NO, 0, {}, 1.5, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one database, so the entry of the row before must go or the final count
        // of 1 would fail. The id counter lives in vec and is not reset here, which is why the id
        // is taken from save().
        library_db__clear(db, 1);
        measure_item stored = walls();
        stored.has_color = 1;
        stored.r = 1, stored.g = 2, stored.b = 3;
        int id = save(stored);
        bridge_recorder_reset();
        bridge_recorder_set_answer(c.answer);

        measure_item item = stored; // the formula and the colour it was stored with
        item.labor_unit = c.rate;
        // The item keeps its stored colour 1,2,3 in every row, but the pointer decides. In "colour
        // cleared, yes" the pointer is null and the entry ends with has_color 0 although the item
        // still says 1.
        rgb_color color = c.other ? rgb_color{9, 9, 9} : rgb_color{1, 2, 3};
        // Cleared after the set-up save, so that the check below sees only the save under test: 1
        // when something was stored, 0 when the user declined or nothing differed.
        vec->library->changed = 0;
        // The stored tag is "Walls". Tags match without regard to case; otherwise the identical
        // row would add an alias and return 1 instead of 0.
        EXPECT_EQ(c.result, library__save_entry(db, vec, "WALLS", "", "", c.color ? &color : nullptr, 0, "",
                                                nullptr, &item, c.quiet, window));
        // One question covers rate and colour together. With rate 2 and no colour there is a
        // single box, and yes stores rate 2 and drops the colour. A quiet save asks nothing and
        // takes both new values, even with the recorder set to no.
        EXPECT_EQ(c.asked, messages());
        measure_item after = get(0, id);
        // The comparison is exact: 1.5000001 counts as equal to the stored 1.5, and the entry must
        // keep 1.5 rather than take the new digits.
        EXPECT_EQ(c.stored_rate, after.labor_unit);
        EXPECT_EQ(c.stored_has_color, after.has_color);
        EXPECT_EQ(c.stored_r, after.r);
        EXPECT_EQ(c.result, vec->library->changed);
        EXPECT_EQ(1, count("SELECT count ( * ) FROM entries"));
    }
}

TEST_F(LibraryEdit, SameFormulaOtherTagsBecomesAnAlias)
{
    int id = save(walls());
    measure_item item = walls();
    // Only the tag changes, so the formula still matches the stored entry. The save adds a further
    // listing to that entry instead of a second row in entries, and does so without a question.
    util_strncpy(item.tag_1, "Exterior", sizeof item.tag_1);
    EXPECT_EQ(1, library__save_item(session, vec, &item, 0, window));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(1, count("SELECT count ( * ) FROM entries"));
    EXPECT_GT(library_db__find_alias(db, 0, id, "Exterior", "", ""), 0);
    // The second save finds the alias already there. It still returns 1, so the notice and the
    // unchanged alias count are what show that nothing was added.
    EXPECT_EQ(1, library__save_item(session, vec, &item, 0, window));
    EXPECT_EQ(std::vector<std::string>{"This Kenda-Library entry is already saved."}, messages());
    EXPECT_EQ(1, count("SELECT count ( * ) FROM aliases"));

    // The same with a shared entry: an exact duplicate saves nothing.
    measure_item shared = library_test_item(7, 4, "Floors", "F-1", "Shared floor");
    ASSERT_EQ(1, library_db__insert_entry(db, &shared));
    // The copy keeps source 7 and id 4. Under new tags it becomes an alias that points at the
    // shared entry, not an own copy of its formula.
    measure_item copy = shared;
    EXPECT_EQ(0, library__save_item(session, vec, &copy, 1, nullptr));
    util_strncpy(copy.tag_1, "Mine", sizeof copy.tag_1);
    EXPECT_EQ(1, library__save_item(session, vec, &copy, 1, nullptr));
    EXPECT_GT(library_db__find_alias(db, 7, 4, "Mine", "", ""), 0);
}

TEST_F(LibraryEdit, NewEntryTakesTheNextIdEvenWhenItsInsertFails)
{
    // Inserted straight into the store, so id 1 is taken while the counter still says 1, and the
    // first save below must collide with it.
    measure_item blocker = library_test_item(0, 1, "X", "X", "blocks id 1");
    ASSERT_EQ(1, library_db__insert_entry(db, &blocker));
    measure_item item = walls();
    EXPECT_EQ(0, library__save_item(session, vec, &item, 0, window));
    EXPECT_EQ(std::vector<std::string>{"Error saving entry."}, messages());
    // The counter moves on even though the insert failed. If it stayed at 1, the retry below would
    // run into the same taken id again.
    EXPECT_EQ(2, vec->library->next_entry_id);
    EXPECT_EQ(1, library__save_item(session, vec, &item, 0, window));
    EXPECT_EQ(std::vector<std::string>{"Done."}, messages());
    measure_item stored = get(0, 2);
    EXPECT_STREQ("feet", stored.raw_units);
    EXPECT_EQ(1, vec->library->changed);
}

TEST_F(LibraryEdit, DeletingAndRetaggingListings)
{
    int id = save(walls());
    // The entry now has three listings: its own tags "Walls" and two aliases.
    ASSERT_EQ(1, library_db__insert_alias(db, 0, 0, id, "First", "", ""));
    ASSERT_EQ(1, library_db__insert_alias(db, 0, 0, id, "Second", "", ""));

    // Deleting the own listing: the entry lives on under the first alias's tags.
    EXPECT_EQ(1, library__delete_entry(session, vec, 0, id, 0));
    EXPECT_STREQ("First", get(0, id).tag_1);
    // The alias "First" was used up when its tags became the entry's own, so of the two aliases
    // only "Second" is left.
    EXPECT_EQ(1, count("SELECT count ( * ) FROM aliases"));
    int second = library_db__find_alias(db, 0, id, "Second", "", "");

    // An alias moved to the entry's own tags (other case) disappears.
    EXPECT_EQ(1, library__set_entry_tags(session, vec, 0, id, second, "FIRST", "", ""));
    EXPECT_EQ(0, count("SELECT count ( * ) FROM aliases"));

    // Moving the entry onto the tags of its own alias removes that alias.
    ASSERT_EQ(1, library_db__insert_alias(db, 0, 0, id, "Third", "", ""));
    // Row id 0 stands for the entry's own listing, as in the delete above; a non-zero value picks
    // an alias.
    EXPECT_EQ(1, library__set_entry_tags(session, vec, 0, id, 0, "Third", "", ""));
    EXPECT_STREQ("Third", get(0, id).tag_1);
    EXPECT_EQ(0, count("SELECT count ( * ) FROM aliases"));

    measure_item shared = library_test_item(7, 4, "Floors", "F-1", "Shared floor");
    ASSERT_EQ(1, library_db__insert_entry(db, &shared));
    // Entries with a source other than 0 belong to another library, so both deleting and retagging
    // return 0. The final count of 1 is this shared row, still there.
    EXPECT_EQ(0, library__delete_entry(session, vec, 7, 4, 0));
    EXPECT_EQ(0, library__set_entry_tags(session, vec, 7, 4, 0, "A", "", ""));
    // No alias is left to take over, so this time deleting the listing removes the entry itself.
    EXPECT_EQ(1, library__delete_entry(session, vec, 0, id, 0));
    EXPECT_EQ(1, count("SELECT count ( * ) FROM entries"));
}

TEST_F(LibraryEdit, EditingEntriesAndListings)
{
    // The entry has its own listing "Walls" and one alias "Outside", and a row edits it through
    // one of them. A null new_desc means that only the rate changes, from 1.5 to 4.
    struct {
        const char* name;
        bool through_alias;
        int answer; // to "update all of them?"
        const char* new_desc;
        int entries_after;
        const char* entry_tag; // the original entry's tag afterwards
        int aliases_after;
    } cases[] = {
        {"alias, update all", true, MB_YES, "Paint walls twice", 1, "Walls", 1},
        {"alias, only this", true, MB_NO, "Paint walls twice", 2, "Walls", 0},
        {"own listing, only this", false, MB_NO, "Paint walls twice", 2, "Outside", 0},
        {"own listing, only the rate", false, MB_NO, nullptr, 1, "Walls", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        library_db__clear(db, 1);
        int id = save(walls());
        ASSERT_EQ(1, library_db__insert_alias(db, 0, 0, id, "Outside", "", ""));
        int rowid = library_db__first_own_alias(db, id);
        bridge_recorder_reset();
        bridge_recorder_set_answer(c.answer);

        measure_item edited = walls(c.new_desc ? 1.5 : 4);
        // The edited item must carry the tags of the listing it came from, or the edit would also
        // count as a change of tags.
        if (c.through_alias)
            util_strncpy(edited.tag_1, "Outside", sizeof edited.tag_1);
        if (c.new_desc)
            util_strncpy(edited.description, c.new_desc, sizeof edited.description);
        EXPECT_EQ(1, library__edit_entry(session, vec, 0, id, c.through_alias ? rowid : 0, &edited, window));
        // Splitting off one listing gives a second entry and uses up the alias. For "own listing,
        // only this" the new text goes to a new entry, and the original stays under the alias's
        // tags, so its tag becomes "Outside" and no alias remains.
        EXPECT_EQ(c.entries_after, count("SELECT count ( * ) FROM entries"));
        EXPECT_EQ(c.aliases_after, count("SELECT count ( * ) FROM aliases"));
        EXPECT_STREQ(c.entry_tag, get(0, id).tag_1);
        std::vector<std::string> asked = messages();
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ("There are multiple copies of this Library Entry.", asked[0]);
        // With only the rate changed, a further box follows the first question. The recorder
        // answers no to both, and the counts stay at one entry and one alias, so nothing is split
        // off.
        if (!c.new_desc) {
            EXPECT_EQ("The only change is production rate (labor unit).", asked.back());
        }
    }
}

TEST_F(LibraryEdit, EditingIntoAnotherEntry)
{
    // Both entries have the tag "Walls". The description belongs to the formula, so "Paint doors"
    // makes a second entry and not an alias of the first.
    int first = save(walls());
    measure_item other = walls();
    util_strncpy(other.description, "Paint doors", sizeof other.description);
    int second = save(other);
    ASSERT_EQ(1, library_db__insert_alias(db, 0, 0, second, "Doors", "", ""));

    // Exactly like the first entry: a notice, nothing stored.
    measure_item edited = walls();
    // The return value is 1 although nothing is stored, so a caller cannot tell from it that the
    // edit was dropped.
    EXPECT_EQ(1, library__edit_entry(session, vec, 0, second, 0, &edited, nullptr));
    EXPECT_TRUE(messages().empty()); // no window: no notice either
    // Yes answers the question about multiple copies, which comes up because the second entry also
    // has the alias "Doors". The notice follows it.
    bridge_recorder_set_answer(MB_YES);
    EXPECT_EQ(1, library__edit_entry(session, vec, 0, second, 0, &edited, window));
    EXPECT_EQ((std::vector<std::string>{"There are multiple copies of this Library Entry.",
                                        "There is already a Kenda-Library entry"}),
              messages());
    EXPECT_STREQ("Paint doors", get(0, second).description);

    // Same formula under other tags: the first entry takes over all listings.
    util_strncpy(edited.tag_1, "Other", sizeof edited.tag_1);
    // With the tag "Other" the item has the first entry's formula but not its listing, so the two
    // merge. The second entry goes, two rows become one, and its alias "Doors" is now found under
    // the first.
    EXPECT_EQ(1, library__edit_entry(session, vec, 0, second, 0, &edited, nullptr));
    EXPECT_EQ(1, count("SELECT count ( * ) FROM entries"));
    EXPECT_GT(library_db__find_alias(db, 0, first, "Walls", "", ""), 0);
    EXPECT_GT(library_db__find_alias(db, 0, first, "Doors", "", ""), 0);

    // A shared entry itself cannot be edited.
    measure_item shared = library_test_item(7, 4, "Floors", "F-1", "Shared floor");
    ASSERT_EQ(1, library_db__insert_entry(db, &shared));
    EXPECT_EQ(0, library__edit_entry(session, vec, 7, 4, 0, &shared, window));
}

// Editing through an alias compares the edited listing, under the alias's
// tags, with the other entries: exactly like another entry is a notice,
// not a merge that lists that entry twice.
TEST_F(LibraryEdit, AnAliasEditedExactlyLikeAnotherEntryIsANotice)
{
    int other = save(walls());
    measure_item doors = walls();
    util_strncpy(doors.tag_1, "Doors", sizeof doors.tag_1);
    util_strncpy(doors.description, "Paint doors", sizeof doors.description);
    int id = save(doors);
    // The alias has the same tags as the other entry's own listing. That is allowed as long as the
    // formulas differ, and the edit below removes that difference.
    ASSERT_EQ(1, library_db__insert_alias(db, 0, 0, id, "Walls", "", ""));
    int rowid = library_db__first_own_alias(db, id);
    bridge_recorder_reset();
    bridge_recorder_set_answer(MB_YES);

    // Tags and formula now equal the entry `other`. Compared under the edited entry's own tags
    // "Doors" it would look like the same formula elsewhere, and the merge would begin.
    measure_item edited = walls(); // under the alias's tags "Walls"
    EXPECT_EQ(1, library__edit_entry(session, vec, 0, id, rowid, &edited, window));
    EXPECT_EQ((std::vector<std::string>{"There are multiple copies of this Library Entry.",
                                        "There is already a Kenda-Library entry"}),
              messages());
    EXPECT_STREQ("Paint doors", get(0, id).description);
    EXPECT_EQ(2, count("SELECT count ( * ) FROM entries"));
    EXPECT_EQ(rowid, library_db__first_own_alias(db, id));
    // A merge would have left `other` with an alias "Walls" beside its own tags "Walls".
    EXPECT_EQ(0, library_db__find_alias(db, 0, other, "Walls", "", ""));
}

// A merge into an equal entry that cannot re-create one of the edited
// entry's aliases stops there: that alias and the entry stay.
TEST_F(LibraryEdit, AMergeThatCannotMoveAnAliasKeepsIt)
{
    int other = save(walls());
    measure_item doors = walls();
    util_strncpy(doors.tag_1, "Doors", sizeof doors.tag_1);
    util_strncpy(doors.description, "Paint doors", sizeof doors.description);
    int id = save(doors);
    ASSERT_EQ(1, library_db__insert_alias(db, 0, 0, id, "Outside", "", ""));
    // The trigger must come after the insert above, which it would refuse as well. From here on an
    // alias "Outside" can be read or deleted but not inserted, so moving it to another entry
    // fails. In SQLite, ABORT undoes only the failing statement, not the ones before it.
    ASSERT_EQ(1, item_db__exec(db, "CREATE TRIGGER refuse_outside BEFORE INSERT ON aliases WHEN "
                                   "NEW.tag_1 = 'Outside' BEGIN SELECT RAISE ( ABORT, 'refused' ); END"));

    measure_item edited = walls();
    util_strncpy(edited.tag_1, "Doors", sizeof edited.tag_1); // now the formula of `other`
    EXPECT_EQ(0, library__edit_entry(session, vec, 0, id, 0, &edited, nullptr));
    // The old alias may go only once its replacement is stored. Removing it first would lose the
    // listing "Outside" when the insert is refused.
    EXPECT_GT(library_db__find_alias(db, 0, id, "Outside", "", ""), 0);
    EXPECT_STREQ("Paint doors", get(0, id).description);
    EXPECT_EQ(0, library_db__find_alias(db, 0, other, "Outside", "", ""));
}

// "Only this one" takes a listing out of its entry and saves it apart; when
// that save stores nothing, the listing stays where it was.
TEST_F(LibraryEdit, ASeparatedListingThatIsNotSavedStaysListed)
{
    // In the first row the save finds an equal entry and the user declines the new rate; in the
    // other two a new entry is needed but its id is taken. Either way the edit must return 0 and
    // leave both entries and the alias as they were.
    struct {
        const char* name;
        bool through_alias;
        bool blocked_id; // the new entry's insert fails
    } cases[] = {
        {"alias equal to an entry whose rate the user keeps", true, false},
        {"alias whose new entry cannot be inserted", true, true},
        {"own listing whose new entry cannot be inserted", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        library_db__clear(db, 1);
        int id = save(walls());
        ASSERT_EQ(1, library_db__insert_alias(db, 0, 0, id, "Outside", "", ""));
        int rowid = library_db__first_own_alias(db, id);
        measure_item outside = walls();
        util_strncpy(outside.tag_1, "Outside", sizeof outside.tag_1);
        util_strncpy(outside.description, "Paint doors", sizeof outside.description);
        // This entry matches the alias in its tags "Outside" but has its own description, so it is
        // stored separately with rate 1.5.
        int kept = save(outside);
        if (c.blocked_id)
            vec->library->next_entry_id = kept; // taken: the insert fails
        bridge_recorder_reset();
        // One answer serves both questions: no to updating all copies, and no to replacing the
        // stored rate.
        bridge_recorder_set_answer(MB_NO); // only this one; keep the stored rate

        // Rate 4 differs from 1.5 throughout. "Paint doors" under "Outside" equals the kept entry
        // except for the rate, which leads to the question; "Paint walls twice" equals no entry,
        // so an insert is tried.
        measure_item edited = walls(4);
        util_strncpy(edited.description, c.blocked_id ? "Paint walls twice" : "Paint doors",
                     sizeof edited.description);
        if (c.through_alias)
            util_strncpy(edited.tag_1, "Outside", sizeof edited.tag_1);
        EXPECT_EQ(0, library__edit_entry(session, vec, 0, id, c.through_alias ? rowid : 0, &edited,
                                         window));
        // For the own listing this shows that the alias did not take over: after a successful
        // split the entry would be tagged "Outside".
        EXPECT_STREQ("Walls", get(0, id).tag_1);
        EXPECT_STREQ("Paint walls", get(0, id).description);
        EXPECT_EQ(rowid, library_db__first_own_alias(db, id));
        EXPECT_EQ(1.5, get(0, kept).labor_unit);
        EXPECT_EQ(2, count("SELECT count ( * ) FROM entries"));
    }
}

TEST_F(LibraryEdit, SymbolsAndGenericDescriptions)
{
    symbol_def box = {};
    util_strncpy(box.checksum, "aaaa", sizeof box.checksum);
    util_strncpy(box.name, "Box", sizeof box.name);
    box.source = 7;
    // The result is the symbol's id, counted from 1. Adding the same checksum again returns the id
    // it already has.
    EXPECT_EQ(1, library__add_symbol(vec, &box));
    EXPECT_EQ(1, library__add_symbol(vec, &box)); // same checksum: nothing added
    symbol_def star = box;
    util_strncpy(star.checksum, "bbbb", sizeof star.checksum);
    util_strncpy(star.name, "Star", sizeof star.name);
    EXPECT_EQ(2, library__add_symbol(vec, &star));
    EXPECT_EQ(2, library__symbol_count(vec));
    // Names are found without regard to case. Ids start at 1, so 0 can mean "not found", while an
    // index starts at 0 and needs -1 for that.
    EXPECT_EQ(2, library__symbol_id_by_name(vec, "STAR"));
    EXPECT_EQ(0, library__symbol_id_by_name(vec, "none"));
    EXPECT_EQ(-1, library__symbol_index(vec, 0, 0));
    symbol_def out;
    EXPECT_TRUE(library__get_symbol_by_id(vec, 1, 0, &out));
    // The box was added with source 7 but is held with source 0: a symbol added here becomes the
    // library's own.
    EXPECT_EQ(0, out.source);
    EXPECT_FALSE(library__get_symbol_by_name(vec, "", &out));
    // An update goes by symbol_id, so the name may change. Id 0 names no symbol, and the update
    // further down returns false.
    star.symbol_id = 2;
    util_strncpy(star.name, "Star 2", sizeof star.name);
    EXPECT_TRUE(library__update_symbol(vec, &star));
    EXPECT_TRUE(library__get_symbol_by_name(vec, "star 2", &out));
    star.symbol_id = 0;
    EXPECT_FALSE(library__update_symbol(vec, &star));

    // An entry saved with a symbol gets the library's id for it.
    measure_item item = walls();
    rgb_color red = {255, 0, 0};
    // The box still has symbol_id 0 and the library knows it as 1. Width 2 and the variable "?W?"
    // are both passed to see which is kept.
    EXPECT_EQ(1, library__save_entry(db, vec, "Walls", "", "", &red, 2, "?W?", &box, &item, 1, nullptr));
    measure_item stored = get(0, 1);
    EXPECT_EQ(1, stored.symbol_id);
    EXPECT_EQ(0, stored.line_width); // a line width variable wins
    EXPECT_STREQ("?W?", stored.line_width_var);

    vec->library->changed = 0;
    // Clearing a description that was never set succeeds but changes nothing, so the library must
    // not be marked as changed.
    EXPECT_EQ(1, library__set_generic_desc(vec, "W-9", ""));
    EXPECT_EQ(0, vec->library->changed);
    EXPECT_EQ(1, library__set_generic_desc(vec, "W-1", "Painting"));
    char text[64];
    int own = 0;
    EXPECT_EQ(1, library__get_generic_desc(vec, "w-1", text, sizeof text, &own));
    EXPECT_STREQ("Painting", text);
    EXPECT_EQ(1, own);
    // An empty text removes the description, and the lookup after it returns 0 instead of an empty
    // text.
    EXPECT_EQ(1, library__set_generic_desc(vec, "W-1", ""));
    EXPECT_EQ(0, library__get_generic_desc(vec, "W-1", text, sizeof text, &own));
    EXPECT_EQ(1, vec->library->changed);
}

} // namespace
