// The Kenda-Creator's list rows (group_mini_rules.h).
#include "ui/items/group_mini_rules.h"

#include "core/records/vector_saved.h"

#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>

// Turns the measurement store into plain row data without touching a control.
// measure_mini__list_rows asks use_separators whether dividing lines are needed, indexes the items
// by group id, then walks the groups in store order and emits an optional separator, an optional
// header and the item rows. The store is only read, and nothing is kept between calls.
const char* const k_mini_separator = "==========================";

bool measure_mini__contains_nocase(const char* text, const char* part)
{
    // An empty part matches even an empty text, for which the loop below would not run at all.
    if (!part[0])
        return true;
    const size_t n = strlen(part);
    for (const char* at = text; *at; at++)
        if (strncasecmp(at, part, n) == 0)
            return true;
    return false;
}

namespace {

// Separators are worth drawing when some group has a work type or more
// than one item.
bool use_separators(const vector_saved* store)
{
    std::vector<int> items(store->group_count, 0);
    for (int g = 0; g < store->group_count; g++)
        if (store->groups[g].work_type[0])
            return true;
    // Items find their group by id; one pass counts them per group.
    std::unordered_map<int, int> index_of;
    for (int g = 0; g < store->group_count; g++)
        index_of[store->groups[g].group_id] = g;
    for (int i = 0; i < store->item_count; i++) {
        // Items whose group id is not in the store are left out. The second item of a group raises
        // its count to 2, which ends the search.
        auto found = index_of.find(store->items[i].group_id);
        if (found != index_of.end() && ++items[found->second] > 1)
            return true;
    }
    return false;
}

} // namespace

std::vector<mini_row> measure_mini__list_rows(const vector_saved* store, const char* units,
                                              const char* filter)
{
    std::vector<mini_row> rows;
    if (!store || !units)
        return rows;
    const char* wanted = filter ? filter : "";
    const bool separators = use_separators(store);
    // The items of each group in store order, found once.
    std::unordered_map<int, std::vector<int>> items_of;
    for (int i = 0; i < store->item_count; i++)
        items_of[store->items[i].group_id].push_back(i);
    std::unordered_set<std::string> seen;
    bool first = true;
    for (int g = 0; g < store->group_count; g++) {
        const measure_group& group = store->groups[g];
        if (!group.compare_cksum[0])
            continue;
        // Only the first group of a kind, of any units, stands for it.
        if (!seen.insert(group.compare_cksum).second)
            continue;
        if (strcasecmp(group.units, units) != 0)
            continue;
        // A group without items gets an empty list here, so it can still add a header and, with an
        // empty filter, passes unfiltered.
        const std::vector<int>& items = items_of[group.group_id];
        if (wanted[0]) {
            bool found = measure_mini__contains_nocase(group.work_type, wanted);
            for (size_t k = 0; k < items.size() && !found; k++)
                found = measure_mini__contains_nocase(store->items[items[k]].expanded_description,
                                                      wanted);
            if (!found)
                continue;
        }
        // `first` changes only once a kind is really listed, so kinds dropped by the filter never
        // leave a separator at the top.
        if (separators && !first)
            rows.push_back({mini_row::separator, k_mini_separator, -1, g});
        first = false;
        if (group.work_type[0])
            rows.push_back({mini_row::header,
                            std::string("         - ") + group.work_type + " -", -1, g});
        for (int i : items) {
            const measure_item& item = store->items[i];
            // The item number is just a fallback for display; the filter above does not search it.
            rows.push_back({mini_row::item,
                            item.expanded_description[0] ? item.expanded_description
                                                         : item.item_num,
                            i, g});
        }
    }
    return rows;
}
