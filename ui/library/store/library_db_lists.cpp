// The lists and counts of the library window: entries and aliases of the
// current units with the window's filters, the tag pull-downs, and the
// condition texts that the window builds from its selections.
#include "ui/library/store/library_db.h"

#include "core/util_line_reader.h"

#include "core/util_string.h"
#include "ui/library/store/library_sql.h"

#include <cstring>
#include <string>

// Builds and runs the queries behind the library lists. Most are a UNION of an entries half and an
// aliases half, where an alias brings its own tags and this join supplies the rest from its entry.
// Both halves must yield the same columns in the same order, and the final ORDER BY applies to the
// combined result. Texts are collected in a library_sql, whose ok flag decides whether the query
// is run. The last two functions turn result rows into condition texts of the kind the list
// queries accept.
static const char* const alias_join =
    " FROM aliases LEFT JOIN entries ON entry_source_id = source_id AND aliases.entry_id = "
    "entries.entry_id";

// " WHERE show = 1 AND ( raw_s_units = 'each' OR raw_s_units = <units> )"
static void units_filter(library_sql& sql, const char* units)
{
    // Entries in 'each' pass for any units. The show test also drops aliases whose entry does not
    // exist: the left join gives them a NULL show, and NULL = 1 is not true.
    sql.add(" WHERE show = 1 AND ( raw_s_units = 'each' OR raw_s_units = ").quoted(units).add(" )");
}

// The text goes in unquoted, so it must be a complete condition with its values already quoted. An
// OR in it needs its own brackets, because AND binds tighter and rows could otherwise get past the
// show and units tests. Pass null, not an empty text, for no condition.
static void condition(library_sql& sql, const char* text)
{
    if (text)
        sql.add(" AND ").add(text);
}

static int run(sqlite3** db, library_sql& sql, item_db_rows* rows)
{
    if (!sql.ok) {
        if (rows)
            memset(rows, 0, sizeof *rows);
        return -1;
    }
    return item_db__query(db, sql.c_str(), rows);
}

// Alias tags go through nullif so that '' becomes NULL. UNION treats NULLs as equal, so untagged
// entries and untagged aliases give one row instead of two.
int library_db__distinct_tag1(sqlite3** db, const char* units, item_db_rows* rows)
{
    library_sql sql;
    sql.add("SELECT DISTINCT tag_1 FROM entries");
    units_filter(sql, units);
    sql.add(" UNION SELECT DISTINCT nullif ( aliases.tag_1, '' ) AS tag_1").add(alias_join);
    units_filter(sql, units);
    sql.add(" ORDER BY tag_1 NULLS LAST");
    return run(db, sql, rows);
}

// with_tag_1 adds the column to both halves and to the sort, since UNION requires equal column
// counts. In the alias half both joined tables have tag columns, so alias_condition must write
// aliases.tag_1; a plain tag_1 would be ambiguous there.
int library_db__distinct_tag2(sqlite3** db, const char* units, const char* entry_condition,
                              const char* alias_condition, int with_tag_1, item_db_rows* rows)
{
    library_sql sql;
    sql.add("SELECT DISTINCT ").add(with_tag_1 ? "tag_1, " : "").add("tag_2 FROM entries");
    units_filter(sql, units);
    condition(sql, entry_condition);
    sql.add(" UNION SELECT DISTINCT ");
    sql.add(with_tag_1 ? "nullif ( aliases.tag_1, '' ) AS tag_1, " : "");
    sql.add("nullif ( aliases.tag_2, '' ) AS tag_2").add(alias_join);
    units_filter(sql, units);
    condition(sql, alias_condition);
    sql.add(" ORDER BY ").add(with_tag_1 ? "tag_1 NULLS LAST, " : "").add("tag_2 NULLS LAST");
    return run(db, sql, rows);
}

int library_db__distinct_tag3(sqlite3** db, const char* units, const char* entry_condition,
                              const char* alias_condition, const char* entry_condition_2,
                              const char* alias_condition_2, int with_tags_1_2,
                              item_db_rows* rows)
{
    library_sql sql;
    sql.add("SELECT DISTINCT ").add(with_tags_1_2 ? "tag_1, tag_2, " : "").add("tag_3 FROM entries");
    units_filter(sql, units);
    condition(sql, entry_condition);
    condition(sql, entry_condition_2);
    sql.add(" UNION SELECT DISTINCT ");
    if (with_tags_1_2)
        sql.add("nullif ( aliases.tag_1, '' ) AS tag_1, nullif ( aliases.tag_2, '' ) AS tag_2, ");
    sql.add("nullif ( aliases.tag_3, '' ) AS tag_3").add(alias_join);
    units_filter(sql, units);
    condition(sql, alias_condition);
    condition(sql, alias_condition_2);
    sql.add(" ORDER BY ").add(with_tags_1_2 ? "tag_1 NULLS LAST, tag_2 NULLS LAST, " : "");
    sql.add("tag_3 NULLS LAST");
    return run(db, sql, rows);
}

// Adds two separate counts instead of using a UNION, so nothing is merged: an entry with two
// aliases counts as 3.
int library_db__count_for_units(sqlite3** db, const char* units)
{
    library_sql entries;
    entries.add("SELECT count ( entry_id ) ").add(" FROM entries");
    units_filter(entries, units);
    library_sql aliases;
    aliases.add("SELECT count ( aliases.entry_id ) ").add(alias_join);
    units_filter(aliases, units);
    if (!entries.ok)
        return 0;
    return library_db_count(db, entries.c_str()) + library_db_count(db, aliases.c_str());
}

// The two leading NULLs stand where the alias half has its row id and source, which keeps the
// halves aligned and lets library_db__parse_entry_row read both with alias_prefix set. For a
// global entry the rate in prod_rates wins if there is one: with 0.5 in the entry and 0.8 in
// prod_rates, global = 1 gives 0.8 and global = 0 gives 0.5.
static const char* const list_entry_columns =
    "NULL AS alias_rowid, NULL AS alias_source_id, source_id AS entry_source_id, entry_id, "
    "global, raw_s_units, raw_description, mult_1, mult_1_var, mult_2, mult_2_var, div_1, "
    "div_1_var, div_2, div_2_var, addend, addend_var, CASE WHEN global = 1 THEN coalesce ( "
    "prod_rates.labor_unit, entries.labor_unit ) ELSE entries.labor_unit END AS labor_unit, prec, "
    "round_up, tag_1, tag_2, tag_3, item_num, item_desc, var_desc, f_units, line_width, "
    "line_width_var, r, g, b, has_color, symbol_id, cmp_cksum2, alias_cmp_cksum2";

// Must match list_entry_columns position by position. Only the tags and the alias ids come from
// the alias; the checksums are those of the entry.
static const char* const list_alias_columns =
    "aliases.rowid AS alias_rowid, alias_source_id, entry_source_id, aliases.entry_id, global, "
    "raw_s_units, raw_description, mult_1, mult_1_var, mult_2, mult_2_var, div_1, div_1_var, "
    "div_2, div_2_var, addend, addend_var, CASE WHEN global = 1 THEN coalesce ( "
    "prod_rates.labor_unit, entries.labor_unit ) ELSE entries.labor_unit END AS labor_unit, prec, "
    "round_up, nullif ( aliases.tag_1, '' ) AS tag_1, nullif ( aliases.tag_2, '' ) AS tag_2, "
    "nullif ( aliases.tag_3, '' ) AS tag_3, item_num, item_desc, var_desc, f_units, line_width, "
    "line_width_var, r, g, b, has_color, symbol_id, cmp_cksum2, alias_cmp_cksum2";

// Returns the statement without running it, or an empty string if it could not be built. The
// conditions come in pairs, one for each half, because the halves name their tag columns
// differently.
std::string library_db__list_sql(const char* units, const char* entry_condition_1,
                                 const char* alias_condition_1, const char* entry_condition_2,
                                 const char* alias_condition_2, const char* entry_condition_3,
                                 const char* alias_condition_3)
{
    library_sql sql;
    sql.add("SELECT ").add(list_entry_columns);
    sql.add(" FROM entries LEFT JOIN prod_rates USING ( item_num )");
    units_filter(sql, units);
    condition(sql, entry_condition_1);
    condition(sql, entry_condition_2);
    condition(sql, entry_condition_3);
    sql.add(" UNION SELECT ").add(list_alias_columns).add(alias_join);
    sql.add(" LEFT JOIN prod_rates USING ( item_num )");
    units_filter(sql, units);
    condition(sql, alias_condition_1);
    condition(sql, alias_condition_2);
    condition(sql, alias_condition_3);
    // In a UNION the sort keys have to be result columns, so these names refer to the AS names of
    // the two column lists and not to table columns.
    sql.add(" ORDER BY tag_1 NULLS LAST, tag_2 NULLS LAST, tag_3 NULLS LAST, item_num NULLS LAST, "
            "item_desc NULLS LAST, raw_s_units, entry_id");
    return sql.ok ? sql.text : std::string();
}

int library_db__select_list(sqlite3** db, const char* units, const char* entry_condition_1,
                            const char* alias_condition_1, const char* entry_condition_2,
                            const char* alias_condition_2, const char* entry_condition_3,
                            const char* alias_condition_3, item_db_rows* rows)
{
    std::string sql = library_db__list_sql(units, entry_condition_1, alias_condition_1,
                                           entry_condition_2, alias_condition_2, entry_condition_3,
                                           alias_condition_3);
    if (sql.empty()) {
        if (rows)
            memset(rows, 0, sizeof *rows);
        return -1;
    }
    return item_db__query(db, sql.c_str(), rows);
}

// " AND tag_N = <value>" when the value is given and not empty.
static void tag_equals(library_sql& sql, const char* column, const char* value)
{
    if (value && *value)
        sql.add(" AND ").add(column).add(" = ").quoted(value);
}

// Lists the values of one tag level, leaving out those that contain "---". Level 1 ignores both
// given tags, level 2 is narrowed by tag_1, level 3 by both. The alias half is not joined to
// entries, so its tags appear whatever the entry's show value.
int library_db__tag_values(sqlite3** db, const char* tag_1, const char* tag_2, int level,
                           item_db_rows* rows)
{
    library_sql sql;
    if (level == 1) {
        sql.add("SELECT tag_1 FROM entries WHERE show = 1 AND tag_1 IS NOT NULL AND tag_1 NOT LIKE "
                "'%---%' UNION SELECT tag_1 FROM aliases WHERE tag_1 > '' AND tag_1 NOT LIKE "
                "'%---%' ORDER BY tag_1");
    } else if (level == 2 || level == 3) {
        const char* column = level == 2 ? "tag_2" : "tag_3";
        // The first pass writes the entries half, the second the aliases half, with the same
        // filters. For level 3 with "A" and "B" each half ends in AND tag_1 = 'A' AND tag_2 = 'B';
        // a null or empty tag adds no filter.
        for (int half = 0; half < 2; ++half) {
            sql.add(half ? " UNION SELECT " : "SELECT ").add(column);
            if (half)
                sql.add(" FROM aliases WHERE ").add(column).add(" > ''");
            else
                sql.add(" FROM entries WHERE show = 1 AND ").add(column).add(" IS NOT NULL");
            sql.add(" AND ").add(column).add(" NOT LIKE '%---%'");
            tag_equals(sql, "tag_1", tag_1);
            if (level == 3)
                tag_equals(sql, "tag_2", tag_2);
        }
        sql.add(" ORDER BY ").add(column);
    }
    return run(db, sql, rows);
}

// Uses the first field of each row and skips empty ones: rows A, empty, B with column "tag_1" give
// "tag_1 IN ( 'A', 'B' )". If all are empty the list is empty, which SQLite accepts and which
// matches nothing. The caller must free the result; it is null when there are no rows.
char* library_db__in_list(const item_db_rows* rows, const char* column)
{
    if (!rows || rows->count <= 0)
        return nullptr;
    library_sql sql;
    if (column)
        sql.add(column).add(" ");
    sql.add("IN ( ");
    int added = 0;
    for (int i = 0; i < rows->count; ++i) {
        char first[ITEM_DB_LINE_SIZE];
        int p = 0;
        if (!util_next_field(rows->rows[i], &p, first, sizeof first) || !first[0])
            continue;
        sql.add(added++ ? ", " : "").quoted(first);
    }
    sql.add(" )");
    return strdup(sql.c_str());
}

// Makes one bracketed group for each row, joined by OR: rows (A, B) and (C) give "(( tag_1 = 'A'
// AND tag_2 = 'B' ) OR ( tag_1 = 'C' ))". The outer brackets keep the ORs together when the text
// follows an AND. `prefix` goes before each column name, for example "aliases." for the alias
// half. The caller frees the result.
char* library_db__tag_combo_list(const item_db_rows* rows, int use_tag_1, int use_tag_2,
                                 int use_tag_3, const char* prefix)
{
    if (!rows || rows->count <= 0)
        return nullptr;
    const char* columns[3] = {"tag_1 = ", "tag_2 = ", "tag_3 = "};
    int used[3] = {use_tag_1, use_tag_2, use_tag_3};
    library_sql sql;
    sql.add("(");
    int groups = 0;
    for (int i = 0; i < rows->count; ++i) {
        if (!rows->rows[i][0])
            continue;
        // Starts zeroed, so a row with fewer than three fields leaves the remaining tags empty.
        // All three are read even if unused, because the position has to pass tag_1 to reach
        // tag_2.
        char tags[3][LIBRARY_TAG_SIZE] = {};
        int p = 0;
        for (auto& tag : tags)
            util_next_field(rows->rows[i], &p, tag, sizeof tag);
        sql.add(groups++ ? " OR ( " : "( ");
        int terms = 0;
        for (int t = 0; t < 3; ++t) {
            if (!used[t] || !tags[t][0])
                continue;
            sql.add(terms++ ? " AND " : "").add(prefix ? prefix : "").add(columns[t]).quoted(tags[t]);
        }
        sql.add(" )");
    }
    sql.add(")");
    // With every row skipped the text is just "()", two characters long, and that is not a
    // condition.
    if (sql.text.size() < 3)
        return nullptr;
    return strdup(sql.c_str());
}
