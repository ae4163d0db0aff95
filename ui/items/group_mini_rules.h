// The Kenda-Creator's list without its window: one entry for each kind of
// group in use (groups whose compare checksums are equal), shown through
// the kind's first group in the store, with its items; separators and
// work-type headers between the kinds; the filter over item descriptions
// and work types.
#pragma once

#include <string>
#include <vector>

struct vector_saved;

// One row of the list.
struct mini_row {
    enum kind_t { separator, header, item } kind;
    std::string text;
    int item_index;   // the item's store index; -1 for separators and headers
    int group_index;  // the group the row belongs to
};

// The separator row's text.
extern const char* const k_mini_separator;

// The rows for a sheet whose scale has `units`: each kind of group (the
// first group of the store with that checksum) whose units are `units`
// (ASCII case ignored) and whose checksum is not empty, listed when
// `filter` is empty or found (ASCII case ignored) in its work type or in
// an item's expanded description.
std::vector<mini_row> measure_mini__list_rows(const vector_saved* store, const char* units,
                                              const char* filter);

// Whether `text` contains `part`, ASCII letters compared without case.
bool measure_mini__contains_nocase(const char* text, const char* part);
