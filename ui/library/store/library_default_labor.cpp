// Default labor units of item numbers from the library and the company
// production rates.
#include "ui/library/store/library_default_labor.h"

#include "core/records/session_info.h"
#include "core/util_string.h"
#include "ui/library/store/library_db.h"

#include <strings.h>

namespace {

// The values of one group of entries: none, one common value, or several
// that disagree.
struct candidates {
    bool any = false;
    bool differ = false;
    double value = 0;

    void add(double v)
    {
        // Zero stands for no value, so such an entry neither decides nor disagrees: 0, 2, 2 gives
        // the common value 2.
        if (v == 0)
            return;
        // Compared with the last value kept, exactly and without tolerance. Once set, the mark
        // stays: 2, 3, 3 still counts as differing.
        if (any && v != value)
            differ = true;
        value = v;
        any = true;
    }
};

} // namespace

double library__default_labor_unit(session_info* s, vector*, const measure_item* item,
                                   int* several)
{
    if (several)
        *several = 0;
    if (!s || !s->item_db || !item || !item->item_num[0])
        return 0;
    item_db_rows rows{};
    if (library_db__select_by_item_num(&s->item_db, item->item_num, &rows) <= 0) {
        item_db__free_rows(&rows);
        return 0;
    }
    // Read once before the loop, as all rows share this item number.
    const double company = library_db__get_prod_rate(&s->item_db, item->item_num);
    candidates same, other;
    for (int i = 0; i < rows.count; i++) {
        measure_item entry;
        if (!library_db__parse_entry_row(0, rows.rows[i], &entry))
            continue;
        const double value = entry.global && company != 0 ? company : entry.labor_unit;
        if (!strcasecmp(entry.description, item->description))
            same.add(value);
        else
            other.add(value);
    }
    item_db__free_rows(&rows);
    // The other entries are a fallback for no value at all, not for disagreement: with 2 and 3
    // among the same descriptions the result is 0 and *several is 1, even if every other entry
    // says 4.
    const candidates& decide = same.any ? same : other;
    if (!decide.any)
        return 0;
    if (decide.differ) {
        if (several)
            *several = 1;
        return 0;
    }
    return decide.value;
}
