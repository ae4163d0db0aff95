// The entries of the annotation history.
#include "ui/measure/history_rules.h"

#include "measure/model/vector_saved_access.h"
#include "ui/annot/store/annot_text.h"
#include "ui/library/store/item_db.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool sheet_link(const annot& a)
{
    return a.ref_volume_id != 0 || a.ref_sheet_id != 0;
}

bool any_link(const annot& a)
{
    return sheet_link(a) || a.ref_url_count != 0;
}

bool same_points(const annot& a, const annot& b)
{
    if (a.point_count != b.point_count)
        return false;
    if (a.point_count == 1 || !a.points || !b.points)
        return a.point.x == b.point.x && a.point.y == b.point.y;
    for (int i = 0; i < a.point_count; i++)
        if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y)
            return false;
    return true;
}

} // namespace

const char* history_action(const annot& c, const annot* p)
{
    if (c.rev == 0)
        return "Drawn";
    if (!p)
        return "Edit";
    if (p->hidden > 0)
        return "Un-hid";
    if (sheet_link(*p) && !any_link(c))
        return "Unlinked";
    if (!any_link(*p) && any_link(c))
        return "Linked";
    if (!sheet_link(*p) && p->ref_url_count != 0 && !any_link(c))
        return "Unlinked";
    if (!same_points(*p, c))
        return "Re-drawn";
    return "Edit";
}

bool annot_history_insert(sqlite3** db, long long time, const char* action, const char* type)
{
    char quoted_action[64], quoted_type[80], sql[1000];
    if (!item_db__quote(action, quoted_action, sizeof quoted_action) ||
        !item_db__quote(type, quoted_type, sizeof quoted_type))
        return false;
    snprintf(sql, sizeof sql,
             "INSERT INTO annot_history ( time, action, type ) VALUES ( %lld, %s, %s )", time,
             quoted_action, quoted_type);
    return item_db__exec(db, sql) == 1;
}

bool annot_history_build(sqlite3** db, const vector_saved* store, int sheet_id,
                         std::vector<history_entry>* entries)
{
    entries->clear();
    item_db__exec(db, "DELETE FROM annot_history");
    const int count = store ? vector_saved__annot_count(store) : 0;
    for (int n = 0; n < count; n++) {
        if (vector_saved__annot_sheet_id(store, n) != sheet_id)
            continue;
        annot c;
        memset(&c, 0, sizeof c);
        if (!vector_saved__get_annot(store, n, &c)) {
            vector_saved__free_annot(&c);
            item_db__exec(db, "DELETE FROM annot_history");
            return false;
        }
        char type[31] = "";
        vector_annot_aux__type_name(c.type, c.arrow1, c.arrow2, type, sizeof type);
        if (c.when_hid > 1 && c.when_hid >= c.when)
            annot_history_insert(db, c.when_hid, "Hid", type);
        if (c.when > 1) {
            annot p;
            memset(&p, 0, sizeof p);
            const bool has_previous =
                c.rev > 0 && vector_saved__find_annot_rev(store, sheet_id, c.annot_id, c.rev - 1, &p);
            annot_history_insert(db, c.when, history_action(c, has_previous ? &p : nullptr), type);
            vector_saved__free_annot(&p);
        }
        vector_saved__free_annot(&c);
    }
    item_db_rows rows;
    if (item_db__query(db, "SELECT time, action, type FROM annot_history ORDER BY time", &rows) <= 0)
        return true;
    for (int i = 0; i < rows.count; i++) {
        const std::string line = rows.rows[i];
        const size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
        if (tab1 == std::string::npos || tab2 == std::string::npos)
            continue;
        entries->push_back({atoll(line.substr(0, tab1).c_str()),
                            line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)});
    }
    item_db__free_rows(&rows);
    return true;
}
