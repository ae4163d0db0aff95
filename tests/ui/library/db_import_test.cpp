// The database import: reading files as a table of cases, the record
// order and filters, and adding chosen records to the own library.
#include "tests/ui/library/library_session_fixture.h"
#include "tests/support/test_env.h"

#include "ui/library/db_import.h"
#include "tests/ui/library/library_window_double.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_load.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

// The numbers in brackets match the limits tried below: a tag of 50 bytes is read and one of 51 is
// not, and units of 21 bytes are too long for 20.
const std::string header =
    "tag1 (50)\ttag2 (50)\ttag3 (50)\titem_num (16)\tdescription (250)\tunits (20)\tlabor_unit "
    "(num)\tprod_rate (num)\n";

// The description is made from the number, so two records whose numbers differ only in case also
// differ in their descriptions. The ordering test relies on that.
std::string record(const std::string& tag1, const std::string& num, const std::string& labor = "0",
                   const std::string& rate = "0", const std::string& units = "Sq. Feet")
{
    // The fields follow the order of the header's columns. The two tabs after T2 leave the third
    // tag empty.
    return tag1 + "\tT2\t\t" + num + "\tDescription of " + num + "\t" + units + "\t" + labor +
           "\t" + rate + "\n";
}

class DbImport : public LibrarySession {
protected:
    // One path for the whole test, so each write replaces the file of the case before.
    std::string path() { return folder + "/prices.txt"; }
    void write(const std::string& text)
    {
        // Binary mode keeps the line ends as given, since some cases end lines with a line feed
        // alone and others with a carriage return before it.
        FILE* file = fopen(path().c_str(), "wb");
        // A failed assertion here leaves only this helper, and the calling test goes on.
        ASSERT_NE(nullptr, file);
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
    }
    // Every box ends with a bar, so comparing the whole string also checks how many boxes were
    // shown, and an empty string means none.
    std::string messages()
    {
        std::string all;
        for (const auto& box : bridge_recorder_message_boxes())
            all += box.message + "|";
        return all;
    }
};

TEST_F(DbImport, ReadingFiles)
{
    // Lines at and past the longest line read, with fields over their limits.
    const std::string at_limit = std::string(DB_IMPORT_LINE_LIMIT - 2, 'x') + "\tW";
    // at_limit is exactly DB_IMPORT_LINE_LIMIT bytes: the limit less 2 in x, then a tab and a W.
    // This one is a single byte longer.
    const std::string past_limit = "x" + at_limit;
    // 3 << 20 is 3,145,728 bytes. The records before and after such a line must still be read.
    const std::string megabytes(3 << 20, 'x'); // and no line feed
    struct file_case {
        const char* name;
        std::string text;
        // 1 only when at least one record was loaded. A file whose single record is skipped gives
        // 0, though it was opened and read.
        int result;
        int records;
        const char* message; // contained in the messages; empty: none
    } cases[] = {
        {"code header", "tag1 (50)\ttag2 (50)\ttag3 (50)\tcode (16)\tdescription (250)\tunits (20)\tlabor_unit "
                        "(num)\tprod_rate (num)\n" + record("A", "1"), 1, 1, ""},
        {"two blanks for a tab", "tag1 (50)  tag2 (50)\n" + record("A", "1"), 0, 0, "Zero records found in: "},
        {"empty file", "", 0, 0, "Unable to read top line from database file: "},
        {"tag of 50 bytes", header + record(std::string(50, 't'), "1"), 1, 1, ""},
        {"tag of 51 bytes skipped and counted", header + record(std::string(51, 't'), "1") + record("B", "2"), 1, 1,
         "Skipped reading 1 records because the text was too long for it's column."},
        {"units of 21 bytes", header + record("A", "1", "0", "0", std::string(21, 'u')), 0, 0,
         "Skipped reading 1 records"},
        {"an empty line ends the reading", header + record("A", "1") + "\n" + record("B", "2"), 1, 1, ""},
        {"a line of the longest length is skipped", header + record("A", "1") + at_limit + "\r\n" + record("B", "2"),
         1, 2, "Skipped reading 1 records"},
        {"a longer line is skipped and counted", header + record("A", "1") + past_limit + "\n" + record("B", "2"), 1,
         2, "Skipped reading 1 records because the text was too long for it's column."},
        {"megabytes in one line, then records", header + record("A", "1") + megabytes + "\r\n" + record("B", "2"), 1,
         2, "Skipped reading 1 records"},
        {"megabytes without a line feed at the end", header + record("A", "1") + record("B", "2") + megabytes, 1, 2,
         "Skipped reading 1 records"},
        {"a header of megabytes", megabytes, 0, 0, "Zero records found in: "},
        {"a byte-order mark before the header", "\xEF\xBB\xBF" + header + record("A", "1"), 1, 1, ""},
        {"only a header", header, 0, 0, "Zero records found in: "},
    };
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the messages of earlier cases would still be in the recorder and could
        // satisfy or spoil the check.
        bridge_recorder_reset();
        write(c.text);
        // All cases share one session, so a read must replace what the last one loaded. A failing
        // case after a good one expects a count of 0.
        EXPECT_EQ(c.result, db_import__read_file(path().c_str(), s, parent));
        EXPECT_EQ(c.records, s->db_import_count);
        // Every string contains the empty string, so a case without a message needs the exact
        // comparison to prove that nothing was shown.
        if (c.message[0])
            EXPECT_THAT(messages(), HasSubstr(c.message));
        else
            EXPECT_EQ("", messages());
        // The path is kept only after a successful read, and a failed one clears the path an
        // earlier case left there.
        EXPECT_EQ(c.result ? path() : "", std::string(s->db_import_last_path));
    }
    bridge_recorder_reset();
    EXPECT_EQ(0, db_import__read_file((folder + "/missing.txt").c_str(), s, parent));
    EXPECT_THAT(messages(), HasSubstr("Unable to open database file: "));
}

// Memory running out while the records are read (the list cannot grow
// past its first room of 101 records): nothing is loaded and the user is
// told, instead of the records read so far passing for the whole file.
TEST_F(DbImport, MemoryRunningOutLoadsNothingAndSaysSo)
{
    // 303 is three times the first room of 101 records. The 150 lines written below do not fit
    // into 101, so the reader has to ask for more.
    if (kd_test_with_failing_allocation(303 * sizeof(db_import_record)))
        return;
    std::string text = header;
    for (int i = 0; i < 150; i++)
        text += record("A", std::to_string(i));
    write(text);
    EXPECT_EQ(0, db_import__read_file(path().c_str(), s, parent));
    EXPECT_EQ(0, s->db_import_count);
    // The whole text is compared, so this must be the only box: no message about zero records may
    // follow it.
    EXPECT_EQ("Not enough memory to read the database file: " + path() + "|", messages());
}

// What spreadsheets export is Windows-1252; the records hold UTF-8, which
// is what the list shows and the library stores. The limits count the
// file's bytes.
TEST_F(DbImport, TextsNotInUTF8AreReadAsWindows1252)
{
    auto times = [](const std::string& text, int n) {
        std::string all;
        for (int i = 0; i < n; ++i)
            all += text;
        return all;
    };
    struct {
        const char* name;
        std::string text; // written as tag 1 and as the description
        std::string expected;
    } cases[] = {
        {"UTF-8 as it stands", "B\xC3\xA9ton \xE2\x82\xAC", "B\xC3\xA9ton \xE2\x82\xAC"},
        {"Windows-1252", "B\xE9ton \x80 \x93x\x94", "B\xC3\xA9ton \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D"},
        {"a tag of 50 such bytes", times("\xE9", 50), times("\xC3\xA9", 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bridge_recorder_reset();
        write(header + c.text + "\tT2\t\t1\t" + c.text + "\tSq. Feet\t0.5\t0\n");
        ASSERT_EQ(1, db_import__read_file(path().c_str(), s, parent));
        ASSERT_EQ(1, s->db_import_count);
        // For the last case this is 100 bytes of UTF-8 made from 50 bytes in the file. The limit
        // of 50 is checked before the conversion, and the record's field must have room for the
        // longer text.
        EXPECT_EQ(c.expected, s->db_import_records[0].tag1);
        EXPECT_EQ(c.expected, s->db_import_records[0].description);
        EXPECT_EQ("", messages());
    }
}

TEST_F(DbImport, LaborUnitsOrderAndFilters)
{
    // Written out of order on purpose. The last record has both a labour unit and a rate, the
    // first two only a rate, and the third neither.
    write(header + record("B", "a10", "0", "4") + record("B", "A10", "0", "0.3333") + record("", "Z", "0", "0") +
          record("A", "x", "0.5", "4"));
    ASSERT_EQ(1, db_import__read_file(path().c_str(), s, parent));
    ASSERT_EQ(4, s->db_import_count);
    const db_import_record* r = s->db_import_records;
    EXPECT_STREQ("A", r[0].tag1);
    // The labour unit in the file wins. The rate of 4 in the same record would have given 0.25.
    EXPECT_DOUBLE_EQ(0.5, r[0].labor_unit);
    // a10 and A10 compare equal: the descriptions decide.
    EXPECT_STREQ("A10", r[1].item_num);
    // 1 / 0.3333 is about 3.0003, yet exactly 3 is expected, so a rate that was itself rounded
    // gives back the whole number of hours.
    EXPECT_DOUBLE_EQ(3, r[1].labor_unit);
    // 1 / 4, from the rate, since the file gives a labour unit of 0.
    EXPECT_DOUBLE_EQ(0.25, r[2].labor_unit);
    EXPECT_STREQ("", r[3].tag1); // empty tags last
    // With a rate of 0 as well there is nothing to divide by, and the labour unit stays 0.
    EXPECT_DOUBLE_EQ(0, r[3].labor_unit);
    struct filter_case {
        const char* filter;
        const char* value;
        // An empty filter lets any value through, the bracketed entries match only an empty value,
        // and other filters must agree in case too.
        int match;
    } filters[] = {{"", "x", 1}, {"<Empty Tags>", "", 1}, {"<Empty Tags>", "x", 0},
                   {"<Empty Units>", "", 1}, {"Walls", "Walls", 1}, {"Walls", "walls", 0}};
    for (const filter_case& f : filters) {
        SCOPED_TRACE(f.filter);
        EXPECT_EQ(f.match, db_import__filter_match(f.filter, f.value));
    }
    // The call hands back the pointer it was given, and null is accepted and returned.
    EXPECT_EQ(s, db_import__free_records(s));
    EXPECT_EQ(0, s->db_import_count);
    EXPECT_EQ(nullptr, db_import__free_records(nullptr));
}

TEST_F(DbImport, AddingRecordsSavesUploadsAndReloads)
{
    put_file("lib_uses/" + std::to_string(s->user_id), "<lib_use_count>0</lib_use_count>");
    // The user's library starts without entries, so the count of 2 further down can come only from
    // the import.
    put_library(s->user_id, library_text({}));
    ASSERT_EQ(1, library_load_all(s, v, nullptr, parent));
    // The first two records end with the same labour unit, 0.25, one written directly and the
    // other worked out from the rate of 4.
    write(header + record("A", "1", "0.25") + record("A", "2", "0", "4") + record("B", "3"));
    ASSERT_EQ(1, db_import__read_file(path().c_str(), s, parent));
    // Cleared after the first load, so that the fills counted below are only those caused by
    // adding records.
    library_window_calls() = library_window_record();
    bridge_recorder_reset();
    // Indexes into the sorted records. There are only three, so 7 is out of range: it must be
    // passed over, but still counts among the 3 selected in the message.
    int chosen[] = {0, 1, 7};
    db_import_added added = db_import__add_records(s, v, chosen, 3, "Feet", nullptr, parent);
    EXPECT_EQ(2, added.added);
    EXPECT_TRUE(added.reloaded);
    EXPECT_EQ(1, library_window_calls().fills);
    EXPECT_THAT(messages(), HasSubstr("Of 3 selected, 2 were added to your library."));
    // What the server holds now is what the reload brought back.
    EXPECT_EQ(2, count("SELECT count ( * ) FROM entries WHERE source_id = 0 AND raw_s_units = 'feet' "
                       "AND labor_unit = 0.25"));
    // The same rows again add nothing: no save, no reload.
    bridge_recorder_reset();
    // The same three indexes are used, so both valid records are now already in the library and
    // count as not added.
    added = db_import__add_records(s, v, chosen, 3, "Feet", nullptr, parent);
    EXPECT_EQ(0, added.added);
    EXPECT_FALSE(added.reloaded);
    EXPECT_THAT(messages(), HasSubstr("Of 3 selected, 0 were added to your library."));
}

} // namespace
