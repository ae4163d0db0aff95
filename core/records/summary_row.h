// One line of the Item Summary list. The rows live in session_info
// (summary_rows, summary_row_count), owned by it; the Item Summary builds
// them and the checks before a transfer to a pricing application read them.
#pragma once

#include "core/records/rgb_color.h"

#include <cstdint>

struct summary_row {
    int32_t phase_index;     // phase whose store the row's first item came from
    int32_t group_index;     // group in that phase's store (full list only)
    int32_t item_index;      // item in that store; -1 for a group without items
    int32_t sheet_index;     // the group's sheet in the loaded volume's sheet table
    int32_t sort_by;         // the build's sort choice, 0..5
    int32_t combine_by;      // the build's combine-by choice, 0..5
    uint8_t zeros_first;     // "Zero Qtys First" at build time
    uint8_t zero_prod_first; // "Zero Prod. First" at build time
    rgb_color color;         // the group's colour
    int32_t symbol_index;    // the group's symbol for Count items, else -1
    char phase_name[26];     // filled when the project has two or more phases
    char item_num[244];
    char description[1004];  // expanded or generic description
    char units[84];
    char quantity[60];       // the quantity text (a combined row's formatted sum)
    char location[124];
    char work_type[208];
    char comp_pct[11];       // completion percent text
    int32_t precision;       // decimals of a combined row's quantity
    double quantity_value;   // numeric quantity of a combined row
    double labor_unit;       // hours per unit; 0 = no production rate
};
