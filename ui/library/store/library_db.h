// The library entry store: every statement of the item library over the
// tables entries, aliases, prod_rates, entry_hides and shared_names of the
// item database, the two compare checksums that recognise equal entries,
// and the lists and counts of the library window.
//
// Every function takes the address of the item database handle first and
// returns 1 for success and 0 for failure unless its comment says otherwise.
// Texts reach SQL only quoted; tabs and line breaks in them become blanks on
// the way in, so that result lines and library files keep their columns.
#pragma once

#include "core/records/vector_saved.h"
#include "ui/library/store/item_db.h"

#include <string>

struct sqlite3_stmt;

// Field widths of the entry texts (terminator included).
enum {
    LIBRARY_TAG_SIZE = 204,
    LIBRARY_ITEM_NUM_SIZE = 244,
    LIBRARY_DESC_SIZE = 1004,
    LIBRARY_VAR_DESC_SIZE = 1604,
    LIBRARY_VAR_SIZE = 112,
    LIBRARY_RAW_UNITS_SIZE = 52,
    LIBRARY_RAW_DESC_SIZE = 26,
    LIBRARY_UNITS_SIZE = 84,
    LIBRARY_CKSUM_SIZE = 65
};

// One row of table aliases: an entry listed a second time under other tags.
struct library_alias {
    int rowid;                     // the table's row id, the alias's identity
    int alias_source_id;           // library holding the alias; 0 own
    int entry_source_id;           // the entry it lists
    int entry_id;
    char tag_1[LIBRARY_TAG_SIZE];  // empty tags are stored as ''
    char tag_2[LIBRARY_TAG_SIZE];
    char tag_3[LIBRARY_TAG_SIZE];
};

// The 34 columns that whole-entry queries select, in the row reader's order.
extern const char* const library_db_entry_columns;

// ---- checksums

// Writes the SHA-256 compare checksums of `item` as if it carried the three
// tags: cmp_cksum2 over tags (cut to 203, lower-cased) and formula,
// alias_cmp_cksum2 over the formula alone. Null tags count as empty.
void library_db__compute_cksums(measure_item* item, const char* tag_1, const char* tag_2,
                                const char* tag_3);
// As library_db__compute_cksums, but 0 (nothing written) when a tag is null.
int library_db__set_cksums(measure_item* item, const char* tag_1, const char* tag_2,
                           const char* tag_3);

// ---- entries

// Inserts the item as a shown entry, checksums recomputed from its tags.
int library_db__insert_entry(sqlite3** db, const measure_item* item);

// One INSERT of whole entries prepared once, for inserting many in a row
// (a library file) with each entry's values bound to it.
struct library_entry_inserter {
    sqlite3* db;
    sqlite3_stmt* statement; // null when not open
};
// Prepares the insert. 1 ok; 0 (nothing to close) on failure.
int library_db__inserter_open(sqlite3** db, library_entry_inserter* inserter);
// As library_db__insert_entry through the prepared insert.
int library_db__inserter_add(library_entry_inserter* inserter, const measure_item* item);
// Finalizes the insert; null or a closed one is ignored.
void library_db__inserter_close(library_entry_inserter* inserter);
// Updates own entry (0, item's entry id) with every field but global and
// show; 0 when the item's source id is not 0.
int library_db__update_entry(sqlite3** db, const measure_item* item);

// The UPDATE of library_db__update_entry prepared once, for updating many
// own entries in a row (renumbering) with each entry's values bound to it.
struct library_entry_updater {
    item_db_statement update;
};
// Prepares the update. 1 ok; 0 (nothing to close) on failure.
int library_db__updater_open(sqlite3** db, library_entry_updater* updater);
// As library_db__update_entry through the prepared update.
int library_db__updater_set(library_entry_updater* updater, const measure_item* item);
// Finalizes the update; a closed one is ignored.
void library_db__updater_close(library_entry_updater* updater);
int library_db__delete_entry(sqlite3** db, int source_id, int entry_id);
// Empties entries, aliases and shared names (all set) or only the own
// entries and own aliases of own entries. Rates and hides stay.
int library_db__clear(sqlite3** db, int all);
// Reads shown entry (source, entry) into *item (zeroed first); 1 only when
// exactly one row came back and was read.
int library_db__get_entry(sqlite3** db, int source_id, int entry_id, measure_item* item);

// The SELECT of library_db__get_entry prepared once, for reading many
// entries in a row (the selection of the library window, renumbering).
struct library_entry_reader {
    item_db_statement select;
};
// Prepares the select. 1 ok; 0 (nothing to close) on failure.
int library_db__reader_open(sqlite3** db, library_entry_reader* reader);
// As library_db__get_entry through the prepared select.
int library_db__reader_get(library_entry_reader* reader, int source_id, int entry_id,
                           measure_item* item);
// Finalizes the select; a closed one is ignored.
void library_db__reader_close(library_entry_reader* reader);
// Reads one row line of the entry column list (led by alias row id and
// alias source id when alias_prefix is set) into *item (zeroed first).
// 0 on a null argument or a field longer than its width.
int library_db__parse_entry_row(int alias_prefix, const char* line, measure_item* item);
// Finds the one shown entry carrying the item's cmp_cksum2 (exact set to 1)
// or else its alias_cmp_cksum2 (exact 0). Ids are -1 and the result 0 when
// no checksum is carried by exactly one entry.
int library_db__find_by_cksum(sqlite3** db, const measure_item* item, int* exact, int* source_id,
                              int* entry_id);
// Shown entries whose item number equals `item_num`, ASCII case ignored.
// Row count, or -1 on failure.
int library_db__select_by_item_num(sqlite3** db, const char* item_num, item_db_rows* rows);
// Clears item numbers and checksums of own entries and sets *changed.
int library_db__clear_item_nums(sqlite3** db, int* changed);
// Row queries: row count, or -1 on failure; rows freed by the caller.
int library_db__select_shown(sqlite3** db, item_db_rows* rows);
int library_db__select_own(sqlite3** db, item_db_rows* rows, int by_id);
// Every own entry in tag order (then entry id), each line the entry's
// "show" flag and then the entry column list: what renumbering reads.
int library_db__select_own_in_tag_order(sqlite3** db, item_db_rows* rows);
int library_db__list_source_items(sqlite3** db, int source_id, item_db_rows* rows);
// Own entries and shown shared entries; either output may be null.
int library_db__count_entries(sqlite3** db, int* own_count, int* shared_count);
// Shown entries of the count kinds / with an addend; 0 on failure.
int library_db__count_count_entries(sqlite3** db);
int library_db__count_addend_entries(sqlite3** db);

// ---- aliases

int library_db__insert_alias(sqlite3** db, int alias_source_id, int entry_source_id, int entry_id,
                             const char* tag_1, const char* tag_2, const char* tag_3);
// Reads one line of the alias column list into *alias (zeroed first).
int library_db__parse_alias_row(const char* line, library_alias* alias);
// Reads alias `rowid`; 1 when exactly one row was read.
int library_db__get_alias(sqlite3** db, int rowid, library_alias* alias);
// Row id of the first alias (any alias source) of the entry with exactly
// these tags; 0 when none.
int library_db__find_alias(sqlite3** db, int entry_source_id, int entry_id, const char* tag_1,
                           const char* tag_2, const char* tag_3);
// Row id of the first own alias of own entry `entry_id`; 0 when none.
int library_db__first_own_alias(sqlite3** db, int entry_id);
int library_db__update_alias_tags(sqlite3** db, int rowid, const char* tag_1, const char* tag_2,
                                  const char* tag_3);
int library_db__delete_alias(sqlite3** db, int rowid);
int library_db__count_aliases(sqlite3** db, int* own_count, int* shared_count);
// Own aliases in row-id order (alias column list); row count or -1.
int library_db__select_own_aliases(sqlite3** db, item_db_rows* rows);
// Own aliases of own entries as full entry rows under the aliases' tags.
int library_db__select_own_alias_entries(sqlite3** db, item_db_rows* rows);

// ---- company data and shared names

// The company production rate of the item number; 0 when none.
double library_db__get_prod_rate(sqlite3** db, const char* item_num);
// Sets, changes or (rate <= 0) removes the company rate. 1 also when there
// was nothing to do; 0 for a rate that is not a finite number or on failure.
int library_db__set_prod_rate(sqlite3** db, const char* item_num, double rate);
// Adds the company rate of an item number as a server file gives it, any
// number (0 and below included, exponent form too). 0 when the text is not
// one number, the item number already has a rate, or the insert fails.
int library_db__insert_prod_rate_text(sqlite3** db, const char* item_num, const char* rate_text);
int library_db__count_hides(sqlite3** db);
int library_db__list_hides(sqlite3** db, item_db_rows* rows);
// Adds one company-wide hide (item number and description are LIKE patterns).
int library_db__insert_hide(sqlite3** db, int lib_id, const char* item_num, const char* item_desc);
// Shows every entry, then hides each entry of a hide's library whose item
// number and description match the hide's patterns (ASCII case ignored).
int library_db__apply_hides(sqlite3** db);
int library_db__insert_shared_name(sqlite3** db, int source_id, const char* name);
// Copies the display name of shared library `source_id`; 1 when copied.
int library_db__get_shared_name(sqlite3** db, int source_id, char* buffer, int size);

// ---- lists of the library window
// `units` is the current units text in lower case; conditions are optional
// SQL texts (null for none) made by the builders below. Row count or -1.

int library_db__distinct_tag1(sqlite3** db, const char* units, item_db_rows* rows);
int library_db__distinct_tag2(sqlite3** db, const char* units, const char* entry_condition,
                              const char* alias_condition, int with_tag_1, item_db_rows* rows);
int library_db__distinct_tag3(sqlite3** db, const char* units, const char* entry_condition,
                              const char* alias_condition, const char* entry_condition_2,
                              const char* alias_condition_2, int with_tags_1_2,
                              item_db_rows* rows);
// Shown entries plus aliases of shown entries for the units; failed counts count 0.
int library_db__count_for_units(sqlite3** db, const char* units);
// The list of the library window: entries and aliases of the units, each row
// led by alias row id and alias source id (empty for the entry itself).
int library_db__select_list(sqlite3** db, const char* units, const char* entry_condition_1,
                            const char* alias_condition_1, const char* entry_condition_2,
                            const char* alias_condition_2, const char* entry_condition_3,
                            const char* alias_condition_3, item_db_rows* rows);
// The SQL text of that list; empty when a condition cannot be written.
std::string library_db__list_sql(const char* units, const char* entry_condition_1,
                                 const char* alias_condition_1, const char* entry_condition_2,
                                 const char* alias_condition_2, const char* entry_condition_3,
                                 const char* alias_condition_3);
// Values of one tag pull-down (level 1, 2 or 3), narrowed by the tags above
// it when given; values holding "---" are left out.
int library_db__tag_values(sqlite3** db, const char* tag_1, const char* tag_2, int level,
                           item_db_rows* rows);
// "<column> IN ( 'a', 'b' )" of the rows' non-empty first fields. A heap
// text freed by the caller, or null when no row contributed.
char* library_db__in_list(const item_db_rows* rows, const char* column);
// "(( tag_1 = 'A' AND tag_2 = 'B' ) OR ( ... ))" of the rows' tab-separated
// tags (the used ones, non-empty, each led by `prefix`). A heap text freed
// by the caller, or null when no row contributed.
char* library_db__tag_combo_list(const item_db_rows* rows, int use_tag_1, int use_tag_2,
                                 int use_tag_3, const char* prefix);
