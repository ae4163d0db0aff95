// The account's JSON files: production rates, hides and phrase
// replacements, each as a table of files and what they leave behind.
#include "ui/library/store/item_db.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_json.h"

#include "core/util_file.h"
#include "tests/support/test_env.h"
#include "tests/ui/library/store/library_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Runs the account file loaders against small JSON texts and checks both what a load returns and
// what it leaves stored. Each test opens its own database and has one file path, which its cases
// overwrite in turn. A case writes its text, calls the loader and compares the result and the
// number of rows or phrases. Since the database lasts for the whole test, the cases that load
// tables empty the table first. The phrase cases need no database rows, as their loader fills an
// array given by the caller.
struct LibraryJson : ::testing::Test {
    sqlite3* db = nullptr;
    std::string path;
    void SetUp() override
    {
        ASSERT_EQ(1, item_db__open(&db));
        path = kd_test_make_dir("json") + "/file.txt";
    }
    void TearDown() override { item_db__close(&db); }
    // Passes the size along with the text, so an empty string writes zero bytes. ASSERT_EQ returns
    // from this helper alone: after a failed write the calling test goes on with whatever the file
    // holds.
    void write(const std::string& text)
    {
        ASSERT_EQ((int)text.size(), util_write_file(path.c_str(), (int)text.size(), text.data()));
    }
    // The count starts at -1, so a query that stores no value cannot pass for an empty table. The
    // table name is joined into the SQL text as it stands and has to be a plain table name.
    int rows(const char* table)
    {
        double n = -1;
        item_db__query_value(&db, (std::string("SELECT count ( * ) FROM ") + table).c_str(), &n);
        return (int)n;
    }
};

// Holds its own JSON quotes, so a case adds just a colon and the number after it.
const std::string marker = "\"Code Count ********************\"";

// The count in the file is held against the rates kept, not the members read: a skipped rate is
// left out of it and a repeated item number counts once. A wrong or absent count makes the result
// 0 but does not undo the rows, as with three rates and a count of 4, which give 0 and 3 rows.
TEST_F(LibraryJson, ProductionRates)
{
    std::string long_num(48, 'N');
    struct rate_case {
        const char* name;
        std::string json;
        int result;
        int rows;
    } cases[] = {
        {"three rates and their count", "{\"A\": 1.5, \"B\": \"2\", \"C\": 0.25, " + marker + ": 3}", 1, 3},
        {"a count of four keeps the three", "{\"A\": 1.5, \"B\": 2, \"C\": 3, " + marker + ": 4}", 0, 3},
        {"an item number of 48 bytes is skipped", "{\"" + long_num + "\": 1, " + marker + ": 0}", 1, 0},
        {"a value that is no number never reaches SQL",
         "{\"A\": \"1 ); DELETE FROM entries; --\", \"B\": \"x\", " + marker + ": 0}", 1, 0},
        {"the first rate of an item number stands", "{\"A\": 1, \"A\": 2, " + marker + ": 1}", 1, 1},
        {"rates of zero or less and in exponent form are kept",
         "{\"A\": 0, \"B\": -1, \"C\": 1e-05, \"D\": \"2.5E+1\", " + marker + ": 4}", 1, 4},
        {"an exponent without digits is no number", "{\"A\": \"1e\", \"B\": \"e5\", " + marker + ": 0}", 1, 0},
        {"no count member", "{\"A\": 1}", 0, 1},
        {"a name over 100 bytes is empty", "{\"" + std::string(101, 'x') + "\": 1, " + marker + ": 0}", 1, 0},
        {"not an object", "[1, 2]", 0, 0},
        {"not JSON", "{\"A\": ", 0, 0},
        {"empty file", "", 0, 0},
    };
    for (const rate_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the rates of the case before would still be there and add to the row count.
        item_db__exec(&db, "DELETE FROM prod_rates");
        write(c.json);
        EXPECT_EQ(c.result, library_db__load_labor_json(&db, path.c_str()));
        EXPECT_EQ(c.rows, rows("prod_rates"));
    }
    // One row is left whether 1.5 or 2 wins, so the row count in the table above cannot tell which
    // rate stands. Reading the value back does.
    write("{\"A\": 1.5, \"A\": 2, " + marker + ": 1}");
    item_db__exec(&db, "DELETE FROM prod_rates");
    library_db__load_labor_json(&db, path.c_str());
    EXPECT_DOUBLE_EQ(1.5, library_db__get_prod_rate(&db, "A"));
}

// The company's rate of a global entry's item number is the labour the list
// shows, also when it is 0 (and the first rate of a number stands); a rate
// in exponent form keeps its value.
TEST_F(LibraryJson, ACompanyRateOfZeroIsTheLabourOfGlobalEntries)
{
    // The entry's own labour of 4 and the later duplicate rate of 3 both differ from the expected
    // 0, so either of them showing up in the list fails the test.
    measure_item entry = library_test_item(7, 1, "Walls", "W-1", "Paint walls");
    entry.global = 1;
    entry.labor_unit = 4;
    ASSERT_EQ(1, library_db__insert_entry(&db, &entry));
    // Three members but a count of 2, because the second W-1 is dropped as a duplicate.
    write("{\"W-1\": 0, \"W-1\": 3, \"W-2\": 1e-05, " + marker + ": 2}");
    EXPECT_EQ(1, library_db__load_labor_json(&db, path.c_str()));
    EXPECT_DOUBLE_EQ(0.00001, library_db__get_prod_rate(&db, "W-2"));
    item_db_rows rows;
    // Has to stop the test on failure, since the row read below exists only if the select filled
    // the result.
    ASSERT_EQ(1, library_db__select_list(&db, "feet", nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, &rows));
    measure_item listed;
    EXPECT_EQ(1, library_db__parse_entry_row(1, rows.rows[0], &listed));
    item_db__free_rows(&rows);
    EXPECT_EQ(0, listed.labor_unit);
}

// Here the count is held against the hides in the file, kept or not, unlike the rates, where
// skipped ones are left out. Three hides of which one has an empty description give result 1 with
// 2 rows. A count that is off gives 0 and still leaves the rows that were read.
TEST_F(LibraryJson, Hides)
{
    // Twenty digits, so the two numbers made by adding 1 or 2 differ only at byte 21. Cut to 16
    // bytes they are equal and end as one row, while the file's count of 2 still holds.
    std::string long_num(20, '7');
    struct hide_case {
        const char* name;
        std::string json;
        int result;
        int rows;
    } cases[] = {
        {"two hides", "{\"count\": 2, \"a\": {\"lib_id\": 5, \"item_num\": \"X1\", \"item_desc\": \"Wall\"}, "
                      "\"b\": {\"lib_id\": 5, \"item_num\": \"X2\", \"item_desc\": \"Door\"}}", 1, 2},
        // A hide the reader skips is still one of the file's count.
        {"without lib_id", "{\"count\": 1, \"a\": {\"item_num\": \"X1\", \"item_desc\": \"Wall\"}}", 1, 0},
        {"empty item number", "{\"count\": 1, \"a\": {\"lib_id\": 5, \"item_num\": \"\", \"item_desc\": \"W\"}}", 1, 0},
        {"empty description", "{\"count\": 1, \"a\": {\"lib_id\": 5, \"item_num\": \"X\", \"item_desc\": \"\"}}", 1, 0},
        {"a skipped hide among others", "{\"count\": 3, \"a\": {\"lib_id\": 5, \"item_num\": \"X1\", \"item_desc\": \"Wall\"}, "
                                        "\"b\": {\"lib_id\": 5, \"item_num\": \"X2\", \"item_desc\": \"\"}, "
                                        "\"c\": {\"lib_id\": 5, \"item_num\": \"X3\", \"item_desc\": \"Door\"}}", 1, 2},
        {"two hides that are one after the cut", "{\"count\": 2, \"a\": {\"lib_id\": 5, \"item_num\": \"" + long_num + "1\", "
                                                 "\"item_desc\": \"W\"}, \"b\": {\"lib_id\": 5, \"item_num\": \"" + long_num +
                                                 "2\", \"item_desc\": \"W\"}}", 1, 1},
        {"names by their first letters", "{\"counted\": 1, \"a\": {\"lib_idx\": 5, \"item_number\": \"X\", "
                                         "\"item_description\": \"W\"}}", 1, 1},
        {"count off by one keeps the row", "{\"count\": 2, \"a\": {\"lib_id\": 5, \"item_num\": \"X\", "
                                           "\"item_desc\": \"W\"}}", 0, 1},
    };
    for (const hide_case& c : cases) {
        SCOPED_TRACE(c.name);
        item_db__exec(&db, "DELETE FROM entry_hides");
        write(c.json);
        EXPECT_EQ(c.result, library_db__load_hides_json(&db, path.c_str()));
        EXPECT_EQ(c.rows, rows("entry_hides"));
    }
    // A long item number is kept cut to 16 bytes.
    item_db__exec(&db, "DELETE FROM entry_hides");
    write("{\"count\": 1, \"a\": {\"lib_id\": 5, \"item_num\": \"" + long_num + "\", \"item_desc\": \"W\"}}");
    EXPECT_EQ(1, library_db__load_hides_json(&db, path.c_str()));
    item_db_rows listed;
    ASSERT_EQ(1, library_db__list_hides(&db, &listed));
    // A listed hide is one line of library id, item number and description with tabs between. The
    // text is copied into a string for the comparison before the rows are freed.
    EXPECT_EQ("5\t" + std::string(16, '7') + "\tW", std::string(listed.rows[0]));
    item_db__free_rows(&listed);
}

// Phrases are taken whole or not at all: a wrong count or an incomplete phrase gives result 0 and
// a count of 0, where the rate and hide loaders keep their rows. Phrases are read from index 0
// upward, so index 1 without 0 yields none and agrees with a count of 0.
TEST_F(LibraryJson, PhraseReplacements)
{
    const std::string zero = "\"0\": {\"search\": \"Old\", \"replace\": \"New\"}";
    const std::string one = "\"1\": {\"search\": \"Wall\", \"replace\": \"Partition\"}";
    struct subst_case {
        const char* name;
        std::string json;
        int result;
        int count;
    } cases[] = {
        {"two complete", "{\"count\": 2, " + zero + ", " + one + "}", 1, 2},
        {"count of three", "{\"count\": 3, " + zero + ", " + one + "}", 0, 0},
        {"index 1 without 0", "{\"count\": 0, " + one + "}", 1, 0},
        {"count as text", "{\"count\": \"1\", " + zero + "}", 1, 1},
        {"index 25 ignored", "{\"count\": 1, " + zero + ", \"25\": {\"search\": \"a\", \"replace\": \"b\"}}", 1, 1},
        {"incomplete first", "{\"count\": 1, \"0\": {\"search\": \"Old\"}}", 0, 0},
        {"missing file", "", 0, 0},
    };
    for (const subst_case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.json);
        lib_subst substs[LIB_SUBST_MAX];
        // Starts at a value no case expects, so a parser that returns without setting the count is
        // caught, also in the cases that fail.
        int count = -1;
        EXPECT_EQ(c.result, parse_lib_subst(path.c_str(), substs, &count));
        EXPECT_EQ(c.count, count);
    }
    write("{\"count\": 1, \"0\": {\"search\": \"" + std::string(120, 's') + "\", \"replace\": \"r\"}}");
    lib_subst substs[LIB_SUBST_MAX];
    int count = 0;
    // The array is not initialised, so the test must stop here if the load fails, before strlen
    // reads the first phrase.
    ASSERT_EQ(1, load_lib_subst(path.c_str(), substs, &count));
    // Of the 120 letters 103 are kept, and the load still succeeds: a search text that is too long
    // is cut, not refused.
    EXPECT_EQ(103u, strlen(substs[0].search));
    EXPECT_EQ(0, load_lib_subst(path.c_str(), nullptr, &count));
}

} // namespace
