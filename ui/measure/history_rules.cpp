// The entries of the annotation history.
#include "ui/measure/history_rules.h"

#include "measure/model/vector_saved_access.h"
#include "ui/annot/store/annot_text.h"
#include "ui/library/store/item_db.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

// Turns the annotation records of one sheet into a dated list by way of the annot_history table.
// annot_history_build first notes where each revision begins, then walks the records in store
// order and asks history_action to name each change by comparing a revision with its predecessor.
// The rows it inserts are read back sorted by time, so the table supplies both the order and the
// limit of one entry per second. The functions in the unnamed namespace hold no state.
bool sheet_link(const annot& a)
{
    return a.ref_volume_id != 0 || a.ref_sheet_id != 0;
}

bool any_link(const annot& a)
{
    return sheet_link(a) || a.ref_url_count != 0;
}

// Coordinates are compared exactly, without a tolerance, so the smallest shift counts as a change.
bool same_points(const annot& a, const annot& b)
{
    if (a.point_count != b.point_count)
        return false;
    // With a single point, or when either array is missing, only the `point` member is compared.
    if (a.point_count == 1 || !a.points || !b.points)
        return a.point.x == b.point.x && a.point.y == b.point.y;
    for (int i = 0; i < a.point_count; i++)
        if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y)
            return false;
    return true;
}

// The key of revision `rev` of annotation `annot_id`.
unsigned long long revision_key(int annot_id, int rev)
{
    // The widening cast comes before the shift, or the annotation number would be lost. The
    // unsigned cast of `rev` keeps a negative value from spreading into the upper half. Annotation
    // 3, revision 2 gives 0x300000002.
    return (unsigned long long)(unsigned int)annot_id << 32 | (unsigned int)rev;
}

const char* const insert_sql =
    "INSERT INTO annot_history ( time, action, type ) VALUES ( ?1, ?2, ?3 )";

// Adds one entry through the prepared insert; false when its second is
// taken (reported as every refused statement is).
bool history_insert_run(item_db_statement* insert, long long time, const char* action,
                        const char* type)
{
    return item_db__bind_int(insert, 1, time) && item_db__bind_text(insert, 2, action) &&
           item_db__bind_text(insert, 3, type) && item_db__run(insert) == 1;
}

} // namespace

// The first matching test decides, so the order matters: coming back from hidden outranks a link
// change, and a link change outranks moved points.
const char* history_action(const annot& c, const annot* p)
{
    if (c.rev == 0)
        return "Drawn";
    if (!p)
        return "Edit";
    if (p->hidden > 0)
        return "Un-hid";
    // A sheet link replaced by a URL is not an unlinking: any_link(c) still holds, so the result
    // falls through to "Re-drawn" or "Edit".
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

history_build annot_history_build(sqlite3** db, const vector_saved* store, int sheet_id,
                                  std::vector<history_entry>* entries)
{
    entries->clear();
    item_db__exec(db, "DELETE FROM annot_history");
    const int count = store ? vector_saved__annot_count(store) : 0;
    // Where the first record of each revision of the sheet is: asking the
    // store for the revision before each one walked the whole store per
    // revision.
    std::unordered_map<unsigned long long, int> first_of_revision;
    // emplace ignores a key that is already present, so the lowest record index wins when a
    // revision occurs more than once.
    for (int n = 0; n < count; n++) {
        const saved_annot& r = store->annotations[n];
        if (sheet_id == -1 || r.sheet_id == sheet_id)
            first_of_revision.emplace(revision_key(r.annot_id, r.rev), n);
    }
    // One prepared insert inside a savepoint, not a statement parsed and
    // committed per entry.
    item_db_statement insert;
    const bool prepared = item_db__prepare(db, insert_sql, &insert) == 1;
    const bool saving = prepared && item_db__exec(db, "SAVEPOINT annot_history");
    bool ok = true;
    for (int n = 0; ok && n < count; n++) {
        if (vector_saved__annot_sheet_id(store, n) != sheet_id)
            continue;
        annot c;
        // Zeroing gives vector_saved__free_annot a defined record even when the copy fails. The
        // same holds for `p` below, which is freed even if nothing was copied into it.
        memset(&c, 0, sizeof c);
        if (!vector_saved__get_annot(store, n, &c)) {
            vector_saved__free_annot(&c);
            ok = false;
            break;
        }
        char type[31] = "";
        vector_annot_aux__type_name(c.type, c.arrow1, c.arrow2, type, sizeof type);
        // With a drawing time of 500, a hiding time of 400 adds nothing, while 500 adds "Hid".
        // That insert runs first, so on equal times it takes the second and the drawing entry is
        // refused.
        if (c.when_hid > 1 && c.when_hid >= c.when)
            history_insert_run(&insert, c.when_hid, "Hid", type);
        if (c.when > 1) {
            annot p;
            memset(&p, 0, sizeof p);
            bool has_previous = false;
            // Revision 0 has no predecessor. A later revision whose predecessor is not in the map,
            // or cannot be copied, passes null and is called "Edit".
            if (c.rev > 0) {
                const auto previous = first_of_revision.find(revision_key(c.annot_id, c.rev - 1));
                has_previous = previous != first_of_revision.end() &&
                               vector_saved__copy_annot(store, previous->second, &p);
            }
            history_insert_run(&insert, c.when, history_action(c, has_previous ? &p : nullptr),
                               type);
            vector_saved__free_annot(&p);
        }
        vector_saved__free_annot(&c);
    }
    item_db__finalize(&insert);
    if (saving)
        item_db__exec(db, "RELEASE annot_history");
    // One failed copy discards the whole history, so no partial list remains in the table.
    if (!ok) {
        item_db__exec(db, "DELETE FROM annot_history");
        return HISTORY_NOT_BUILT;
    }
    item_db_rows rows;
    const int found =
        item_db__query(db, "SELECT time, action, type FROM annot_history ORDER BY time", &rows);
    if (found < 0)
        return HISTORY_UNREAD;
    if (found == 0)
        return HISTORY_BUILT;
    entries->reserve((size_t)rows.count);
    for (int i = 0; i < rows.count; i++) {
        const char* line = rows.rows[i];
        const char* tab1 = strchr(line, '\t');
        const char* tab2 = tab1 ? strchr(tab1 + 1, '\t') : nullptr;
        if (!tab2)
            continue;
        // atoll stops at the first tab: "500\tDrawn\tLine" gives 500, "Drawn" and "Line". The
        // strings are copies, so they outlive the rows freed below.
        entries->push_back({atoll(line), std::string(tab1 + 1, tab2), std::string(tab2 + 1)});
    }
    item_db__free_rows(&rows);
    return HISTORY_BUILT;
}
