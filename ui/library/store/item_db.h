// The item database: the program's private in-memory SQLite database that
// holds the item library (entries, aliases, company production rates and
// hides, shared library names) and the annotation history.
//
// This is the only place that talks to SQLite, besides the library store's
// prepared entry insert. Callers build their SQL as text (integers with
// "%d", numbers with util_format_number, texts only through item_db__quote)
// or prepare it once with parameters and bind the values, and read query
// results as tab-joined lines.
#pragma once

struct sqlite3;
struct sqlite3_stmt;

// Longest result line and header, terminator included: a line is cut at
// ITEM_DB_LINE_SIZE - 1 bytes on a character boundary.
enum { ITEM_DB_LINE_SIZE = 5000, ITEM_DB_HEADER_SIZE = 5004 };

// The result set of one query. All zero when the query gave no row. The
// lines are packed one after another into `text`, each ending in a zero
// byte; `rows[i]` points at line i. Both are freed by item_db__free_rows.
struct item_db_rows {
    int count;                        // number of lines in `rows`
    char header[ITEM_DB_HEADER_SIZE]; // column names joined by a tab
    char** rows;                      // heap array of `count` line pointers into `text`
    char* text;                       // heap block holding every line
};

// Opens a new database on ":memory:" into *db and creates the six tables.
// 1 ok; 0 when db is null, the open fails (*db untouched) or a CREATE fails
// (the handle stays stored so that it can be closed).
int item_db__open(sqlite3** db);

// Runs the statement(s) in `sql` without reading rows. 1 ok; 0 when db or
// *db is null or SQLite reports an error (printed with the statement).
int item_db__exec(sqlite3** db, const char* sql);

// Zeroes *out and runs the query, gathering every row. Returns the number of
// rows; -1 when an argument or the handle is null or SQLite reports an
// error (*out then stays zeroed). With rows, out->rows belongs to the caller.
int item_db__query(sqlite3** db, const char* sql, item_db_rows* out);

// Sets *value to 0, runs the query and stores the first column of the last
// row as a number (NULL counts 0). 1 when the query ran; 0 on a null
// argument, an SQLite error, or a first column that is not a number.
int item_db__query_value(sqlite3** db, const char* sql, double* value);

// A statement prepared once and run many times, each time with other
// values bound to its parameters: for the long runs of like statements
// (one per entry, one per history entry) that would otherwise each be
// parsed anew. Values are bound, never written into the SQL.
struct item_db_statement {
    sqlite3* db;
    sqlite3_stmt* statement; // null when not prepared
    const char* sql;         // the statement's text, for error reports
};

// Prepares `sql` (one statement, kept by the caller while the statement
// lives) into *out. 1 ok; 0 on a null argument or an SQLite error (printed
// with the statement), *out then holding nothing to finalize.
int item_db__prepare(sqlite3** db, const char* sql, item_db_statement* out);

// Binds parameter `index` (from 1): an integer, or a text as item_db__quote
// writes it (the empty or null text as NULL; copied, so it need not outlive
// the call). 1 ok; 0 on failure.
int item_db__bind_int(item_db_statement* s, int index, long long value);
int item_db__bind_text(item_db_statement* s, int index, const char* text);

// Runs a statement that gives no rows, then makes it ready for the next
// values (bindings cleared). 1 ok; 0 when SQLite reports an error (printed
// with the statement, as item_db__exec does).
int item_db__run(item_db_statement* s);

// Reads the next row of the statement into `line` (ITEM_DB_LINE_SIZE bytes)
// as item_db__query writes its lines. 1 a row; 0 no more rows (the
// statement is then ready for the next values); -1 on an SQLite error
// (printed with the statement) or a row of more than 64 columns, the
// statement made ready again.
int item_db__next_line(item_db_statement* s, char* line);

// Makes the statement ready for the next values without reading its other
// rows; bindings cleared.
void item_db__reset(item_db_statement* s);

// Finalizes the statement; null or one not prepared is ignored.
void item_db__finalize(item_db_statement* s);

// The callback sqlite3_exec calls once per result row for the two query
// operations, with their gathering state: in scalar mode the row's first
// column replaces the number (NULL as 0); in rows mode the column names
// become the header before the first row and the row is added as a line.
// 0 to go on; 1 stops the query (no state, a first column that is not a
// number, or memory for the line ran out).
int item_db__row_callback(void* gatherer, int column_count, char** values, char** names);

// Writes `text` as an SQL literal into `buffer`: the empty text as NULL,
// any other between single quotes with each single quote doubled. 0, with
// the buffer untouched, when the literal and terminator do not fit `size`.
int item_db__quote(const char* text, char* buffer, int size);

// Reads a number of a result line as SQLite writes it: the plain decimal
// form, or the exponent form it gives very small and very large reals
// ("1.0e-05", "1.0e+15"); never the locale's. An empty text gives 0. 1 ok;
// 0 (value untouched) when the text does not start with a number.
int item_db__parse_number(const char* text, double* value);

// Closes the connection and sets *db to null. 0 when nothing is open.
int item_db__close(sqlite3** db);

// Frees the lines of a result set and zeroes it; null is ignored.
void item_db__free_rows(item_db_rows* rows);

