// The database import dialog's pull-downs and rows (see db_import_view.h).
//
// The records are sorted by tag 1, so the tag 1 pull-down takes a value
// whenever it changes; the other pull-downs look a new value up among
// those they hold (case ignored), through a set of lower-cased values so a
// large file stays one quick pass.
#include "ui/library/db_import_view.h"

#include "core/records/session_info.h"
#include "core/util_string.h"
#include "measure/model/group_item_formula.h"
#include "ui/library/db_import.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unordered_set>

namespace {

const char* const ALL_TAGS = "<All Tags>";
const char* const ALL_UNITS = "<All Units>";
const char* const EMPTY_TAGS = "<Empty Tags>";
const char* const EMPTY_UNITS = "<Empty Units>";

std::string lower(const char* text)
{
    std::string out = text;
    for (char& c : out)
        c = (char)tolower((unsigned char)c);
    return out;
}

// One pull-down below tag 1: its values so far, and whether a passing
// record had the value empty.
struct pull_down {
    std::vector<std::string>* items;
    std::unordered_set<std::string> seen;
    std::string previous;
    bool any_empty = false;

    // An empty value counts even as the first one: the previous value
    // starts empty, and a list of records whose value is empty needs the
    // pull-down's "<Empty ...>" item to be chosen again.
    void take(const char* value)
    {
        if (!value[0]) {
            any_empty = true;
            return;
        }
        if (previous == value)
            return;
        previous = value;
        if (seen.insert(lower(value)).second)
            items->push_back(value);
    }
};

const char* filter_of(const session_info* s, int which)
{
    switch (which) {
    case DB_IMPORT_TAG_1: return s->db_import_filter_tag1;
    case DB_IMPORT_TAG_2: return s->db_import_filter_tag2;
    case DB_IMPORT_TAG_3: return s->db_import_filter_tag3;
    default: return s->db_import_filter_units;
    }
}

int selection_of(const std::vector<std::string>& items, const char* filter)
{
    if (!filter[0])
        return 0;
    for (size_t i = 0; i < items.size(); i++)
        if (strcasecmp(items[i].c_str(), filter) == 0)
            return (int)i;
    return -1;
}

} // namespace

void db_import__make_view(const session_info* s, db_import_view* view)
{
    *view = db_import_view{};
    for (int i = 0; i < 4; i++)
        view->items[i].push_back(i == DB_IMPORT_UNITS ? ALL_UNITS : ALL_TAGS);
    pull_down tag_2{&view->items[DB_IMPORT_TAG_2]}, tag_3{&view->items[DB_IMPORT_TAG_3]},
        units{&view->items[DB_IMPORT_UNITS]};
    std::string previous_tag_1;
    for (int n = 0; n < s->db_import_count; n++) {
        const db_import_record& r = s->db_import_records[n];
        if (previous_tag_1 != r.tag1) {
            view->items[DB_IMPORT_TAG_1].push_back(r.tag1[0] ? r.tag1 : EMPTY_TAGS);
            previous_tag_1 = r.tag1;
        }
        if (!db_import__filter_match(s->db_import_filter_tag1, r.tag1))
            continue;
        tag_2.take(r.tag2);
        if (!db_import__filter_match(s->db_import_filter_tag2, r.tag2))
            continue;
        tag_3.take(r.tag3);
        if (!db_import__filter_match(s->db_import_filter_tag3, r.tag3))
            continue;
        units.take(r.units);
        if (db_import__filter_match(s->db_import_filter_units, r.units))
            view->rows.push_back(n);
    }
    if (tag_2.any_empty)
        view->items[DB_IMPORT_TAG_2].push_back(EMPTY_TAGS);
    if (tag_3.any_empty)
        view->items[DB_IMPORT_TAG_3].push_back(EMPTY_TAGS);
    if (units.any_empty)
        view->items[DB_IMPORT_UNITS].push_back(EMPTY_UNITS);
    for (int i = 0; i < 4; i++)
        view->selection[i] = selection_of(view->items[i], filter_of(s, i));
}

std::string db_import__labor_text(double labor_unit, bool production_rates)
{
    if (labor_unit == 0)
        return std::string();
    char text[64];
    if (production_rates)
        group__format_reciprocal(labor_unit, text, sizeof text);
    else
        snprintf(text, sizeof text, "%g", labor_unit);
    return text;
}

bool db_import__choose_filter(session_info* s, db_import_pull_down which, const char* text)
{
    if (!text || !text[0])
        return false;
    const bool units = which == DB_IMPORT_UNITS;
    if (strcmp(text, units ? ALL_UNITS : ALL_TAGS) == 0)
        text = "";
    switch (which) {
    case DB_IMPORT_TAG_1: util_strncpy(s->db_import_filter_tag1, text, sizeof s->db_import_filter_tag1); break;
    case DB_IMPORT_TAG_2: util_strncpy(s->db_import_filter_tag2, text, sizeof s->db_import_filter_tag2); break;
    case DB_IMPORT_TAG_3: util_strncpy(s->db_import_filter_tag3, text, sizeof s->db_import_filter_tag3); break;
    case DB_IMPORT_UNITS: util_strncpy(s->db_import_filter_units, text, sizeof s->db_import_filter_units); break;
    }
    return true;
}
