// Entries of the library store: insert, update, delete, read back, find by
// checksum, and the whole-entry selections and counts.
#include "ui/library/store/library_db.h"

#include "core/util_line_reader.h"
#include "core/util_number.h"

#include "core/util_string.h"
#include "ui/library/store/library_sql.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sqlite3.h>

// Writes, reads, searches and counts rows of the entries table. An insert or update works on a
// local, flattened copy of the item with freshly computed checksums, so the caller's item stays as
// it was. The inserter, updater and reader structs each hold one prepared statement and are used
// in the order open, work, close; the single-entry functions wrap those three steps. Rows come
// back as text lines whose fields follow this column list, and library_db__parse_entry_row takes
// them apart in exactly that order, so the list and the parser must change together.
const char* const library_db_entry_columns =
    "source_id, entry_id, global, raw_s_units, raw_description, mult_1, mult_1_var, mult_2, "
    "mult_2_var, div_1, div_1_var, div_2, div_2_var, addend, addend_var, labor_unit, prec, "
    "round_up, tag_1, tag_2, tag_3, item_num, item_desc, var_desc, f_units, line_width, "
    "line_width_var, r, g, b, has_color, symbol_id, cmp_cksum2, alias_cmp_cksum2";

// SQLite sorts NULL first in ascending order, so each key needs NULLS LAST to put rows without a
// tag or number at the end. The closing entry_id gives entries of one source with equal texts a
// fixed order.
static const char* const shown_order =
    " ORDER BY tag_1 NULLS LAST, tag_2 NULLS LAST, tag_3 NULLS LAST, item_num NULLS LAST, "
    "item_desc NULLS LAST, entry_id";

// Blanks the tabs and line breaks of every stored text of a copy of the
// item, so that its checksums describe the row as it is stored.
static void flatten_texts(measure_item* item)
{
    // The two checksum texts are left out because stored_form computes them after this step. A
    // text field added to the item belongs in this array, or its checksum may describe something
    // other than the flattened text.
    char* texts[] = {item->raw_units,     item->raw_what,      item->mult_var_1,
                     item->mult_var_2,    item->divisor_var_1, item->divisor_var_2,
                     item->addend_var,    item->tag_1,         item->tag_2,
                     item->tag_3,         item->item_num,      item->description,
                     item->var_desc,      item->units,         item->line_width_var};
    // One character is replaced by one blank, so a text keeps its length and cannot outgrow its
    // buffer: "a\tb" becomes "a b", and a CR LF pair becomes two blanks. The walk stops at the
    // terminating zero, which every text must have.
    for (char* text : texts)
        for (char* c = text; *c; ++c)
            if (*c == '\t' || *c == '\n' || *c == '\r')
                *c = ' ';
}

// Makes `copy` the item as it is stored: flattened, with checksums from
// its own tags.
static void stored_form(const measure_item* item, measure_item* copy)
{
    // The order matters: copy first so the caller's item is not altered, then flatten, then
    // compute the checksums. Computing them before flattening would give checksums of texts that
    // are not in the table.
    memcpy(copy, item, sizeof *copy);
    flatten_texts(copy);
    library_db__compute_cksums(copy, copy->tag_1, copy->tag_2, copy->tag_3);
}

// The parameter order differs from library_db_entry_columns: the numbers ?6 to ?10 come before
// their variable texts ?11 to ?15. library_db__inserter_add binds by these numbers, so a column
// added here needs its matching bind there. The literal 1 for show makes each new row visible to
// the selects that ask for show = 1.
static const char* const insert_sql =
    "INSERT INTO entries ( source_id, entry_id, global, raw_s_units, raw_description, mult_1, "
    "mult_2, div_1, div_2, addend, mult_1_var, mult_2_var, div_1_var, div_2_var, addend_var, "
    "tag_1, tag_2, tag_3, item_num, item_desc, var_desc, f_units, cmp_cksum2, alias_cmp_cksum2, "
    "labor_unit, prec, round_up, line_width, line_width_var, r, g, b, has_color, symbol_id, show "
    ") VALUES ( ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, "
    "?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31, ?32, ?33, ?34, 1 )";

// Clears both fields before it looks at the database, so the struct can be given to
// library_db__inserter_close even after a failed open. The struct keeps the connection handle for
// error messages and does not own it; close the inserter before the connection.
int library_db__inserter_open(sqlite3** db, library_entry_inserter* inserter)
{
    if (!inserter)
        return 0;
    inserter->db = nullptr;
    inserter->statement = nullptr;
    if (!db || !*db)
        return 0;
    if (sqlite3_prepare_v2(*db, insert_sql, -1, &inserter->statement, nullptr) != SQLITE_OK) {
        printf("SQL error: %s\n%s\n", sqlite3_errmsg(*db), insert_sql);
        inserter->statement = nullptr;
        return 0;
    }
    inserter->db = *db;
    return 1;
}

// Binds a stored text: the empty text as NULL, as literals are written.
static int bind_text(sqlite3_stmt* statement, int index, const char* text)
{
    // NULL rather than '' matters to the queries: library_db__count_addend_entries tests
    // addend_var IS NOT NULL, and NULLS LAST only moves real NULLs to the end.
    if (!text[0])
        return sqlite3_bind_null(statement, index);
    // SQLITE_STATIC makes SQLite keep just the pointer, so the text must stay alive and unchanged
    // until the statement has run and its bindings are cleared.
    return sqlite3_bind_text(statement, index, text, -1, SQLITE_STATIC);
}

// Adds one row with the open statement and can be called again for the next item, also after a
// failure, since the statement is reset either way. Returns 0 for a null argument, a closed
// inserter, a number that is not finite, or an SQL error such as a duplicate key.
int library_db__inserter_add(library_entry_inserter* inserter, const measure_item* item)
{
    if (!inserter || !inserter->statement || !item)
        return 0;
    measure_item stored;
    measure_item* e = &stored;
    stored_form(item, e);
    const double numbers[] = {e->mult_1,     e->mult_2,   e->divisor_1, e->divisor_2,
                              e->addend,     e->labor_unit, e->line_width};
    // Tested before anything is bound, so this early return leaves the statement clean for the
    // next item. SQLite would otherwise turn a NaN into NULL without an error.
    for (double number : numbers)
        if (!std::isfinite(number))
            return 0; // a value no library file could carry back
    sqlite3_stmt* s = inserter->statement;
    // SQLITE_OK is 0, so the combined value stays 0 only if every bind succeeded. After a failure
    // it may be a mix of several codes, which is why the message is taken from sqlite3_errmsg and
    // not from rc.
    int rc = SQLITE_OK;
    rc |= sqlite3_bind_int(s, 1, e->source_id);
    rc |= sqlite3_bind_int(s, 2, e->entry_id);
    rc |= sqlite3_bind_int(s, 3, e->global ? 1 : 0);
    rc |= bind_text(s, 4, e->raw_units);
    rc |= bind_text(s, 5, e->raw_what);
    rc |= sqlite3_bind_double(s, 6, e->mult_1);
    rc |= sqlite3_bind_double(s, 7, e->mult_2);
    rc |= sqlite3_bind_double(s, 8, e->divisor_1);
    rc |= sqlite3_bind_double(s, 9, e->divisor_2);
    rc |= sqlite3_bind_double(s, 10, e->addend);
    // These fourteen texts fill ?11 to ?24 in the order of insert_sql, and labor_unit follows at
    // the fixed index 25. Inserting a text into the array shifts all later ones and collides with
    // that index.
    const char* texts[] = {e->mult_var_1, e->mult_var_2, e->divisor_var_1, e->divisor_var_2,
                           e->addend_var, e->tag_1,      e->tag_2,         e->tag_3,
                           e->item_num,   e->description, e->var_desc,     e->units,
                           e->cmp_cksum2, e->alias_cmp_cksum2};
    int index = 11;
    for (const char* text : texts)
        rc |= bind_text(s, index++, text);
    rc |= sqlite3_bind_double(s, 25, e->labor_unit);
    rc |= sqlite3_bind_int(s, 26, (int)e->precision);
    rc |= sqlite3_bind_int(s, 27, e->round_up);
    rc |= sqlite3_bind_double(s, 28, e->line_width);
    rc |= bind_text(s, 29, e->line_width_var);
    rc |= sqlite3_bind_int(s, 30, e->r);
    rc |= sqlite3_bind_int(s, 31, e->g);
    rc |= sqlite3_bind_int(s, 32, e->b);
    rc |= sqlite3_bind_int(s, 33, e->has_color ? 1 : 0);
    rc |= sqlite3_bind_int(s, 34, e->symbol_id);
    // The statement is stepped only when all binds worked. An INSERT returns no rows, so
    // SQLITE_DONE is its one successful result.
    int ok = rc == SQLITE_OK && sqlite3_step(s) == SQLITE_DONE;
    if (!ok)
        printf("SQL error: %s\n%s\n", sqlite3_errmsg(inserter->db), insert_sql);
    // The texts are bound without a copy: let go of them before `stored` ends.
    sqlite3_reset(s);
    // sqlite3_reset alone keeps the bindings, which would still point into `stored` after this
    // function returns.
    sqlite3_clear_bindings(s);
    return ok;
}

// Finalizing a null statement does nothing, so closing after a failed open or closing twice has no
// effect. After this, library_db__inserter_add returns 0 because the statement is null.
void library_db__inserter_close(library_entry_inserter* inserter)
{
    if (!inserter)
        return;
    sqlite3_finalize(inserter->statement);
    inserter->statement = nullptr;
    inserter->db = nullptr;
}

// Prepares and finalizes a statement for a single row. For many rows, keep one inserter open and
// call library_db__inserter_add for each, which prepares the statement once.
int library_db__insert_entry(sqlite3** db, const measure_item* item)
{
    library_entry_inserter inserter;
    if (!library_db__inserter_open(db, &inserter))
        return 0;
    int ok = library_db__inserter_add(&inserter, item);
    library_db__inserter_close(&inserter);
    return ok;
}

// global and show are not in the SET list, so an update leaves them as they are in the table even
// if the item carries another global value. The fixed source_id = 0 keeps the statement from
// changing rows of other sources.
static const char* const update_sql =
    "UPDATE entries SET raw_s_units = ?1, raw_description = ?2, mult_1 = ?3, mult_2 = ?4, "
    "div_1 = ?5, div_2 = ?6, addend = ?7, mult_1_var = ?8, mult_2_var = ?9, div_1_var = ?10, "
    "div_2_var = ?11, addend_var = ?12, tag_1 = ?13, tag_2 = ?14, tag_3 = ?15, item_num = ?16, "
    "item_desc = ?17, var_desc = ?18, f_units = ?19, cmp_cksum2 = ?20, alias_cmp_cksum2 = ?21, "
    "labor_unit = ?22, prec = ?23, round_up = ?24, line_width = ?25, line_width_var = ?26, "
    "r = ?27, g = ?28, b = ?29, has_color = ?30, symbol_id = ?31 "
    "WHERE source_id = 0 AND entry_id = ?32";

int library_db__updater_open(sqlite3** db, library_entry_updater* updater)
{
    return updater && item_db__prepare(db, update_sql, &updater->update);
}

// Binds a number as the text util_format_number writes, which SQLite then
// reads into the REAL column: the stored value is the written one, as it
// was when numbers were written into the statement's text.
static bool bind_number(item_db_statement* s, int index, double value)
{
    if (!std::isfinite(value))
        return false;
    // A finite double written without an exponent can have 309 digits before the point, hence the
    // generous size. next_real uses the same size to read numbers back.
    char buffer[400];
    return item_db__bind_text(s, index, util_format_number(value, buffer, sizeof buffer)) == 1;
}

// Refuses an item whose source_id is not 0, because update_sql could only hit the row of source 0
// that happens to have the same entry_id. The updater stays open for further items.
int library_db__updater_set(library_entry_updater* updater, const measure_item* item)
{
    if (!updater || !updater->update.statement || !item || item->source_id != 0)
        return 0;
    measure_item stored;
    measure_item* e = &stored;
    stored_form(item, e);
    item_db_statement* s = &updater->update;
    bool ok = item_db__bind_text(s, 1, e->raw_units) && item_db__bind_text(s, 2, e->raw_what);
    const double numbers[] = {e->mult_1, e->mult_2, e->divisor_1, e->divisor_2, e->addend};
    // The counter runs through two loops: five numbers take ?3 to ?7 and fourteen texts take ?8 to
    // ?21. The fixed indexes then start at 22, so a change to either array means renumbering the
    // rest and update_sql.
    int index = 3;
    for (double number : numbers)
        ok = ok && bind_number(s, index++, number);
    const char* texts[] = {e->mult_var_1, e->mult_var_2, e->divisor_var_1, e->divisor_var_2,
                           e->addend_var, e->tag_1,      e->tag_2,         e->tag_3,
                           e->item_num,   e->description, e->var_desc,     e->units,
                           e->cmp_cksum2, e->alias_cmp_cksum2};
    for (const char* text : texts)
        ok = ok && item_db__bind_text(s, index++, text);
    ok = ok && bind_number(s, 22, e->labor_unit) && item_db__bind_int(s, 23, (int)e->precision) &&
         item_db__bind_int(s, 24, e->round_up) && bind_number(s, 25, e->line_width) &&
         item_db__bind_text(s, 26, e->line_width_var) && item_db__bind_int(s, 27, e->r) &&
         item_db__bind_int(s, 28, e->g) && item_db__bind_int(s, 29, e->b) &&
         item_db__bind_int(s, 30, e->has_color ? 1 : 0) &&
         item_db__bind_int(s, 31, e->symbol_id) && item_db__bind_int(s, 32, e->entry_id);
    // The && chain stops at the first failed bind, so some parameters may be set and others not.
    // The statement is reset without being run, and no half-bound row reaches the table.
    if (!ok) {
        item_db__reset(s);
        return 0;
    }
    return item_db__run(s);
}

void library_db__updater_close(library_entry_updater* updater)
{
    if (updater)
        item_db__finalize(&updater->update);
}

// The source is tested before the updater is opened, so an item that cannot be updated costs no
// prepared statement and leaves nothing to close.
int library_db__update_entry(sqlite3** db, const measure_item* item)
{
    library_entry_updater updater;
    if (!item || item->source_id != 0 || !library_db__updater_open(db, &updater))
        return 0;
    int ok = library_db__updater_set(&updater, item);
    library_db__updater_close(&updater);
    return ok;
}

// Unlike the update, this accepts any source_id, and it also removes rows that are not shown.
// Aliases that point to the entry are not deleted here.
int library_db__delete_entry(sqlite3** db, int source_id, int entry_id)
{
    library_sql sql;
    sql.add("DELETE FROM entries WHERE source_id = ").integer(source_id);
    sql.add(" AND entry_id = ").integer(entry_id);
    return item_db__exec(db, sql.c_str());
}

// With `all` set, empties entries, aliases and shared_names. Otherwise only source 0 is cleared,
// and an alias goes only if both its ends are there: one with alias_source_id 0 and
// entry_source_id 5 stays. The deletes run in order and stop at the first failure; no transaction
// is opened here, so a caller that needs all or nothing has to provide one.
int library_db__clear(sqlite3** db, int all)
{
    if (all)
        return item_db__exec(db, "DELETE FROM entries") && item_db__exec(db, "DELETE FROM aliases") &&
               item_db__exec(db, "DELETE FROM shared_names");
    return item_db__exec(db, "DELETE FROM entries WHERE source_id = 0") &&
           item_db__exec(db, "DELETE FROM aliases WHERE alias_source_id = 0 AND entry_source_id = 0");
}

// The text of the entry select, made once from the column list.
static const char* get_entry_sql()
{
    // Static, so the string is built on the first call and the returned pointer stays valid for
    // later ones.
    static const std::string sql = std::string("SELECT ") + library_db_entry_columns +
                                   " FROM entries WHERE show = 1 AND source_id = ?1 AND "
                                   "entry_id = ?2";
    return sql.c_str();
}

int library_db__reader_open(sqlite3** db, library_entry_reader* reader)
{
    return reader && item_db__prepare(db, get_entry_sql(), &reader->select);
}

// Clears the item first, so a missing entry leaves it all zero instead of holding data from an
// earlier read. An entry with show = 0 counts as missing. If a row is found but has too few
// fields, the result is 0 and the item holds the fields read so far.
int library_db__reader_get(library_entry_reader* reader, int source_id, int entry_id,
                           measure_item* item)
{
    if (!item)
        return 0;
    memset(item, 0, sizeof *item);
    if (!reader)
        return 0;
    item_db_statement* s = &reader->select;
    if (!item_db__bind_int(s, 1, source_id) || !item_db__bind_int(s, 2, entry_id)) {
        item_db__reset(s);
        return 0;
    }
    char line[ITEM_DB_LINE_SIZE];
    if (item_db__next_line(s, line) != 1)
        return 0;
    // The two ids are the table's key: there is no second row to look for.
    item_db__reset(s);
    // The select uses the plain column list, so the line has no alias columns in front.
    return library_db__parse_entry_row(0, line, item);
}

void library_db__reader_close(library_entry_reader* reader)
{
    if (reader)
        item_db__finalize(&reader->select);
}

// The item is cleared here as well because the open can fail, and then library_db__reader_get,
// which also clears it, is not reached.
int library_db__get_entry(sqlite3** db, int source_id, int entry_id, measure_item* item)
{
    if (!item)
        return 0;
    memset(item, 0, sizeof *item);
    library_entry_reader reader;
    if (!library_db__reader_open(db, &reader))
        return 0;
    int ok = library_db__reader_get(&reader, source_id, entry_id, item);
    library_db__reader_close(&reader);
    return ok;
}

// Reads the next field as an integer (C decimal conversion, empty = 0).
static int next_int(const char* line, int* position, int* value)
{
    char field[32];
    if (!util_next_field(line, position, field, sizeof field))
        return 0;
    *value = atoi(field);
    return 1;
}

// Only a missing field makes this fail. The result of the number parser is not looked at, and the
// value is set to 0 beforehand for a field that holds no number.
static int next_real(const char* line, int* position, double* value)
{
    char field[400];
    if (!util_next_field(line, position, field, sizeof field))
        return 0;
    *value = 0;
    item_db__parse_number(field, value);
    return 1;
}

// Fills an item from one row line, with `p` moving along field by field. With alias_prefix set,
// the line must start with two more integers, the alias row id and alias source id, which is the
// shape of the rows from library_db__list_sql. Without it the line starts at source_id.
int library_db__parse_entry_row(int alias_prefix, const char* line, measure_item* item)
{
    if (!line || !item)
        return 0;
    memset(item, 0, sizeof *item);
    int p = 0;
    int global = 0, precision = 0;
    bool ok = true;
    if (alias_prefix)
        ok = next_int(line, &p, &item->alias_row_id) && next_int(line, &p, &item->alias_source_id);
    // The chain ends at the first field that cannot be read, and the fields after it keep the
    // zeros of the memset. Reordering calls here without reordering the columns of the selects
    // would put values into the wrong members.
    ok = ok && next_int(line, &p, &item->source_id) && next_int(line, &p, &item->entry_id) &&
         next_int(line, &p, &global) &&
         util_next_field(line, &p, item->raw_units, sizeof item->raw_units) &&
         util_next_field(line, &p, item->raw_what, sizeof item->raw_what) &&
         next_real(line, &p, &item->mult_1) &&
         util_next_field(line, &p, item->mult_var_1, LIBRARY_VAR_SIZE) &&
         next_real(line, &p, &item->mult_2) &&
         util_next_field(line, &p, item->mult_var_2, LIBRARY_VAR_SIZE) &&
         next_real(line, &p, &item->divisor_1) &&
         util_next_field(line, &p, item->divisor_var_1, LIBRARY_VAR_SIZE) &&
         next_real(line, &p, &item->divisor_2) &&
         util_next_field(line, &p, item->divisor_var_2, LIBRARY_VAR_SIZE) &&
         next_real(line, &p, &item->addend) &&
         util_next_field(line, &p, item->addend_var, LIBRARY_VAR_SIZE) &&
         next_real(line, &p, &item->labor_unit) && next_int(line, &p, &precision) &&
         next_int(line, &p, &item->round_up) &&
         util_next_field(line, &p, item->tag_1, LIBRARY_TAG_SIZE) &&
         util_next_field(line, &p, item->tag_2, LIBRARY_TAG_SIZE) &&
         util_next_field(line, &p, item->tag_3, LIBRARY_TAG_SIZE) &&
         util_next_field(line, &p, item->item_num, LIBRARY_ITEM_NUM_SIZE) &&
         util_next_field(line, &p, item->description, LIBRARY_DESC_SIZE) &&
         util_next_field(line, &p, item->var_desc, LIBRARY_VAR_DESC_SIZE) &&
         util_next_field(line, &p, item->units, LIBRARY_UNITS_SIZE) &&
         next_real(line, &p, &item->line_width) &&
         util_next_field(line, &p, item->line_width_var, LIBRARY_VAR_SIZE) &&
         next_int(line, &p, &item->r) && next_int(line, &p, &item->g) &&
         next_int(line, &p, &item->b) && next_int(line, &p, &item->has_color) &&
         next_int(line, &p, &item->symbol_id) &&
         util_next_field(line, &p, item->cmp_cksum2, LIBRARY_CKSUM_SIZE) &&
         util_next_field(line, &p, item->alias_cmp_cksum2, LIBRARY_CKSUM_SIZE);
    // Both values were read into int locals because next_int writes through an int pointer. They
    // are copied even when the row was incomplete.
    item->global = global != 0;
    item->precision = precision;
    return ok ? 1 : 0;
}

// Runs a two-column (source_id, entry_id) look-up; 1 with the ids when
// exactly one row came back.
static int single_match(sqlite3** db, const char* sql, int* source_id, int* entry_id)
{
    item_db_rows rows;
    int count = item_db__query(db, sql, &rows);
    int ok = 0;
    // Two or more rows are treated like none, since an ambiguous checksum cannot name one entry.
    // The rows are freed on every path.
    if (count == 1) {
        int p = 0;
        ok = next_int(rows.rows[0], &p, source_id) && next_int(rows.rows[0], &p, entry_id);
    }
    item_db__free_rows(&rows);
    return ok;
}

// Looks for a single shown entry with the item's cmp_cksum2 and, failing that, one with its
// alias_cmp_cksum2. Returns 1 in both cases; `exact` is 1 only for the first. The checksums are
// used as they stand in the item, so the caller must have them computed beforehand. Without a
// match the ids stay -1.
int library_db__find_by_cksum(sqlite3** db, const measure_item* item, int* exact, int* source_id,
                              int* entry_id)
{
    if (!item || !exact || !source_id || !entry_id)
        return 0;
    *exact = 0;
    *source_id = -1;
    *entry_id = -1;
    // single_match may write the first id and then fail on the second. Reading into locals keeps
    // the outputs at -1 in that case.
    int s, e;
    library_sql sql;
    sql.add("SELECT source_id, entry_id FROM entries WHERE show = 1 AND cmp_cksum2 = ");
    sql.tag(item->cmp_cksum2);
    if (sql.ok && single_match(db, sql.c_str(), &s, &e)) {
        *exact = 1;
        *source_id = s;
        *entry_id = e;
        return 1;
    }
    library_sql alias_sql;
    alias_sql.add("SELECT source_id, entry_id FROM entries WHERE show = 1 AND alias_cmp_cksum2 = ");
    alias_sql.tag(item->alias_cmp_cksum2);
    if (alias_sql.ok && single_match(db, alias_sql.c_str(), &s, &e)) {
        *source_id = s;
        *entry_id = e;
        return 1;
    }
    return 0;
}

// Returns the result of the query, or -1 if `rows` is null or the text could not be built. With
// NOCASE "ab-1" finds "AB-1". Entries whose item_num is NULL are not found, because NULL equals
// nothing in SQL.
int library_db__select_by_item_num(sqlite3** db, const char* item_num, item_db_rows* rows)
{
    if (!rows)
        return -1;
    // Equality ignoring ASCII case: an item number is a name, not a pattern,
    // so "_" and "%" in it must not match other numbers.
    library_sql sql;
    sql.add("SELECT ").add(library_db_entry_columns);
    sql.add(" FROM entries WHERE show = 1 AND item_num = ").quoted(item_num);
    sql.add(" COLLATE NOCASE");
    if (!sql.ok) {
        // Zeroed so that the caller sees no rows and no stale pointers after the failure.
        memset(rows, 0, sizeof *rows);
        return -1;
    }
    return item_db__query(db, sql.c_str(), rows);
}

// The checksums are set to NULL along with the number because they no longer describe the changed
// row. Until new ones are written, library_db__find_by_cksum cannot find these entries.
int library_db__clear_item_nums(sqlite3** db, int* changed)
{
    if (!item_db__exec(db, "UPDATE entries SET item_num = NULL, cmp_cksum2 = NULL, "
                           "alias_cmp_cksum2 = NULL WHERE source_id = 0;"))
        return 0;
    // A flag and not a row count: it becomes 1 whenever the statement succeeds, even if there were
    // no rows to change. On failure it is not written.
    if (changed)
        *changed = 1;
    return 1;
}

int library_db__select_shown(sqlite3** db, item_db_rows* rows)
{
    library_sql sql;
    sql.add("SELECT ").add(library_db_entry_columns).add(" FROM entries WHERE show = 1").add(shown_order);
    return item_db__query(db, sql.c_str(), rows);
}

// Does not test show, so hidden rows of source 0 are included, unlike in library_db__select_shown.
int library_db__select_own(sqlite3** db, item_db_rows* rows, int by_id)
{
    library_sql sql;
    sql.add("SELECT ").add(library_db_entry_columns).add(" FROM entries WHERE source_id = 0");
    sql.add(by_id ? " ORDER BY entry_id" : shown_order);
    return item_db__query(db, sql.c_str(), rows);
}

// Each line starts with the show value, so library_db__parse_entry_row fits only after that first
// field has been skipped. Within equal tags the rows follow entry_id, not item_num.
int library_db__select_own_in_tag_order(sqlite3** db, item_db_rows* rows)
{
    library_sql sql;
    sql.add("SELECT show, ").add(library_db_entry_columns);
    sql.add(" FROM entries WHERE source_id = 0 ORDER BY tag_1 NULLS LAST, tag_2 NULLS LAST, "
            "tag_3 NULLS LAST, entry_id");
    return item_db__query(db, sql.c_str(), rows);
}

// Has no NULLS LAST, so rows without an item number come first. Hidden rows are listed too.
int library_db__list_source_items(sqlite3** db, int source_id, item_db_rows* rows)
{
    library_sql sql;
    sql.add("SELECT item_num, item_desc FROM entries WHERE source_id = ").integer(source_id);
    sql.add(" ORDER BY item_num, item_desc");
    return item_db__query(db, sql.c_str(), rows);
}

// A count query through the scalar look-up; 0 on failure.
int library_db_count(sqlite3** db, const char* sql)
{
    double value = 0;
    if (!item_db__query_value(db, sql, &value))
        return 0;
    return (int)value;
}

// The two counts follow different rules: source 0 is counted with its hidden rows, higher sources
// only where show = 1. Either pointer may be null. The outputs are written even on failure, so
// check the result before using them.
int library_db__count_entries(sqlite3** db, int* own_count, int* shared_count)
{
    double own = 0, shared = 0;
    int ok = item_db__query_value(db, "SELECT count ( entry_id ) FROM entries WHERE source_id = 0", &own) &&
             item_db__query_value(db,
                                  "SELECT count ( entry_id ) FROM entries WHERE show = 1 AND "
                                  "source_id > 0",
                                  &shared);
    if (own_count)
        *own_count = (int)own;
    if (shared_count)
        *shared_count = (int)shared;
    return ok;
}

// Compares raw_description with the two literals exactly, including case, so changing the spelling
// in stored entries would change this count.
int library_db__count_count_entries(sqlite3** db)
{
    return library_db_count(db, "SELECT count ( entry_id ) FROM entries WHERE show = 1 AND "
                                "raw_description IN ( 'Area Count', 'Length Count' )");
}

// Counts entries with a positive fixed addend or an addend variable. An addend of -2 without a
// variable is not counted.
int library_db__count_addend_entries(sqlite3** db)
{
    return library_db_count(db, "SELECT count ( entry_id ) FROM entries WHERE show = 1 AND ( "
                                "addend > 0 OR addend_var IS NOT NULL )");
}
