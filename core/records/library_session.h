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

// One row of the library window's list: an entry, or an entry listed
// again through an alias under the alias's tags. Texts are UTF-8.
struct library_list_row {
    int32_t source_id;     // library holding the entry; 0 own
    int32_t entry_id;
    int32_t alias_rowid;   // alias listing the entry; 0 or less: the entry itself
    uint8_t shared;        // the listing belongs to another account
    uint8_t global;
    double labor_unit;
    char raw_units[52];
    char tag_1[204];
    char tag_2[204];
    char tag_3[204];
    char item_num[244];
    char description[1004];
    char formula[720];
    int32_t r;
    int32_t g;
    int32_t b;
    int32_t has_color;
    int32_t symbol_index;  // among the library symbols; -1 none
    int32_t image_index;   // the row's icon; -1 until first painted
    uint8_t image_made;    // the icon was drawn for this row
};

// One offered or chosen value of a tag level of the library window.
struct tag_choice {
    int32_t level;         // 1, 2 or 3
    uint8_t has_tag_1;     // qualified by tag_1 (details)
    uint8_t has_tag_2;     // qualified by tag_2 (level 3 details)
    char tag_1[204];
    char tag_2[204];
    char value[204];       // "<Empty Tags>" stands for an empty tag
};

// The chosen values of one tag level; empty: the level does not restrict.
struct tag_chosen_list {
    tag_choice* items;     // owned growable array
    int32_t count;
    int32_t capacity;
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
