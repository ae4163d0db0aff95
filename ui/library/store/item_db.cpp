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

// What the row callback fills; zeroed by each query.
struct item_db_gatherer {
    int rows_seen;
    bool scalar_mode;
    bool rows_mode;
    double scalar;
    int capacity; // of built.rows
    item_db_rows built;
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

// Joins the texts with tabs into `line` (NULL texts as empty fields), cut
// at size - 1 bytes on a character boundary. The line ends where a field
// is cut: the fields after it are lost, never shifted into its place.
static void join_fields(char* line, int size, int count, char** texts)
{
    int used = 0;
    for (int i = 0; i < count && used < size - 1; ++i) {
        if (i > 0)
            line[used++] = '\t';
        if (texts[i] && used < size - 1) {
            int length = util_utf8_prefix_length(texts[i], size - 1 - used);
            memcpy(line + used, texts[i], (size_t)length);
            used += length;
            if (texts[i][length])
                break;
        }
    }
    line[used] = 0;
}

int item_db__row_callback(void* state, int column_count, char** values, char** names)
{
    item_db_gatherer* gatherer = static_cast<item_db_gatherer*>(state);
    if (!gatherer)
        return 1;
    if (gatherer->scalar_mode) {
        double value = 0;
        if (column_count > 0 && values[0] && item_db__parse_number(values[0], &value) != 1)
            return 1;
        gatherer->scalar = value;
    } else if (gatherer->rows_mode) {
        item_db_rows* built = &gatherer->built;
        if (built->count == 0)
            join_fields(built->header, ITEM_DB_LINE_SIZE, column_count, names);
        if (!util_array_reserve(built->count + 1, &built->rows, &gatherer->capacity))
            return 1; // out of memory: abort rather than return a partial list as whole
        join_fields(built->rows[built->count], ITEM_DB_LINE_SIZE, column_count, values);
        built->count++;
    }
    gatherer->rows_seen++;
    return 0;
}

int item_db__query(sqlite3** db, const char* sql, item_db_rows* out)
{
    if (!out)
        return -1;
    memset(out, 0, sizeof *out);
    if (!db || !*db || !sql)
        return -1;
    item_db_gatherer gatherer;
    memset(&gatherer, 0, sizeof gatherer);
    gatherer.rows_mode = true;
    char* message = nullptr;
    if (sqlite3_exec(*db, sql, item_db__row_callback, &gatherer, &message) != SQLITE_OK) {
        report_sql_error(message, sql);
        free(gatherer.built.rows);
        return -1;
    }
    if (gatherer.rows_seen > 0)
        *out = gatherer.built;
    else
        free(gatherer.built.rows);
    return gatherer.rows_seen;
}

int item_db__query_value(sqlite3** db, const char* sql, double* value)
{
    if (!value)
        return 0;
    *value = 0;
    if (!db || !*db || !sql)
        return 0;
    item_db_gatherer gatherer;
    memset(&gatherer, 0, sizeof gatherer);
    gatherer.scalar_mode = true;
    char* message = nullptr;
    if (sqlite3_exec(*db, sql, item_db__row_callback, &gatherer, &message) != SQLITE_OK) {
        report_sql_error(message, sql);
        return 0;
    }
    *value = gatherer.scalar;
    return 1;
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
    memset(rows, 0, sizeof *rows);
}
