// The database import without the toolkit: reading a pricing and labour
// database file (a tab-separated text with a fixed header line) into the
// session's records, their order and filters, and adding chosen records to
// the own library as entries.
#pragma once

#include "app/bridge_windows.h"
#include "core/records/library_session.h"

struct session_info;
struct vector;
class wxWindow;

// The longest line of a database file that is read, in bytes without its
// line end. A record's fields and tabs take at most 473 bytes, so a line
// up to this one is skipped for a field over its limit; of a longer line
// no more than this is held, and it is skipped as well.
enum { DB_IMPORT_LINE_LIMIT = 4199 };

// Replaces the session's records by those of the file at `path`: a UTF-8
// byte-order mark before the header is passed over; a line with a field
// over its byte limit (counted in the file's bytes), or a line over
// DB_IMPORT_LINE_LIMIT bytes, is skipped and counted; an empty line or one
// with fewer than seven tabs ends the reading. Texts that are not UTF-8
// are taken as Windows-1252 and kept as UTF-8. Messages (program title as
// caption) over `parent` say why nothing or not everything was read. 1
// when at least one record was loaded; 0 otherwise (no records then, last
// path empty).
int db_import__read_file(const char* path, session_info* session, wxWindow* parent);

// qsort order of two db_import_record: tag1, tag2, tag3, item number
// (ASCII case ignored), description, units; empty after non-empty.
int db_import_compare(const void* first, const void* second);

// 1 when `value` passes `filter`: an empty filter passes all, "<Empty Tags>"
// and "<Empty Units>" only the empty value, any other filter an equal value.
int db_import__filter_match(const char* filter, const char* value);

// db_import__free_records (freeing the records at closing) is declared
// with the shell's window bridges.

// What adding records did.
struct db_import_added {
    int selected;
    int added;
    bool reloaded;       // the library was uploaded and loaded again
    bool upload_failed;  // the new entries could not be uploaded and stay only here
};

// Saves the records with the given indexes quietly as own entries under
// their tags: raw units `raw_units` in lower case, factors 1, precision 2,
// the record's item number, description, units and labour unit. When any
// was stored: uploads the library, unloads and loads every library again
// and refills the library list (when the upload fails the library is kept
// and the user told). Always shows "Of %d selected, %d were added to your
// library." over `library_window`.
db_import_added db_import__add_records(session_info* session, vector* vec, const int* indexes,
                                       int count, const char* raw_units, wxWindow* main_frame,
                                       wxWindow* library_window);
