// Small library entries for the library store tests.
#pragma once

#include "core/util_string.h"
#include "core/records/vector_saved.h"
#include "ui/library/store/item_db.h"

#include <cstring>
#include <string>
#include <vector>

// A "Length" entry in feet with the given identity, tags and texts.
inline measure_item library_test_item(int source_id, int entry_id, const char* tag_1,
                                      const char* item_num, const char* description,
                                      const char* raw_units = "feet")
{
    measure_item item;
    memset(&item, 0, sizeof item);
    item.source_id = source_id;
    item.entry_id = entry_id;
    util_strncpy(item.raw_units, raw_units, sizeof item.raw_units);
    util_strncpy(item.raw_what, "Length", sizeof item.raw_what);
    item.mult_1 = item.mult_2 = item.divisor_1 = item.divisor_2 = 1;
    item.precision = 2;
    util_strncpy(item.tag_1, tag_1, sizeof item.tag_1);
    util_strncpy(item.item_num, item_num, sizeof item.item_num);
    util_strncpy(item.description, description, sizeof item.description);
    util_strncpy(item.units, "LF", sizeof item.units);
    return item;
}

// The result lines as strings, freeing the rows.
inline std::vector<std::string> library_test_lines(item_db_rows* rows)
{
    std::vector<std::string> lines;
    for (int i = 0; i < rows->count; ++i)
        lines.push_back(rows->rows[i]);
    item_db__free_rows(rows);
    return lines;
}
