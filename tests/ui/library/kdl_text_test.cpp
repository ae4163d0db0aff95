// The library exchange text: reading lines as a table of cases, whole
// texts with their line ends and summary, the round trip through the
// writer compared in the sqlite3 shell, and an import whose upload fails.
#include "tests/ui/library/library_session_fixture.h"

#include "ui/library/kdl_text.h"
#include "tests/ui/library/library_window_double.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/store/library_load.h"

#include <gmock/gmock.h>

#include <functional>

using testing::HasSubstr;

namespace {

// The 22 columns of a valid entry line; tests change some of them.
std::vector<std::string> valid_columns()
{
    // An index is the column less one: the item number is column 6 at index 5, the description
    // column 7 at index 6. Tests that write columns[n] use the index, while the line_case table
    // and the error messages count from 1.
    return {"feet", "Length", "Walls", "Interior", "", "W-1", "Wall framing", "", "", "LF",
            "1",    "1",      "1",     "1",        "0", "0", "2", "0", "", "", "", ""};
}

std::string join(const std::vector<std::string>& columns)
{
    std::string line;
    // Tabs go between columns, with none at the end: 22 columns give 21 tabs.
    for (size_t i = 0; i < columns.size(); ++i)
        line += (i ? "\t" : "") + columns[i];
    return line;
}

class KdlText : public LibrarySession {
protected:
    void SetUp() override
    {
        LibrarySession::SetUp();
        put_file("lib_uses/" + std::to_string(s->user_id), "<lib_use_count>0</lib_use_count>");
        // The server must hold the use count and the empty own library before library_load_all
        // runs; the tests then start with no own entry.
        put_library(s->user_id, library_text({}));
        ASSERT_EQ(1, library_load_all(s, v, nullptr, parent));
        kdserver_clear_requests(server);
        // Loading may leave requests and window calls behind; both records are emptied so that a
        // test counts only its own, such as the single fill after a refused line.
        library_window_calls() = library_window_record();
    }
    // The one own entry, read back.
    measure_item own_entry()
    {
        measure_item item;
        // Zeroed first, so a failed lookup gives the checks empty fields to fail on, not stray
        // memory.
        memset(&item, 0, sizeof item);
        item_db_rows rows;
        EXPECT_EQ(1, library_db__select_own(&s->item_db, &rows, 1));
        if (rows.count == 1)
            library_db__parse_entry_row(0, rows.rows[0], &item);
        item_db__free_rows(&rows);
        return item;
    }
    // Gives -1 unless exactly one entry has the number, so a failed lookup cannot be taken for the
    // id of some other entry.
    int own_entry_id(const char* item_num)
    {
        item_db_rows rows;
        int id = -1;
        if (library_db__select_by_item_num(&s->item_db, item_num, &rows) == 1) {
            measure_item item;
            library_db__parse_entry_row(0, rows.rows[0], &item);
            id = item.entry_id;
        }
        item_db__free_rows(&rows);
        return id;
    }
    std::string last_message()
    {
        auto& boxes = bridge_recorder_message_boxes();
        // Without a box the result is an empty text, which lets the accepted lines of the table be
        // compared with their empty message.
        return boxes.empty() ? "" : boxes.back().message;
    }
    // Snapshot of the own entries as the sqlite3 shell prints them.
    std::string shell_entries()
    {
        std::string copy = folder + "/snapshot.sqlite";
        // VACUUM INTO refuses a file that already has content, and the round trip takes two
        // snapshots under this one name, so the earlier copy is removed.
        kd_test_run("rm -f '" + copy + "'");
        EXPECT_EQ(1, item_db__exec(&s->item_db, ("VACUUM INTO '" + copy + "'").c_str()));
        // Fixed columns and a fixed order make two snapshots comparable as text. The entries come
        // first, then one line for each alias with its three tags, all in the same string.
        return kd_test_run("sqlite3 -separator '|' '" + copy +
                           "' \"SELECT raw_s_units, raw_description, mult_1, mult_1_var, mult_2, "
                           "div_1, div_2, div_2_var, addend, labor_unit, prec, round_up, tag_1, "
                           "tag_2, tag_3, item_num, item_desc, var_desc, f_units, line_width, "
                           "line_width_var, r, g, b, has_color FROM entries WHERE source_id = 0 "
                           "ORDER BY item_num, tag_1; SELECT tag_1, tag_2, tag_3 FROM aliases "
                           "ORDER BY tag_1\"");
    }
};

TEST_F(KdlText, EntryLines)
{
    using check = std::function<void(const measure_item&)>;
    struct line_case {
        const char* name;
        int column;        // 1-based column to change; 0 none
        std::string value;
        const char* message; // empty: accepted
        check expect;
    } cases[] = {
        {"plain line", 0, "", "", [](const measure_item& e) {
             EXPECT_STREQ("Wall framing", e.description);
             EXPECT_STREQ("Length", e.raw_what);
         }},
        {"raw kind in any case", 2, "area count", "", [](const measure_item& e) { EXPECT_STREQ("Area Count", e.raw_what); }},
        {"raw kind unknown", 2, "Volume", "Field data invalid. Line 1, field 2", nullptr},
        {"raw units of 60 bytes keep 51", 1, std::string(60, 'u'), "", [](const measure_item& e) { EXPECT_EQ(51u, strlen(e.raw_units)); }},
        {"raw units of 84 bytes", 1, std::string(84, 'u'), "Field too wide. Line 1, field 1", nullptr},
        {"empty raw units", 1, "  ", "Field data invalid. Line 1, field 1", nullptr},
        {"tag keeps leading blanks", 3, "  Walls  ", "", [](const measure_item& e) { EXPECT_STREQ("  Walls", e.tag_1); }},
        {"tag of 51 bytes", 3, std::string(51, 't'), "Field too wide. Line 1, field 3", nullptr},
        {"column over 2000 bytes", 9, std::string(2001, 'v'), "Field too wide. Line 1, field 9", nullptr},
        {"no item number nor description", 7, "", "Field data invalid. Line 1, field 7", nullptr},
        {"empty units", 10, "", "Field data invalid. Line 1, field 10", nullptr},
        {"multiplier variable", 11, "?Wall_Height?", "", [](const measure_item& e) {
             EXPECT_EQ(0, e.mult_1);
             EXPECT_STREQ("?Wall_Height?", e.mult_var_1);
         }},
        {"multiplier of 30 letters", 11, std::string(30, 'q'), "", [](const measure_item& e) {
             EXPECT_EQ(0, e.mult_1);
             EXPECT_STREQ("", e.mult_var_1);
         }},
        {"multiplier 12 and letters", 11, "12abc", "", [](const measure_item& e) { EXPECT_EQ(12, e.mult_1); }},
        {"line width blank then ?", 16, " ?x?", "Field data invalid. Line 1, field 16", nullptr},
        {"line width variable", 16, "?Width?", "", [](const measure_item& e) { EXPECT_STREQ("?Width?", e.line_width_var); }},
        {"precision 0x2", 17, "0x2", "", [](const measure_item& e) { EXPECT_EQ(2, e.precision); }},
        {"precision empty", 17, "", "", [](const measure_item& e) { EXPECT_EQ(0, e.precision); }},
        {"precision -1", 17, "-1", "Field data invalid. Line 1, field 17", nullptr},
        {"precision 4", 17, "4", "Field data invalid. Line 1, field 17", nullptr},
        {"round-up 2", 18, "2", "Field data invalid. Line 1, field 18", nullptr},
        {"colour C=255,0,0", 20, "C=255,0,0", "", [](const measure_item& e) {
             EXPECT_EQ(1, e.has_color);
             EXPECT_EQ(255, e.r);
         }},
        {"colour 256", 20, "c=256,0,0", "Field data invalid. Line 1, field 20", nullptr},
        {"colour -1", 20, "c=-1,0,0", "Field data invalid. Line 1, field 20", nullptr},
        {"colour of two", 20, "c=1,2", "Field data invalid. Line 1, field 20", nullptr},
        {"colour rgb=", 20, "rgb=1,2,3", "Field data invalid. Line 1, field 20", nullptr},
        {"production rate 4", 22, "4", "", [](const measure_item& e) { EXPECT_DOUBLE_EQ(0.25, e.labor_unit); }},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.name);
        // own_entry() expects exactly one own row, so the entry of the case before has to go.
        library_db__clear(&s->item_db, 0);
        bridge_recorder_reset();
        std::vector<std::string> columns = valid_columns();
        if (c.column)
            columns[c.column - 1] = c.value;
        // The line is refused when description and item number are both missing, so column 6 is
        // emptied along with column 7; the message then names field 7.
        if (c.column == 7)
            columns[5] = "";
        int changed = -1;
        std::string unmatched;
        bool accepted = kdl_text__import_line(join(columns).c_str(), 1, &s->item_db, v, &changed,
                                              &unmatched, parent);
        EXPECT_EQ(c.message[0] == 0, accepted);
        EXPECT_EQ(c.message, last_message());
        if (accepted && c.expect) {
            EXPECT_EQ(1, changed);
            c.expect(own_entry());
        }
    }
    // Labour unit 0.5 beside the rate 4 keeps 0.5.
    library_db__clear(&s->item_db, 0);
    std::vector<std::string> columns = valid_columns();
    // A rate of 4 alone gives 1 / 4 = 0.25, as in the last row of the table; a labour unit in
    // column 21 has priority over it.
    columns[20] = "0.5";
    columns[21] = "4";
    int changed = 0;
    std::string unmatched;
    ASSERT_TRUE(kdl_text__import_line(join(columns).c_str(), 1, &s->item_db, v, &changed, &unmatched, parent));
    EXPECT_DOUBLE_EQ(0.5, own_entry().labor_unit);
}

TEST_F(KdlText, HeaderLine)
{
    std::string header;
    kdl_text__header(&header);
    EXPECT_EQ(0u, header.find("raw_units (20)\traw_description (25)\ttag1 (50)\ttag2 (50)\ttag3 (50)\titem_num (16)"));
    // The header is matched without regard to case. The cast below is needed because toupper is
    // undefined for a negative char other than EOF.
    std::string upper = header;
    for (char& c : upper)
        c = (char)toupper((unsigned char)c);
    int changed = 0;
    std::string unmatched;
    EXPECT_TRUE(kdl_text__import_line(upper.c_str(), 0, &s->item_db, v, &changed, &unmatched, parent));
    EXPECT_FALSE(kdl_text__import_line((header + "\t").c_str(), 0, &s->item_db, v, &changed, &unmatched, parent));
    EXPECT_EQ("Top line is not correct.", last_message());
}

TEST_F(KdlText, WholeTexts)
{
    std::string header;
    kdl_text__header(&header);
    std::string a = join(valid_columns());
    std::vector<std::string> other = valid_columns();
    other[5] = "W-2";
    std::string b = join(other);
    // processed counts the header but not empty lines, so a header and two entries give 3
    // processed and 2 added. A last line counts without a line end when one came before it, as in
    // the CR case; a text with no line end at all counts 0.
    struct text_case {
        const char* name;
        std::string text;
        int processed;
        int added;
        bool summary;
    } cases[] = {
        {"LF", header + "\n" + a + "\n" + b + "\n", 3, 2, true},
        {"CR LF with a final empty line", header + "\r\n" + a + "\r\n" + b + "\r\n\r\n", 3, 2, true},
        {"CR", header + "\r" + a + "\r" + b, 3, 2, true},
        {"empty text", "", 0, 0, true},
        {"only empty lines", "\n\n\r\n", 0, 0, true},
        {"one line without a line end", header, 0, 0, true},
        {"header and empty lines", header + "\n\n\n", 1, 0, true},
        {"layer column", "layer_num (int)\t" + header + "\n3\t" + a + "\n4\t" + b + "\n", 3, 2, true},
        {"layer column and a short line", "layer_num (int)\t" + header + "\n3\t" + a + "\nx\n", 2, 1, false},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The summary's new total equals the number added only when the library starts empty.
        library_db__clear(&s->item_db, 0);
        bridge_recorder_reset();
        kdl_import_result r = kdl_text__import(s, v, c.text, nullptr, nullptr, parent);
        EXPECT_EQ(c.processed, r.processed);
        EXPECT_EQ(c.added, r.added);
        EXPECT_EQ(c.added > 0, r.reloaded);
        if (c.summary) {
            char summary[160];
            snprintf(summary, sizeof summary,
                     "Import: processed %d lines, %d library entries added or updated.\nNew total: %d",
                     c.processed, c.added, c.added);
            EXPECT_EQ(summary, last_message());
        } else {
            EXPECT_EQ("Field data invalid. Line 2, field 1", last_message());
        }
    }
}

TEST_F(KdlText, RefusedLineKeepsTheLinesBeforeIt)
{
    std::string header;
    kdl_text__header(&header);
    std::vector<std::string> second = valid_columns();
    second[5] = "W-2";
    // Twenty tabs make 21 empty columns, one short of 22, which the message reports as field 21.
    // The valid line after it must not be imported: it would raise the added count to 3.
    std::string text = header + "\n" + join(valid_columns()) + "\n" + join(second) + "\n" +
                       std::string(20, '\t') + "\n" + join(valid_columns()) + "\n";
    kdl_import_result r = kdl_text__import(s, v, text, nullptr, nullptr, parent);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(2, r.added);
    EXPECT_TRUE(r.reloaded);
    EXPECT_EQ(1, library_window_calls().fills);
    EXPECT_EQ("Data contains incorrect number of fields. Line 3, field 21", last_message());
    int own = 0;
    library_db__count_entries(&s->item_db, &own, nullptr);
    EXPECT_EQ(2, own);
}

TEST_F(KdlText, UnknownSymbolsAreListed)
{
    std::string header;
    kdl_text__header(&header);
    std::vector<std::string> a = valid_columns(), b = valid_columns();
    a[18] = "Star";
    b[5] = "W-2";
    b[18] = "Moon";
    kdl_text__import(s, v, header + "\n" + join(a) + "\n" + join(b) + "\n", nullptr, nullptr, parent);
    EXPECT_THAT(last_message(),
                HasSubstr("\n\nThe following symbols were not matched up (ERROR):\nStar, Moon"));
}

TEST_F(KdlText, RoundTripGivesTheSameEntries)
{
    std::string header;
    kdl_text__header(&header);
    // The three entries spread the harder fields between them: a width variable, colour and labour
    // unit in a, a multiplier variable in b, and in c the precision 3 and round-up 1, just under
    // the 4 and 2 that the line table refuses.
    std::vector<std::string> a = valid_columns(), b = valid_columns(), c = valid_columns();
    a[15] = "?Width?";
    a[19] = "c=10,20,30";
    a[20] = "0.25";
    a[7] = "Generic walls";
    b[5] = "W-2";
    b[1] = "Area";
    b[10] = "?H?";
    b[8] = "Height of the wall";
    c[5] = "W-3";
    c[2] = "Doors";
    c[16] = "3";
    c[17] = "1";
    kdl_import_result first = kdl_text__import(
        s, v, header + "\n" + join(a) + "\n" + join(b) + "\n" + join(c) + "\n", nullptr, nullptr, parent);
    ASSERT_EQ(3, first.added);
    // An alias of the entry with the width variable: written with the width 0.
    ASSERT_EQ(1, library__save_alias(&s->item_db, v->library, 0, own_entry_id("W-1"), "Also", "",
                                     "", 1, nullptr));
    std::string before = shell_entries();
    std::string text;
    kdl_text__write(&s->item_db, v, &text);
    EXPECT_THAT(text, HasSubstr("\tGeneric walls\t"));
    // The own entries must be gone before the import, or the old rows would still be there to
    // match.
    library__clear_own(s, v);
    kdl_import_result again = kdl_text__import(s, v, text, nullptr, nullptr, parent);
    // The header, three entries and the alias, written as a line of its own, make 5.
    EXPECT_EQ(5, again.processed);
    std::string after = shell_entries();
    // Every entry comes back as it was; the alias line comes back under
    // "Also" with the width 0 and no variable.
    size_t start = 0, end;
    // The search is one way: each old line must appear somewhere in the new snapshot, whatever its
    // place.
    while ((end = before.find('\n', start)) != std::string::npos) {
        std::string line = before.substr(start, end - start);
        // This is the row of the alias table. The import turns the alias into an ordinary entry,
        // so that row is not expected again.
        if (line != "Also||")
            EXPECT_THAT(after, HasSubstr(line + "\n"));
        start = end + 1;
    }
    // Read along the snapshot's columns: tag Also, two empty tags, number, description, empty
    // var_desc, units LF, width 0.0, no width variable, then the colour 10, 20, 30 taken from W-1
    // and has_color 1.
    EXPECT_THAT(after, HasSubstr("|Also|||W-1|Wall framing||LF|0.0||10|20|30|1\n"));
}

TEST_F(KdlText, FailedUploadKeepsTheImportedEntries)
{
    std::string header;
    kdl_text__header(&header);
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::error_reply;
    fault.count = 0;
    // Set after SetUp has loaded the library, so the failure meets the upload that follows the
    // import.
    kdserver_set_fault(server, "user_gz_library", fault);
    kdl_import_result r = kdl_text__import(s, v, header + "\n" + join(valid_columns()) + "\n",
                                           nullptr, nullptr, parent);
    EXPECT_TRUE(r.upload_failed);
    // A reload would normally follow an added entry; here it is skipped, and the entry stays in
    // the database with the library marked as changed.
    EXPECT_FALSE(r.reloaded);
    int own = 0;
    library_db__count_entries(&s->item_db, &own, nullptr);
    EXPECT_EQ(1, own);
    EXPECT_EQ(1, library__is_changed(v));
    EXPECT_THAT(last_message(), HasSubstr("could not be saved to the server"));
}

} // namespace
