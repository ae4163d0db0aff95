// Reading, ordering, filtering and adding database import records; see
// the header.
#include "ui/library/db_import.h"

#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/util_array.h"
#include "core/util_file.h"
#include "core/util_legacy_text.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "measure/model/group_item_formula.h"
#include "ui/library/library_window_calls.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/store/library_file.h"
#include "ui/library/store/library_load.h"
#include "ui/library/store/library_upload.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

// Counts records kept, not lines of the file; the reading loop goes one data line further to
// notice that there are more.
enum { MAX_RECORDS = 100000 };

// The first line of a file must equal this text or header_code byte for byte, tabs and letter case
// included. The two differ only in the name of the fourth column, and the data lines below them
// are read alike.
static const char* const header_item_num =
    "tag1 (50)\ttag2 (50)\ttag3 (50)\titem_num (16)\tdescription (250)\tunits (20)\tlabor_unit "
    "(num)\tprod_rate (num)";
static const char* const header_code =
    "tag1 (50)\ttag2 (50)\ttag3 (50)\tcode (16)\tdescription (250)\tunits (20)\tlabor_unit "
    "(num)\tprod_rate (num)";

// Byte limits of the eight fields.
static const int field_limits[8] = {50, 50, 50, 16, 250, 20, 15, 15};

// Reads s->organizer_mode for the title, so the session must not be null; the callers here return
// early on a null session before they get to a message.
static void tell(session_info* s, const std::string& message, wxWindow* parent)
{
    MessageBox_replace(message.c_str(), app_title(s->organizer_mode, nullptr),
                       MB_OK | MB_ICON_INFORMATION, parent);
}

static void tell_zero_records(session_info* s, const char* path, wxWindow* parent)
{
    tell(s,
         std::string("Zero records found in: ") + path +
             "\n\nThe standard format starts with the line:\ntag1 (50)  tag2 (50)  tag3 (50)  "
             "item_num (16)  description (250)  units (20)  labor_unit (num)  prod_rate "
             "(num)\n..with tab delimited data.",
         parent);
}

// Leaves the session as if nothing had been imported, and may be called again on an already empty
// one, since freeing a null pointer does nothing. Records and dialog rows have to go together.
session_info* db_import__free_records(session_info* session)
{
    if (!session)
        return session;
    free(session->db_import_records);
    session->db_import_records = nullptr;
    session->db_import_count = 0;
    session->db_import_capacity = 0;
    session->db_import_last_path[0] = 0;
    // The dialog's rows point into the records.
    free(session->db_import_rows);
    session->db_import_rows = nullptr;
    session->db_import_row_count = session->db_import_row_capacity = 0;
    return session;
}

// How reading a line went.
enum line_read { READ_END_OF_FILE, READ_LINE, READ_TOO_LONG };

// Reads the next line without its line end into `line`, keeping no more
// than DB_IMPORT_LINE_LIMIT bytes of it: the rest of a longer line is read
// past and never held, so a file without line feeds costs no more memory
// than one record.
static line_read read_bounded_line(FILE* file, std::string* line)
{
    line->clear();
    int c;
    bool any = false;
    while ((c = getc(file)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        // One byte past the limit may still be the carriage return of a
        // CR LF line end; a second one is not.
        if ((int)line->size() > DB_IMPORT_LINE_LIMIT) {
            // Reads up to the line feed, so that the next call starts at the beginning of a line
            // and not in the middle of this one.
            while ((c = getc(file)) != EOF && c != '\n') {
            }
            return READ_TOO_LONG;
        }
        line->push_back((char)c);
    }
    // Separates the end of the file from an empty line: a lone line feed sets any and comes back
    // as an empty READ_LINE. A last line without a line feed is still returned as a line.
    if (!any)
        return READ_END_OF_FILE;
    if (!line->empty() && line->back() == '\r')
        line->pop_back();
    // The loop lets one byte past the limit in. If that byte was the carriage return it is gone by
    // now and the line fits; if it was text, the line is one byte too long.
    return (int)line->size() > DB_IMPORT_LINE_LIMIT ? READ_TOO_LONG : READ_LINE;
}

// A file that a spreadsheet saved starts with a UTF-8 byte-order mark.
static void drop_byte_order_mark(std::string* line)
{
    if (line->compare(0, 3, "\xEF\xBB\xBF") == 0)
        line->erase(0, 3);
}

// How a data line reads.
enum line_outcome { LINE_RECORD, LINE_SKIPPED, LINE_ENDS_READING };

// Splits a data line into a record.
static line_outcome read_record(const std::string& line, db_import_record* record)
{
    // Fields 0 to 6 must each end in a tab, and the eighth takes the rest of the line, further
    // tabs included. The checks go from left to right, so the first finding decides: a 60-byte
    // first field followed by a tab makes the line skipped, while a line with no tab at all, such
    // as an empty one, ends the reading.
    std::string fields[8];
    size_t start = 0;
    for (int f = 0; f < 7; ++f) {
        size_t tab = line.find('\t', start);
        if (tab == std::string::npos)
            return LINE_ENDS_READING;
        fields[f] = line.substr(start, tab - start);
        if ((int)fields[f].size() > field_limits[f])
            return LINE_SKIPPED;
        start = tab + 1;
    }
    fields[7] = line.substr(start);
    if ((int)fields[7].size() > field_limits[7])
        return LINE_SKIPPED;
    // The limits count the file's bytes. A line that is not UTF-8 is in
    // the legacy code page spreadsheets export in; its texts are kept as
    // UTF-8 (at most three bytes a byte, within the record's widths).
    if (!util_is_utf8(line.data(), line.size()))
        for (int f = 0; f < 6; ++f)
            fields[f] = util_utf8_from_legacy(fields[f].data(), fields[f].size());
    // The caller uses the same record for line after line, so it is cleared to keep anything of
    // the previous line out of it.
    memset(record, 0, sizeof *record);
    util_strncpy(record->tag1, fields[0].c_str(), sizeof record->tag1);
    util_strncpy(record->tag2, fields[1].c_str(), sizeof record->tag2);
    util_strncpy(record->tag3, fields[2].c_str(), sizeof record->tag3);
    util_strncpy(record->item_num, fields[3].c_str(), sizeof record->item_num);
    util_strncpy(record->description, fields[4].c_str(), sizeof record->description);
    util_strncpy(record->units, fields[5].c_str(), sizeof record->units);
    double labor = 0, rate = 0;
    if (util_parse_number(fields[6].c_str(), &labor) != 1)
        labor = 0;
    // A number that does not parse counts as 0, so a bad numeric text does not cost the record.
    if (util_parse_number(fields[7].c_str(), &rate) != 1)
        rate = 0;
    // The labor unit wins when both columns are filled: 0.5 with a rate of 9 keeps 0.5. Only a
    // labor unit of 0 or one that did not parse is derived from the rate.
    record->labor_unit = labor != 0 ? labor : group__reciprocal(rate);
    return LINE_RECORD;
}

// Returns 1 only when at least one record was kept; on each failure it returns 0 with the import
// left empty. The previous import is dropped first, even if the new file then cannot be opened. As
// that also empties db_import_last_path, path must not point to that field itself.
int db_import__read_file(const char* path, session_info* session, wxWindow* parent)
{
    if (!session)
        return 0;
    db_import__free_records(session);
    if (!path)
        return 0;
    FILE* file = fopen(path, "rb");
    if (!file) {
        tell(session, std::string("Unable to open database file: ") + path, parent);
        return 0;
    }
    std::string line;
    // The most read_bounded_line holds is the limit plus one byte, so the string does not have to
    // grow while lines are read.
    line.reserve(DB_IMPORT_LINE_LIMIT + 2);
    line_read got = read_bounded_line(file, &line);
    if (got == READ_END_OF_FILE) {
        fclose(file);
        tell(session, std::string("Unable to read top line from database file: ") + path, parent);
        return 0;
    }
    drop_byte_order_mark(&line);
    // An over-long first line is no header either.
    if (got == READ_TOO_LONG || (line != header_item_num && line != header_code)) {
        fclose(file);
        tell_zero_records(session, path, parent);
        return 0;
    }
    int lines_read = 0, accepted = 0;
    bool at_end = false;
    db_import_record record;
    while (true) {
        got = read_bounded_line(file, &line);
        if (got == READ_END_OF_FILE) {
            at_end = true;
            break;
        }
        // Counts data lines without the header. The 100002nd stops the loop before it is split, so
        // up to 100001 lines can become records; that one extra record is what shows below that
        // the limit was passed.
        if (++lines_read == MAX_RECORDS + 2)
            break;
        // No record is that long: the line is skipped and counted, as one
        // with a field over its limit.
        if (got == READ_TOO_LONG)
            continue;
        line_outcome outcome = read_record(line, &record);
        if (outcome == LINE_ENDS_READING)
            break;
        if (outcome == LINE_SKIPPED)
            continue;
        // The records read so far must not pass for the whole file.
        if (!util_array_reserve(accepted + 1, &session->db_import_records,
                                &session->db_import_capacity)) {
            fclose(file);
            db_import__free_records(session);
            tell(session, std::string("Not enough memory to read the database file: ") + path,
                 parent);
            return 0;
        }
        // The count follows each stored record, so the session's array and count agree whenever
        // the loop is left.
        session->db_import_records[accepted++] = record;
        session->db_import_count = accepted;
    }
    // Told only when the reading got to the end of the file, since only then is each line that was
    // counted but not accepted a skipped one: 10 data lines with 8 accepted give 2.
    if (at_end && lines_read > accepted) {
        char message[160];
        snprintf(message, sizeof message,
                 "Skipped reading %d records because the text was too long for it's column.",
                 lines_read - accepted);
        tell(session, message, parent);
    }
    fclose(file);
    if (accepted == 0) {
        db_import__free_records(session);
        tell_zero_records(session, path, parent);
        return 0;
    }
    if (accepted > MAX_RECORDS) {
        tell(session,
             std::string("It looks like we exceeded the 100K record limit: ") + path +
                 "\n\nImported the first 100K, WARNING: IGNORING REST OF FILE",
             parent);
        // Cuts the count before the sort, so the records kept are the first 100000 in the order of
        // the file. Sorting first would drop the one that sorts last instead.
        session->db_import_count = MAX_RECORDS;
    }
    // Path and file time are set only once the import has succeeded, so they belong to the records
    // now held.
    util_strncpy(session->db_import_last_path, path, sizeof session->db_import_last_path);
    session->db_import_file_time = util_file_mtime(path);
    qsort(session->db_import_records, (size_t)session->db_import_count, sizeof(db_import_record),
          db_import_compare);
    return 1;
}

// Non-empty before empty; two empty texts are equal.
static int compare_key(const char* a, const char* b, bool ignore_case)
{
    // Handles the cases with an empty text: "A" against "" gives 0 - 1 = -1 and goes first, ""
    // against "A" gives 1, and two empty ones give 0.
    if (!a[0] || !b[0])
        return (a[0] ? 0 : 1) - (b[0] ? 0 : 1);
    return ignore_case ? strcasecmp(a, b) : strcmp(a, b);
}

// The order for qsort: the three tags, item number, description, then units, the first difference
// deciding. Only the item number ignores case, so "a1" and "A1" tie there and the description
// decides. Records that tie on all six keys come out in no particular order, as qsort is not
// stable.
int db_import_compare(const void* first, const void* second)
{
    const db_import_record* a = static_cast<const db_import_record*>(first);
    const db_import_record* b = static_cast<const db_import_record*>(second);
    int order;
    if ((order = compare_key(a->tag1, b->tag1, false)) ||
        (order = compare_key(a->tag2, b->tag2, false)) ||
        (order = compare_key(a->tag3, b->tag3, false)) ||
        (order = compare_key(a->item_num, b->item_num, true)) ||
        (order = compare_key(a->description, b->description, false)))
        return order;
    return compare_key(a->units, b->units, false);
}

// An empty or null filter lets everything through. The two "<Empty ...>" choices match only an
// empty value, a null value counting as empty, and any other filter must equal the whole value,
// case included.
int db_import__filter_match(const char* filter, const char* value)
{
    if (!filter || !filter[0])
        return 1;
    if (!value)
        value = "";
    if (strcmp(filter, "<Empty Tags>") == 0 || strcmp(filter, "<Empty Units>") == 0)
        return value[0] == 0;
    return strcmp(filter, value) == 0;
}

db_import_added db_import__add_records(session_info* session, vector* vec, const int* indexes,
                                       int count, const char* raw_units, wxWindow* main_frame,
                                       wxWindow* library_window)
{
    // The selected count is what the caller passed, with a negative one taken as 0. Entries passed
    // over below stay in it, so three indexes of which one is out of range can report 3 selected
    // and 2 added.
    db_import_added result = {count > 0 ? count : 0, 0, false, false};
    if (!session || !vec)
        return result;
    // One item serves for all the records, and is cleared at the start of each so that nothing
    // carries over from the one before.
    measure_item* item = new measure_item;
    for (int i = 0; i < count; ++i) {
        int n = indexes ? indexes[i] : -1;
        if (n < 0 || n >= session->db_import_count)
            continue;
        const db_import_record* record = &session->db_import_records[n];
        memset(item, 0, sizeof *item);
        util_strncpy(item->raw_units, raw_units ? raw_units : "", sizeof item->raw_units);
        util_to_lower(item->raw_units);
        // Set after the clearing, which would otherwise leave the multipliers and divisors at 0.
        item->mult_1 = item->mult_2 = item->divisor_1 = item->divisor_2 = 1;
        item->precision = 2;
        util_strncpy(item->item_num, record->item_num, sizeof item->item_num);
        util_strncpy(item->description, record->description, sizeof item->description);
        util_strncpy(item->units, record->units, sizeof item->units);
        item->labor_unit = record->labor_unit;
        // Only entries that library__save_entry reports as saved are counted, and that count alone
        // decides whether an upload follows.
        if (library__save_entry(&session->item_db, vec, record->tag1, record->tag2, record->tag3,
                                nullptr, 0, "", nullptr, item, 1, library_window))
            result.added++;
    }
    delete item;
    if (result.added > 0) {
        // The upload has to come before the unloading, because the reload replaces the library in
        // memory. The list is filled last, from the newly loaded entries.
        if (!library__upload(session, vec, library_window)) {
            // A reload would bring back the server's copy without them.
            result.upload_failed = true;
        } else {
            unload_library(session, vec);
            library_load_all(session, vec, main_frame, library_window);
            library__fill_entries_list(session, vec, false, library_window);
            result.reloaded = true;
        }
    }
    char message[160];
    snprintf(message, sizeof message, "Of %d selected, %d were added to your library.",
             result.selected, result.added);
    std::string text = message;
    if (result.upload_failed)
        text += "\n\nThe library could not be saved to the server: the new entries are kept here "
                "and go to the server with the next save.";
    // Shown even when nothing was added, so the user also learns of a result of 0.
    tell(session, text, library_window);
    return result;
}
