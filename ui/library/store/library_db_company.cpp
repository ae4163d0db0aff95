// Company data of the library store: production rates by item number, the
// company-wide hides, and the display names of shared libraries.
#include "ui/library/store/library_db.h"

#include "core/util_string.h"
#include "ui/library/store/library_sql.h"

#include <cmath>
#include <cstring>

double library_db__get_prod_rate(sqlite3** db, const char* item_num)
{
    library_sql sql;
    sql.add("SELECT labor_unit FROM prod_rates WHERE item_num = ").quoted(item_num);
    double rate = 0;
    if (!sql.ok || !item_db__query_value(db, sql.c_str(), &rate))
        return 0;
    return rate;
}

int library_db__set_prod_rate(sqlite3** db, const char* item_num, double rate)
{
    if (!std::isfinite(rate))
        return 0;
    library_sql key;
    key.quoted(item_num);
    double current = 0, stored = 0;
    library_sql select, count;
    select.add("SELECT labor_unit FROM prod_rates WHERE item_num = ").add(key.c_str());
    count.add("SELECT count ( * ) FROM prod_rates WHERE item_num = ").add(key.c_str());
    if (!key.ok || !item_db__query_value(db, select.c_str(), &current) ||
        !item_db__query_value(db, count.c_str(), &stored))
        return 0;
    library_sql sql;
    // Whether a row is there decides, not its rate: the company's file
    // stores rates of 0 or less too, and an insert over one fails on its key.
    if (stored > 0) {
        if (rate <= 0)
            sql.add("DELETE FROM prod_rates WHERE item_num = ").add(key.c_str());
        else if (rate == current)
            return 1;
        else
            sql.add("UPDATE prod_rates SET labor_unit = ").number(rate).add(" WHERE item_num = ").add(key.c_str());
    } else {
        if (rate <= 0)
            return 1;
        sql.add("INSERT INTO prod_rates VALUES ( ").add(key.c_str()).add(", ").number(rate).add(" )");
    }
    return sql.ok && item_db__exec(db, sql.c_str());
}

// Whether the whole text is one number as JSON writes one: an optional
// sign, digits with at most one decimal point, and an optional exponent
// ("e" or "E", an optional sign, digits); blanks around it are allowed.
static bool is_plain_number(const char* text)
{
    const char* c = text;
    while (*c == ' ')
        ++c;
    if (*c == '-' || *c == '+')
        ++c;
    int digits = 0, points = 0;
    for (; util_is_digit(*c) || (*c == '.' && points == 0); ++c) {
        if (*c == '.')
            ++points;
        else
            ++digits;
    }
    if (digits == 0)
        return false;
    if (*c == 'e' || *c == 'E') {
        ++c;
        if (*c == '-' || *c == '+')
            ++c;
        int exponent_digits = 0;
        for (; util_is_digit(*c); ++c)
            ++exponent_digits;
        if (exponent_digits == 0)
            return false;
    }
    while (*c == ' ')
        ++c;
    return *c == 0;
}

int library_db__insert_prod_rate_text(sqlite3** db, const char* item_num, const char* rate_text)
{
    // The rate comes from outside: only a number reaches the statement,
    // where it stands as the file gives it (0 and negative rates too).
    if (!rate_text || !is_plain_number(rate_text))
        return 0;
    library_sql sql;
    sql.add("INSERT INTO prod_rates VALUES ( ").quoted(item_num).add(", ").add(rate_text).add(" )");
    return sql.ok && item_db__exec(db, sql.c_str());
}

int library_db__count_hides(sqlite3** db)
{
    return library_db_count(db, "SELECT count ( item_num ) FROM entry_hides");
}

int library_db__list_hides(sqlite3** db, item_db_rows* rows)
{
    return item_db__query(
        db, "SELECT lib_id, item_num, item_desc FROM entry_hides ORDER BY lib_id, item_num, item_desc",
        rows);
}

int library_db__insert_hide(sqlite3** db, int lib_id, const char* item_num, const char* item_desc)
{
    library_sql sql;
    sql.add("INSERT INTO entry_hides ( lib_id, item_num, item_desc ) VALUES ( ").integer(lib_id);
    sql.add(", ").quoted(item_num).add(", ").quoted(item_desc).add(" )");
    return sql.ok && item_db__exec(db, sql.c_str());
}

int library_db__apply_hides(sqlite3** db)
{
    // The hide holds the patterns: the entry's texts are matched against
    // them, so that "%" in a hide matches any text and "%" or "_" inside an
    // entry's own text is just a character.
    return item_db__exec(db, "UPDATE entries SET show = 1") &&
           item_db__exec(db, "UPDATE entries SET show = 0 FROM entry_hides WHERE source_id = "
                             "lib_id AND entries.item_num LIKE entry_hides.item_num AND "
                             "entries.item_desc LIKE entry_hides.item_desc");
}

int library_db__insert_shared_name(sqlite3** db, int source_id, const char* name)
{
    library_sql sql;
    sql.add("INSERT INTO shared_names ( source_id, name ) VALUES ( ").integer(source_id);
    sql.add(", ").quoted(name).add(" )");
    return sql.ok && item_db__exec(db, sql.c_str());
}

int library_db__get_shared_name(sqlite3** db, int source_id, char* buffer, int size)
{
    if (!buffer || size < 1)
        return 0;
    library_sql sql;
    sql.add("SELECT name FROM shared_names WHERE source_id = ").integer(source_id);
    item_db_rows rows;
    int ok = item_db__query(db, sql.c_str(), &rows) == 1;
    if (ok)
        util_strncpy(buffer, rows.rows[0], size);
    item_db__free_rows(&rows);
    return ok;
}
