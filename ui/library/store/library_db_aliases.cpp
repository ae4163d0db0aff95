// Aliases of the library store: an entry listed again under other tags.
// Alias tags are never NULL (they are part of the key); empty tags are ''.
#include "ui/library/store/library_db.h"

#include "core/util_line_reader.h"

#include "ui/library/store/library_sql.h"

#include <cstdlib>
#include <cstring>

// Builds and runs the SQL that adds, finds, reads, retags, deletes and counts rows of table
// aliases, and turns result lines back into library_alias structs. Row ids link the calls: the two
// lookups return one, and reading, retagging and deleting take it. This column list and
// library_db__parse_alias_row share one field order, so neither can change alone. Functions that
// put tags into their SQL check sql.ok before running it.
static const char* const alias_columns =
    "rowid AS alias_rowid, alias_source_id, entry_source_id, entry_id, tag_1, tag_2, tag_3";

int library_db__insert_alias(sqlite3** db, int alias_source_id, int entry_source_id, int entry_id,
                             const char* tag_1, const char* tag_2, const char* tag_3)
{
    library_sql sql;
    sql.add("INSERT INTO aliases ( alias_source_id, entry_source_id, entry_id, tag_1, tag_2, "
            "tag_3 ) VALUES ( ");
    sql.integer(alias_source_id).add(", ").integer(entry_source_id).add(", ").integer(entry_id);
    sql.add(", ").tag(tag_1).add(", ").tag(tag_2).add(", ").tag(tag_3).add(" )");
    return sql.ok && item_db__exec(db, sql.c_str());
}

// Fields are stored as they are read, so after a 0 the struct may be partly filled and only a 1
// makes it usable. A line with the fields 7, 0, 0, 12, A, B, C gives row 7, an own alias of own
// entry 12, under tags A, B and C.
int library_db__parse_alias_row(const char* line, library_alias* alias)
{
    if (!line || !alias)
        return 0;
    memset(alias, 0, sizeof *alias);
    int p = 0;
    // Wide enough for any 64-bit integer as text, which takes at most 20 characters with its sign.
    char field[32];
    int* numbers[] = {&alias->rowid, &alias->alias_source_id, &alias->entry_source_id,
                      &alias->entry_id};
    for (int* number : numbers) {
        if (!util_next_field(line, &p, field, sizeof field))
            return 0;
        *number = atoi(field);
    }
    return util_next_field(line, &p, alias->tag_1, sizeof alias->tag_1) &&
           util_next_field(line, &p, alias->tag_2, sizeof alias->tag_2) &&
           util_next_field(line, &p, alias->tag_3, sizeof alias->tag_3);
}

int library_db__get_alias(sqlite3** db, int rowid, library_alias* alias)
{
    if (!alias)
        return 0;
    memset(alias, 0, sizeof *alias);
    // The lookups return 0 for no alias, so their result can be passed on unchecked; the struct is
    // then already zeroed.
    if (rowid <= 0)
        return 0;
    library_sql sql;
    sql.add("SELECT ").add(alias_columns).add(" FROM aliases WHERE rowid = ").integer(rowid);
    item_db_rows rows;
    // rows[0] exists only when a row came back, so the count is tested first. The line lies in the
    // result's memory and must be parsed before the rows are freed.
    int ok = item_db__query(db, sql.c_str(), &rows) == 1 &&
             library_db__parse_alias_row(rows.rows[0], alias);
    item_db__free_rows(&rows);
    return ok;
}

int library_db__find_alias(sqlite3** db, int entry_source_id, int entry_id, const char* tag_1,
                           const char* tag_2, const char* tag_3)
{
    library_sql sql;
    // With matching rows 4 and 9 this gives 4. Without a match min still yields one row, holding
    // NULL.
    sql.add("SELECT min ( rowid ) FROM aliases WHERE entry_source_id = ").integer(entry_source_id);
    sql.add(" AND entry_id = ").integer(entry_id);
    // Empty tags are compared as '', the form they are stored in; a comparison with NULL would
    // match nothing.
    sql.add(" AND tag_1 = ").tag(tag_1).add(" AND tag_2 = ").tag(tag_2);
    sql.add(" AND tag_3 = ").tag(tag_3);
    return sql.ok ? library_db_count(db, sql.c_str()) : 0;
}

int library_db__first_own_alias(sqlite3** db, int entry_id)
{
    library_sql sql;
    sql.add("SELECT min ( rowid ) FROM aliases WHERE alias_source_id = 0 AND entry_source_id = 0 "
            "AND entry_id = ").integer(entry_id);
    return library_db_count(db, sql.c_str());
}

// A 1 means that the statement ran, not that a row changed: an UPDATE that matches no row id is no
// error in SQLite.
int library_db__update_alias_tags(sqlite3** db, int rowid, const char* tag_1, const char* tag_2,
                                  const char* tag_3)
{
    library_sql sql;
    sql.add("UPDATE aliases SET tag_1 = ").tag(tag_1).add(", tag_2 = ").tag(tag_2);
    sql.add(", tag_3 = ").tag(tag_3).add(" WHERE rowid = ").integer(rowid);
    return sql.ok && item_db__exec(db, sql.c_str());
}

int library_db__delete_alias(sqlite3** db, int rowid)
{
    library_sql sql;
    sql.add("DELETE FROM aliases WHERE rowid = ").integer(rowid);
    return item_db__exec(db, sql.c_str());
}

int library_db__count_aliases(sqlite3** db, int* own_count, int* shared_count)
{
    double own = 0, shared = 0;
    int ok = item_db__query_value(db,
                                  "SELECT count ( alias_source_id ) FROM aliases WHERE "
                                  "alias_source_id = 0",
                                  &own) &&
             item_db__query_value(db,
                                  "SELECT count ( alias_source_id ) FROM aliases WHERE "
                                  "alias_source_id > 0",
                                  &shared);
    // Written on failure too: a count that could not be read is 0, and a failed first query skips
    // the second.
    if (own_count)
        *own_count = (int)own;
    if (shared_count)
        *shared_count = (int)shared;
    return ok;
}

int library_db__select_own_aliases(sqlite3** db, item_db_rows* rows)
{
    library_sql sql;
    sql.add("SELECT ").add(alias_columns).add(" FROM aliases WHERE alias_source_id = 0 ORDER BY rowid");
    return item_db__query(db, sql.c_str(), rows);
}

int library_db__select_own_alias_entries(sqlite3** db, item_db_rows* rows)
{
    // The tags come from the alias and the rest from its entry. nullif turns '' into NULL so that
    // NULLS LAST puts empty tags at the end. The LEFT JOIN keeps an alias whose entry is not
    // found, with NULL in the entry's columns.
    return item_db__query(
        db,
        "SELECT source_id, aliases.entry_id, global, raw_s_units, raw_description, mult_1, "
        "mult_1_var, mult_2, mult_2_var, div_1, div_1_var, div_2, div_2_var, addend, addend_var, "
        "labor_unit, prec, round_up, nullif ( aliases.tag_1, '' ) AS tag_1, nullif ( aliases.tag_2, "
        "'' ) AS tag_2, nullif ( aliases.tag_3, '' ) AS tag_3, item_num, item_desc, var_desc, "
        "f_units, line_width, line_width_var, r, g, b, has_color, symbol_id, cmp_cksum2, "
        "alias_cmp_cksum2 FROM aliases LEFT JOIN entries ON entry_source_id = source_id AND "
        "aliases.entry_id = entries.entry_id WHERE alias_source_id = 0 AND entry_source_id = 0 "
        "ORDER BY tag_1 NULLS LAST, tag_2 NULLS LAST, tag_3 NULLS LAST, item_num NULLS LAST, "
        "item_desc NULLS LAST, aliases.entry_id",
        rows);
}
