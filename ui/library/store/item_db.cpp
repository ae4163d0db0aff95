// The item database: opening with its schema, statements, queries into
// tab-joined result lines, single numbers, literal quoting and closing.
#include "ui/library/store/item_db.h"

#include "core/util_array.h"
#include "core/util_number.h"
#include "core/util_string.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

static const char* const schema[] = {
    "CREATE TABLE entries ( source_id INT, entry_id INT, global INT, raw_s_units TEXT, "
    "raw_description TEXT, mult_1 REAL, mult_1_var TEXT, mult_2 REAL, mult_2_var TEXT, div_1 "
    "REAL, div_1_var TEXT, div_2 REAL, div_2_var TEXT, addend REAL, addend_var TEXT, labor_unit "
    "REAL, prec INT, round_up INT, tag_1 TEXT, tag_2 TEXT, tag_3 TEXT, item_num TEXT, item_desc "
    "TEXT, var_desc TEXT, f_units TEXT, line_width REAL, line_width_var TEXT, r INT, g INT, b "
    "INT, has_color INT, symbol_id INT, cmp_cksum2 TEXT, alias_cmp_cksum2 TEXT, show INT, "
    "PRIMARY KEY ( source_id, entry_id )) WITHOUT ROWID, STRICT",
    "CREATE TABLE aliases ( alias_source_id INT, entry_source_id INT, entry_id INT, tag_1 TEXT, "
    "tag_2 TEXT, tag_3 TEXT, PRIMARY KEY ( alias_source_id, entry_source_id, entry_id, tag_1, "
    "tag_2, tag_3 )) STRICT",
    "CREATE TABLE prod_rates ( item_num TEXT PRIMARY KEY, labor_unit REAL ) WITHOUT ROWID, STRICT",
    "CREATE TABLE entry_hides ( lib_id INT, item_num TEXT, item_desc TEXT, PRIMARY KEY ( lib_id, "
    "item_num, item_desc )) WITHOUT ROWID, STRICT",
    "CREATE TABLE shared_names ( source_id INT, name TEXT, PRIMARY KEY ( source_id )) WITHOUT "
    "ROWID, STRICT",
    "CREATE TABLE annot_history ( time INT, action TEXT, type TEXT, PRIMARY KEY ( time )) WITHOUT "
    "ROWID, STRICT",
};

int item_db__open(sqlite3** db)
{
    if (!db)
        return 0;
    sqlite3* handle = nullptr;
    if (sqlite3_open(":memory:", &handle) != SQLITE_OK) {
        sqlite3_close(handle);
        return 0;
    }
    *db = handle;
    for (const char* create : schema) {
        char* message = nullptr;
        if (sqlite3_exec(handle, create, nullptr, nullptr, &message) != SQLITE_OK) {
            printf("SQL error: %s\n", message ? message : "");
            sqlite3_free(message);
            return 0;
        }
    }
    return 1;
}

// Prints SQLite's message with the statement and frees the message.
static void report_sql_error(char* message, const char* sql)
{
    printf("SQL error: %s\n%s\n", message ? message : "", sql);
    fflush(stdout);
    sqlite3_free(message);
}

int item_db__exec(sqlite3** db, const char* sql)
{
    if (!db || !*db || !sql)
        return 0;
    char* message = nullptr;
    if (sqlite3_exec(*db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        report_sql_error(message, sql);
        return 0;
    }
    return 1;
}

// A result set being built: the packed text block and the start offset
// of each line in it. Offsets, not pointers, while the block still grows.
struct rows_builder {
    char* text;
    size_t used;
    size_t capacity;
    size_t* starts;
    int count;
    int start_capacity;
};

// Makes room for `more` bytes in the block. false when memory ran out.
static bool builder_room(rows_builder* b, size_t more)
{
    if (b->used + more <= b->capacity)
        return true;
    size_t capacity = b->capacity ? b->capacity : 65536;
    while (capacity < b->used + more)
        capacity *= 2;
    char* text = (char*)realloc(b->text, capacity);
    if (!text)
        return false;
    b->text = text;
    b->capacity = capacity;
    return true;
}

// Writes one result row into `line` (ITEM_DB_LINE_SIZE bytes): its values
// joined by a tab (NULL as an empty field), cut at ITEM_DB_LINE_SIZE - 1
// bytes on a character boundary. The line ends where a field is cut: the
// fields after it are lost, never shifted into its place. The line's
// length.
static int join_line(int column_count, const char* const* values, char* line)
{
    const int limit = ITEM_DB_LINE_SIZE - 1;
    int length = 0;
    for (int i = 0; i < column_count && length < limit; ++i) {
        if (i > 0)
            line[length++] = '\t';
        const char* value = values ? values[i] : nullptr;
        if (!value || length >= limit)
            continue;
        int cut = util_utf8_prefix_length(value, limit - length);
        memcpy(line + length, value, (size_t)cut);
        length += cut;
        if (value[cut])
            break;
    }
    line[length] = 0;
    return length;
}

// Appends one result row as a line (join_line). false when memory ran out.
static bool builder_add_row(rows_builder* b, int column_count, char** values)
{
    if (b->count == b->start_capacity) {
        int capacity = b->start_capacity ? b->start_capacity * 2 : 1024;
        size_t* starts = (size_t*)realloc(b->starts, sizeof(size_t) * (size_t)capacity);
        if (!starts)
            return false;
        b->starts = starts;
        b->start_capacity = capacity;
    }
    if (!builder_room(b, ITEM_DB_LINE_SIZE))
        return false;
    b->starts[b->count++] = b->used;
    b->used += (size_t)join_line(column_count, values, b->text + b->used) + 1;
    return true;
}

// Joins the column names with tabs into `header`, cut like a line.
static void header_of(int column_count, char** names, char* header)
{
    int length = 0;
    const int limit = ITEM_DB_LINE_SIZE - 1;
    for (int i = 0; i < column_count && length < limit; ++i) {
        if (i > 0)
            header[length++] = '\t';
        const char* name = names ? names[i] : nullptr;
        if (!name || length >= limit)
            continue;
        int cut = util_utf8_prefix_length(name, limit - length);
        memcpy(header + length, name, (size_t)cut);
        length += cut;
        if (name[cut])
            break;
    }
    header[length] = 0;
}

// What the two query operations gather, row by row, through
// item_db__row_callback: a single number (scalar mode) or every row as a
// line (rows mode).
struct item_db_gatherer {
    int rows_seen;
    bool scalar_mode;
    bool rows_mode;
    double scalar;
    rows_builder builder;
    char* header; // the caller's header buffer, ITEM_DB_HEADER_SIZE bytes
};

int item_db__row_callback(void* state, int column_count, char** values, char** names)
{
    item_db_gatherer* g = static_cast<item_db_gatherer*>(state);
    if (!g)
        return 1;
    if (g->scalar_mode) {
        double value = 0;
        const char* text = column_count > 0 && values ? values[0] : nullptr;
        if (text && item_db__parse_number(text, &value) != 1)
            return 1;
        g->scalar = value;
    } else if (g->rows_mode) {
        if (g->builder.count == 0 && g->header)
            header_of(column_count, names, g->header);
        // Out of memory aborts the query rather than return a partial list as whole.
        if (!builder_add_row(&g->builder, column_count, values))
            return 1;
    }
    g->rows_seen++;
    return 0;
}

// Runs `sql` with the row callback gathering into `g`. 1 ok; 0 on an
// SQLite error or an aborted query, reported with the statement.
static int run_gathering(sqlite3* db, const char* sql, item_db_gatherer* g)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, item_db__row_callback, g, &message) != SQLITE_OK) {
        report_sql_error(message, sql);
        return 0;
    }
    return 1;
}

int item_db__query(sqlite3** db, const char* sql, item_db_rows* out)
{
    if (!out)
        return -1;
    memset(out, 0, sizeof *out);
    if (!db || !*db || !sql)
        return -1;
    item_db_gatherer g;
    memset(&g, 0, sizeof g);
    g.rows_mode = true;
    g.header = out->header;
    int ok = run_gathering(*db, sql, &g);
    char** index = nullptr;
    if (ok && g.builder.count > 0) {
        index = (char**)malloc(sizeof(char*) * (size_t)g.builder.count);
        ok = index != nullptr;
    }
    if (!ok || g.builder.count == 0) {
        free(g.builder.text);
        free(g.builder.starts);
        free(index);
        memset(out, 0, sizeof *out);
        return ok ? 0 : -1;
    }
    // Give back what the last line did not use of its reserved slot.
    char* text = (char*)realloc(g.builder.text, g.builder.used);
    if (text)
        g.builder.text = text;
    for (int i = 0; i < g.builder.count; ++i)
        index[i] = g.builder.text + g.builder.starts[i];
    free(g.builder.starts);
    out->count = g.builder.count;
    out->rows = index;
    out->text = g.builder.text;
    return out->count;
}

int item_db__query_value(sqlite3** db, const char* sql, double* value)
{
    if (!value)
        return 0;
    *value = 0;
    if (!db || !*db || !sql)
        return 0;
    item_db_gatherer g;
    memset(&g, 0, sizeof g);
    g.scalar_mode = true;
    if (!run_gathering(*db, sql, &g))
        return 0;
    *value = g.scalar;
    return 1;
}

int item_db__prepare(sqlite3** db, const char* sql, item_db_statement* out)
{
    if (!out)
        return 0;
    memset(out, 0, sizeof *out);
    if (!db || !*db || !sql)
        return 0;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(*db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        printf("SQL error: %s\n%s\n", sqlite3_errmsg(*db), sql);
        fflush(stdout);
        sqlite3_finalize(statement);
        return 0;
    }
    out->db = *db;
    out->statement = statement;
    out->sql = sql;
    return 1;
}

int item_db__bind_int(item_db_statement* s, int index, long long value)
{
    return s && s->statement &&
           sqlite3_bind_int64(s->statement, index, (sqlite3_int64)value) == SQLITE_OK;
}

int item_db__bind_text(item_db_statement* s, int index, const char* text)
{
    if (!s || !s->statement)
        return 0;
    if (!text || !text[0])
        return sqlite3_bind_null(s->statement, index) == SQLITE_OK;
    return sqlite3_bind_text(s->statement, index, text, -1, SQLITE_TRANSIENT) == SQLITE_OK;
}

// Prints the statement's error as item_db__exec prints its own.
static void report_statement_error(const item_db_statement* s)
{
    printf("SQL error: %s\n%s\n", sqlite3_errmsg(s->db), s->sql ? s->sql : "");
    fflush(stdout);
}

void item_db__reset(item_db_statement* s)
{
    if (!s || !s->statement)
        return;
    sqlite3_reset(s->statement);
    sqlite3_clear_bindings(s->statement);
}

int item_db__run(item_db_statement* s)
{
    if (!s || !s->statement)
        return 0;
    int rc;
    while ((rc = sqlite3_step(s->statement)) == SQLITE_ROW) {
    }
    const int ok = rc == SQLITE_DONE;
    if (!ok)
        report_statement_error(s);
    item_db__reset(s);
    return ok;
}

int item_db__next_line(item_db_statement* s, char* line)
{
    if (!s || !s->statement || !line)
        return -1;
    const int rc = sqlite3_step(s->statement);
    if (rc == SQLITE_DONE) {
        item_db__reset(s);
        return 0;
    }
    if (rc != SQLITE_ROW) {
        report_statement_error(s);
        item_db__reset(s);
        return -1;
    }
    // The values as sqlite3_exec hands them to the query callback.
    enum { MOST_COLUMNS = 64 };
    const char* values[MOST_COLUMNS];
    const int column_count = sqlite3_column_count(s->statement);
    if (column_count > MOST_COLUMNS) {
        item_db__reset(s);
        return -1;
    }
    for (int i = 0; i < column_count; ++i)
        values[i] = (const char*)sqlite3_column_text(s->statement, i);
    join_line(column_count, values, line);
    return 1;
}

void item_db__finalize(item_db_statement* s)
{
    if (!s)
        return;
    sqlite3_finalize(s->statement);
    memset(s, 0, sizeof *s);
}

int item_db__quote(const char* text, char* buffer, int size)
{
    if (!text || !buffer)
        return 0;
    int length = (int)strlen(text);
    if (length == 0) {
        if (size < 5)
            return 0;
        strcpy(buffer, "NULL");
        return 1;
    }
    int quotes = 0;
    for (const char* c = text; *c; ++c)
        quotes += *c == '\'';
    if ((long long)length + quotes + 3 > size)
        return 0;
    char* out = buffer;
    *out++ = '\'';
    for (const char* c = text; *c; ++c) {
        *out++ = *c;
        if (*c == '\'')
            *out++ = '\'';
    }
    *out++ = '\'';
    *out = 0;
    return 1;
}

int item_db__parse_number(const char* text, double* value)
{
    if (!text || !value)
        return 0;
    // The plain form first; SQLite turns to the exponent form for reals
    // below 1e-4 or from 1e15 on, which the plain reader would stop short
    // in (1.0e-05 read as 1).
    const char* start = text;
    while (*start == ' ' || *start == '\t')
        ++start;
    const char* end = start + strlen(start);
    double parsed = 0;
    std::from_chars_result result = std::from_chars(start, end, parsed);
    if (result.ec == std::errc() && memchr(start, 'e', (size_t)(result.ptr - start))) {
        *value = parsed;
        return 1;
    }
    return util_parse_number(text, value);
}

int item_db__close(sqlite3** db)
{
    if (!db || !*db)
        return 0;
    sqlite3_close(*db);
    *db = nullptr;
    return 1;
}

void item_db__free_rows(item_db_rows* rows)
{
    if (!rows)
        return;
    free(rows->rows);
    free(rows->text);
    memset(rows, 0, sizeof *rows);
}
