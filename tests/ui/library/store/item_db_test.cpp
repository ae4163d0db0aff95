// The item database on a real in-memory SQLite: schema, result lines,
// single values, quoting and closing.
#include "ui/library/store/item_db.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace {

struct ItemDb : ::testing::Test {
    sqlite3* db = nullptr;
    void SetUp() override { ASSERT_EQ(1, item_db__open(&db)); }
    void TearDown() override { item_db__close(&db); }
};

TEST_F(ItemDb, SchemaIsStrictAndKeyed)
{
    // STRICT: text in an integer column is refused.
    EXPECT_EQ(0, item_db__exec(&db, "INSERT INTO shared_names VALUES ( 'x', 'name' )"));
    EXPECT_EQ(1, item_db__exec(&db, "INSERT INTO shared_names VALUES ( 5, 'name' )"));
    EXPECT_EQ(0, item_db__exec(&db, "INSERT INTO shared_names VALUES ( 5, 'again' )"));
    // aliases alone has a row id.
    EXPECT_EQ(1, item_db__exec(&db, "INSERT INTO aliases VALUES ( 0, 0, 1, '', '', '' )"));
    double rowid = 0;
    EXPECT_EQ(1, item_db__query_value(&db, "SELECT rowid FROM aliases", &rowid));
    EXPECT_EQ(1, rowid);
    EXPECT_EQ(-1, item_db__query(&db, "SELECT rowid FROM prod_rates", nullptr));
    item_db_rows rows;
    EXPECT_EQ(-1, item_db__query(&db, "SELECT rowid FROM prod_rates", &rows));
    EXPECT_EQ(0, rows.count);
    EXPECT_EQ(nullptr, rows.rows);
}

TEST_F(ItemDb, QueryJoinsColumnsWithTabsAndCutsLongLines)
{
    item_db_rows rows;
    EXPECT_EQ(0, item_db__query(&db, "SELECT * FROM entries", &rows));
    EXPECT_EQ(nullptr, rows.rows);
    EXPECT_STREQ("", rows.header);

    ASSERT_EQ(2, item_db__query(&db, "SELECT 1 AS a, NULL AS b, 'x' AS c UNION ALL SELECT 2, 'y', NULL", &rows));
    EXPECT_STREQ("a\tb\tc", rows.header);
    EXPECT_STREQ("1\t\tx", rows.rows[0]);
    EXPECT_STREQ("2\ty\t", rows.rows[1]);
    item_db__free_rows(&rows);

    std::string sql = "SELECT '" + std::string(6000, 'z') + "', 'lost'";
    ASSERT_EQ(1, item_db__query(&db, sql.c_str(), &rows));
    EXPECT_EQ(4999u, strlen(rows.rows[0]));
    item_db__free_rows(&rows);

    // A field cut before a character that does not fit whole ends the line:
    // the next column must not slip into the room that is left.
    sql = "SELECT '" + std::string(4997, 'z') + "\xe2\x82\xac', 'lost'";
    ASSERT_EQ(1, item_db__query(&db, sql.c_str(), &rows));
    EXPECT_EQ(std::string(4997, 'z'), rows.rows[0]);
    item_db__free_rows(&rows);

    // Many rows grow the array.
    item_db__exec(&db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
                       "INSERT INTO annot_history SELECT i, 'add', 'Line' FROM n");
    ASSERT_EQ(250, item_db__query(&db, "SELECT time FROM annot_history ORDER BY time", &rows));
    EXPECT_STREQ("250", rows.rows[249]);
    item_db__free_rows(&rows);
}

// The packed result lines read exactly as the sqlite3 shell prints the
// same SELECT over a copy of the same database, but for a line over the
// width, which is cut on a character boundary.
TEST_F(ItemDb, RowsEqualWhatTheShellPrints)
{
    std::string wide;
    for (int i = 0; i < 2000; ++i)
        wide += "\xc3\xa9x"; // 3 bytes a turn: the cut must not split the é
    ASSERT_EQ(1, item_db__exec(&db, "INSERT INTO prod_rates VALUES ( 'A', 0.00001 )"));
    ASSERT_EQ(1, item_db__exec(&db, "INSERT INTO prod_rates VALUES ( 'B\xc3\xbc', NULL )"));
    ASSERT_EQ(1, item_db__exec(&db, "INSERT INTO prod_rates VALUES ( 'C', 1e15 )"));
    ASSERT_EQ(1, item_db__exec(&db, "INSERT INTO prod_rates VALUES ( 'D', -2.5 )"));
    ASSERT_EQ(1, item_db__exec(&db, ("INSERT INTO prod_rates VALUES ( '" + wide + "', 1 )").c_str()));
    ASSERT_EQ(1, item_db__exec(&db, "INSERT INTO shared_names VALUES ( 7, NULL )"));
    std::string copy = kd_test_make_dir("shell") + "/items.sqlite";
    ASSERT_EQ(1, item_db__exec(&db, ("VACUUM INTO '" + copy + "'").c_str()));
    const char* queries[] = {
        "SELECT item_num, labor_unit, item_num FROM prod_rates ORDER BY item_num",
        "SELECT labor_unit, item_num FROM prod_rates ORDER BY item_num",
        "SELECT source_id, name, 'tail' FROM shared_names",
    };
    for (const char* sql : queries) {
        SCOPED_TRACE(sql);
        int code = -1;
        std::string printed =
            kd_test_run("sqlite3 -separator '\t' '" + copy + "' \"" + sql + "\"", &code);
        ASSERT_EQ(0, code);
        item_db_rows rows;
        int count = item_db__query(&db, sql, &rows);
        std::vector<std::string> shell;
        size_t start = 0;
        while (start < printed.size()) {
            size_t end = printed.find('\n', start);
            shell.push_back(printed.substr(start, end - start));
            start = end + 1;
        }
        ASSERT_EQ((int)shell.size(), count);
        for (int i = 0; i < count; ++i) {
            std::string ours = rows.rows[i];
            if (shell[i].size() < ITEM_DB_LINE_SIZE) {
                EXPECT_EQ(shell[i], ours);
            } else {
                EXPECT_EQ(0u, shell[i].compare(0, ours.size(), ours)) << "not a prefix";
                EXPECT_GE(ours.size(), (size_t)ITEM_DB_LINE_SIZE - 3);
                EXPECT_LE(ours.size(), (size_t)ITEM_DB_LINE_SIZE - 1);
                EXPECT_NE(0xc3, (unsigned char)ours.back()) << "cut inside a character";
            }
        }
        item_db__free_rows(&rows);
    }
}

TEST_F(ItemDb, QueryValue)
{
    double value = 7;
    EXPECT_EQ(1, item_db__query_value(&db, "SELECT count ( item_num ) FROM prod_rates", &value));
    EXPECT_EQ(0, value);
    EXPECT_EQ(1, item_db__query_value(&db, "SELECT 2.5 UNION ALL SELECT 4.25", &value));
    EXPECT_EQ(4.25, value);
    EXPECT_EQ(1, item_db__query_value(&db, "SELECT NULL", &value));
    EXPECT_EQ(0, value);
    EXPECT_EQ(1, item_db__query_value(&db, "SELECT 0.00001", &value)); // written as 1.0e-05
    EXPECT_EQ(0.00001, value);
    EXPECT_EQ(1, item_db__query_value(&db, "SELECT 2.5e15", &value));
    EXPECT_EQ(2.5e15, value);
    // A first column that is not a number stops the row callback, and
    // SQLite aborts the query with its own message.
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, item_db__query_value(&db, "SELECT 'abc'", &value));
    EXPECT_EQ("SQL error: query aborted\nSELECT 'abc'\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(0, item_db__query_value(&db, "SELECT * FROM nowhere", &value));
    EXPECT_EQ(1, item_db__row_callback(nullptr, 0, nullptr, nullptr));
}

// A prepared statement run again and again: its rows are the lines a
// whole query gives, values are bound rather than pasted (a quote stays
// text, the empty text is NULL as a literal writes it), and a refused run
// leaves it ready for the next values.
TEST_F(ItemDb, PreparedStatementsBindValuesAndReadLinesAsQueriesDo)
{
    item_db_statement insert;
    ASSERT_EQ(1, item_db__prepare(&db, "INSERT INTO shared_names VALUES ( ?1, ?2 )", &insert));
    const struct {
        long long id;
        const char* name;
        int result;
    } runs[] = {
        {1, "it's'); DROP TABLE entries; --", 1},
        {2, "", 1},
        {3, nullptr, 1},
        {1, "taken", 0}, // the key is used: refused, reported
        {4, "\xc3\xa9t\xc3\xa9\twide", 1},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.id);
        ASSERT_EQ(1, item_db__bind_int(&insert, 1, run.id));
        ASSERT_EQ(1, item_db__bind_text(&insert, 2, run.name));
        testing::internal::CaptureStdout();
        EXPECT_EQ(run.result, item_db__run(&insert));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(run.result == 0, printed.find("SQL error: UNIQUE") == 0) << printed;
    }
    item_db__finalize(&insert);
    EXPECT_EQ(nullptr, insert.statement);
    item_db__finalize(&insert); // twice is harmless

    const char* sql = "SELECT source_id, name, typeof ( name ), 2.5, 1e-05 FROM shared_names "
                      "WHERE source_id >= ?1 ORDER BY source_id";
    item_db_rows whole;
    ASSERT_EQ(4, item_db__query(&db, "SELECT source_id, name, typeof ( name ), 2.5, 1e-05 FROM "
                                     "shared_names WHERE source_id >= 1 ORDER BY source_id",
                                &whole));
    EXPECT_STREQ("1\tit's'); DROP TABLE entries; --\ttext\t2.5\t1.0e-05", whole.rows[0]);
    EXPECT_STREQ("2\t\tnull\t2.5\t1.0e-05", whole.rows[1]);
    item_db_statement select;
    ASSERT_EQ(1, item_db__prepare(&db, sql, &select));
    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(1, item_db__bind_int(&select, 1, 1));
        char line[ITEM_DB_LINE_SIZE];
        for (int i = 0; i < whole.count; i++) {
            ASSERT_EQ(1, item_db__next_line(&select, line));
            EXPECT_STREQ(whole.rows[i], line);
        }
        EXPECT_EQ(0, item_db__next_line(&select, line));
    }
    item_db__free_rows(&whole);
    // A long value is cut as a query's line is.
    item_db_statement wide;
    ASSERT_EQ(1, item_db__prepare(&db, "SELECT ?1, 'lost'", &wide));
    const std::string long_text = std::string(4997, 'z') + "\xe2\x82\xac";
    ASSERT_EQ(1, item_db__bind_text(&wide, 1, long_text.c_str()));
    char line[ITEM_DB_LINE_SIZE];
    ASSERT_EQ(1, item_db__next_line(&wide, line));
    EXPECT_EQ(std::string(4997, 'z'), line);
    item_db__reset(&wide);
    item_db__finalize(&wide);
    item_db__finalize(&select);

    // A statement that does not prepare is reported and holds nothing.
    item_db_statement broken;
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, item_db__prepare(&db, "SELECT * FROM nowhere", &broken));
    EXPECT_EQ(0u, testing::internal::GetCapturedStdout().find("SQL error: no such table"));
    EXPECT_EQ(nullptr, broken.statement);
    EXPECT_EQ(0, item_db__run(&broken));
    EXPECT_EQ(-1, item_db__next_line(&broken, line));
}

TEST(ItemDbQuote, Literals)
{
    const std::string a47(47, 'a');
    struct {
        const char* text;
        int size;
        int result;
        const char* expected;
    } cases[] = {
        {"", 5, 1, "NULL"},
        {"", 4, 0, "untouched"},
        {"it's", 8, 1, "'it''s'"},
        {"it's", 7, 0, "untouched"},
        {a47.c_str(), 50, 1, nullptr},
        {"plain", 8, 1, "'plain'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[64] = "untouched";
        EXPECT_EQ(c.result, item_db__quote(c.text, buffer, c.size));
        if (c.expected) {
            EXPECT_STREQ(c.expected, buffer);
        }
    }
    char buffer[64];
    EXPECT_EQ(0, item_db__quote(std::string(48, 'a').c_str(), buffer, 50));
}

TEST(ItemDbLifecycle, CloseTwiceAndNullHandles)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(0, item_db__open(nullptr));
    EXPECT_EQ(0, item_db__exec(&db, "SELECT 1"));
    ASSERT_EQ(1, item_db__open(&db));
    EXPECT_EQ(1, item_db__close(&db));
    EXPECT_EQ(nullptr, db);
    EXPECT_EQ(0, item_db__close(&db));
}

} // namespace
