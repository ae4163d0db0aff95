// Plain records of the item library that `session_info` holds: the
// account's item-number generator, one record of a pricing and labour
// database being imported, and the attribute choices of the edit of
// several library entries.
#pragma once

#include <cstdint>

// The account's item-number generator (read and written with the server's
// item_num_gen verbs).
struct item_number_generator {
    char prefix[24];
    int32_t next_number;   // the next number to try; 0 or less: none
    char result[244];      // the last item number produced
};

// One record of a pricing and labour database file.
struct db_import_record {
    char tag1[204];
    char tag2[204];
    char tag3[204];
    char item_num[68];
    char description[1004];
    char units[84];
    double labor_unit;     // hours per unit; 0 none
};

// What the Edit Multiple Entries dialog has chosen for the attributes that
// have no text field; -1 still means mixed, to be left alone.
struct multi_choice_set {
    int32_t prec;
    int32_t round_up;
    int32_t has_color;
    int32_t r;
    int32_t g;
    int32_t b;
    int32_t symbol_id;
};
