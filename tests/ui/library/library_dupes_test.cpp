// The duplicates list and the renumbering of the own library over a real
// item database: equal item numbers in any letter case, "---" numbers,
// groups and their empty rows, the prefix and number fields, the numbers
// shared entries already use, and a failure part-way (a refused update, a
// hidden entry) that must give every entry its old number back.
#include "tests/ui/library/library_session_fixture.h"

#include "core/util_string.h"
#include "ui/library/library_dupes.h"
#include "ui/library/library_item_numbers.h"
#include "ui/library/store/library_db.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the duplicates search and the renumbering against the session's item database. Entries
// are described by short own records, inserted by add(), and the outcome is read back by rows() or
// numbers() as one string to compare. Renumbering depends on state kept in s->item_num_gen: the
// tests take the prefix, then the number, then call item_num_next_free, and only then
// library__renumber. A failed run has to restore the entries and that generator alike.
struct own {
    int id;
    const char* item_num;
    const char* description;
    const char* tag_1 = "";
    // 0 is the own library, which the search and the renumbering work on; the tests use 7 for a
    // shared one.
    int source = 0;
};

class LibraryDupes : public LibrarySession {
protected:
    void add(const std::vector<own>& entries)
    {
        for (const own& e : entries) {
            std::unique_ptr<measure_item> item(new measure_item());
            item->source_id = e.source;
            item->entry_id = e.id;
            util_strncpy(item->item_num, e.item_num, sizeof item->item_num);
            util_strncpy(item->description, e.description, sizeof item->description);
            util_strncpy(item->tag_1, e.tag_1, sizeof item->tag_1);
            util_strncpy(item->raw_what, "Area", sizeof item->raw_what);
            util_strncpy(item->units, "SF", sizeof item->units);
            item->mult_1 = item->mult_2 = item->divisor_1 = item->divisor_2 = 1;
            ASSERT_EQ(1, library_db__insert_entry(&s->item_db, item.get()));
        }
    }

    std::string rows()
    {
        std::vector<dupe_row> list;
        if (!library_dupes__search(&s->item_db, &list))
            return "<failed>";
        std::string out;
        for (const dupe_row& r : list)
            out += r.item_num + "|" + r.description + ";";
        return out;
    }

    // The item numbers of the own entries by entry id, "id=number;".
    std::string numbers()
    {
        item_db_rows r;
        if (item_db__query(&s->item_db,
                           "SELECT entry_id, item_num FROM entries WHERE source_id = 0 "
                           "ORDER BY entry_id",
                           &r) < 0)
            return "<failed>";
        std::string out;
        for (int i = 0; i < r.count; i++) {
            std::string line = r.rows[i];
            // Only the first tab, the one between id and number, is turned: 1, tab, AB102 becomes
            // 1=AB102;.
            out += line.replace(line.find('\t'), 1, "=") + ";";
        }
        item_db__free_rows(&r);
        return out;
    }
};

} // namespace

TEST_F(LibraryDupes, ListsMissingNumbersAndDifferingDescriptionsOfOneNumber)
{
    // For A1 the text that differs from the first entry's comes first: z of id 3, then x of id 1.
    // X of id 6 equals x apart from case and adds no row. The empty row parts A1 from B1, while
    // none is put before the numberless loose.
    const struct {
        const char* name;
        std::vector<own> entries;
        const char* rows;
    } cases[] = {
        {"same number and text in other letter case", {{1, "P10", "Paint walls"}, {2, "p10", "PAINT WALLS"}}, ""},
        {"one number, two texts", {{1, "P10", "Paint walls"}, {2, "P10", "Paint ceilings"}},
         "P10|Paint ceilings;P10|Paint walls;"},
        {"a --- number is never reported",
         {{1, "100---A", "Door"}, {2, "100---a", "Frame"}, {3, "100---A", "Hinge"}}, ""},
        {"two entries without number and one text", {{1, "", "Trim"}, {2, "", "Trim"}}, "|Trim;"},
        {"groups apart by an empty row, in id order",
         {{1, "A1", "x"}, {2, "B1", "y"}, {3, "A1", "z"}, {4, "", "loose"}, {5, "B1", "w"},
          {6, "A1", "X"}},
         "A1|z;A1|x;|;B1|w;B1|y;|loose;"},
        {"a number listed once whatever its duplicates", {{1, "C", "q"}, {2, "C", "r"}, {3, "C", "r"}},
         "C|r;C|q;"},
        {"shared entries are not looked at", {{1, "D", "a"}, {2, "D", "b", "", 7}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse the ids from 1, so the entries of the case before have to go.
        ASSERT_EQ(1, library_db__clear(&s->item_db, 1));
        add(c.entries);
        EXPECT_EQ(c.rows, rows());
    }
    std::vector<dupe_row> list;
    library_dupes__add_row(&list, "", "");
    library_dupes__add_row(&list, "", "");
    library_dupes__add_row(&list, "A", "b");
    library_dupes__add_row(&list, "A", "b");
    // Three rows from four calls: a repeated number and text is dropped, while empty rows, which
    // part the groups, may repeat.
    EXPECT_EQ(3u, list.size());
}

TEST_F(LibraryDupes, PrefixAndNumberFieldsDecideTheSample)
{
    // The prefix is cut to five characters, not bytes, before its letters are checked: ABCDEFG
    // gives ABCDE, and an accented sixth letter falls away while an accented fifth one makes the
    // prefix invalid. Leading digits are enough for the number, so 12ab gives 12, and it must be
    // above 0.
    const struct {
        const char* prefix;
        const char* number;
        const char* sample;
    } cases[] = {
        {"AB", "100", "Next Item #: AB100"},
        {"ABCDEFG", "7", "Next Item #: ABCDE7"},
        {"ABCD\xC3\xA9", "7", "Next Item #: <invalid>"},  // five characters, one no ASCII letter
        {"ABCDE\xC3\xA9", "7", "Next Item #: ABCDE7"},
        {"A1", "7", "Next Item #: <invalid>"},
        {"", "7", "Next Item #: <invalid>"},
        {"AB", "0", "Next Item #: <invalid>"},
        {"AB", "-3", "Next Item #: <invalid>"},
        {"AB", "x", "Next Item #: <invalid>"},
        {"AB", "12ab", "Next Item #: AB12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " " + c.number);
        regen__take_prefix(s, c.prefix);
        regen__take_number(s, c.number);
        item_num_next_free(s, v);
        bool valid = false;
        EXPECT_EQ(c.sample, regen__sample(s, &valid));
        EXPECT_EQ(std::string(c.sample).find("<invalid>") == std::string::npos, valid);
    }
}

TEST_F(LibraryDupes, RenumbersInTagOrderPastNumbersSharedEntriesUse)
{
    // Tag order is Floor, Roof, Walls, which is ids 3, 1, 2. The shared entry holds AB100, so they
    // get AB101, AB102 and AB103, and the generator ends at 104.
    add({{1, "X9", "Zinc", "Roof"}, {2, "X9", "Brick", "Walls"}, {3, "", "Slab", "Floor"},
         {4, "AB100", "Shared", "", 7}});
    regen__take_prefix(s, "AB");
    regen__take_number(s, "100");
    item_num_next_free(s, v);
    bool valid = false;
    EXPECT_EQ("Next Item #: AB101", regen__sample(s, &valid));
    ASSERT_EQ(1, library__renumber(s, v, nullptr));
    EXPECT_EQ("1=AB102;2=AB103;3=AB101;", numbers());
    EXPECT_EQ(104, s->item_num_gen.next_number);
    EXPECT_EQ("", rows());
}

TEST_F(LibraryDupes, AFailedUpdateMidRenumberGivesEveryEntryItsOldNumber)
{
    // The tags follow the ids, so entry 3 is the one to be given Q3, after 1 and 2 have had their
    // turn.
    add({{1, "K1", "a", "A"}, {2, "K1", "b", "B"}, {3, "K2", "c", "C"}, {4, "", "d", "D"}});
    const std::string before = numbers();
    // The third number given cannot be stored.
    ASSERT_EQ(1, item_db__exec(&s->item_db,
                               "CREATE TRIGGER refuse_third BEFORE UPDATE ON entries "
                               "WHEN NEW.item_num = 'Q3' BEGIN SELECT RAISE(ABORT, 'no'); END;"));
    regen__take_prefix(s, "Q");
    regen__take_number(s, "1");
    item_num_next_free(s, v);
    // Copied after item_num_next_free, as this is the state the failed run has to come back to.
    const item_number_generator kept = s->item_num_gen;
    bridge_recorder_reset();
    EXPECT_EQ(0, library__renumber(s, v, nullptr));
    EXPECT_EQ(before, numbers());
    EXPECT_EQ(kept.next_number, s->item_num_gen.next_number);
    EXPECT_STREQ(kept.result, s->item_num_gen.result);
    EXPECT_EQ(1u, bridge_recorder_message_boxes().size());
    EXPECT_EQ(1, item_db__exec(&s->item_db, "DROP TRIGGER refuse_third"));
    // The fields are not taken again: starting at Q1 shows that the generator was put back.
    EXPECT_EQ(1, library__renumber(s, v, nullptr));
    EXPECT_EQ("1=Q1;2=Q2;3=Q3;4=Q4;", numbers());

    // A hidden own entry cannot be read back to be numbered: nothing changes.
    ASSERT_EQ(1, item_db__exec(&s->item_db, "UPDATE entries SET show = 0 WHERE entry_id = 2"));
    // The generator now stands past Q4, so a run left half done would show a later number at entry
    // 1.
    EXPECT_EQ(0, library__renumber(s, v, nullptr));
    EXPECT_EQ("1=Q1;2=Q2;3=Q3;4=Q4;", numbers());

    ASSERT_EQ(1, library_db__clear(&s->item_db, 1));
    // An empty own library gives -1, apart from the 0 of a failure.
    EXPECT_EQ(-1, library__renumber(s, v, nullptr));
}
