// The part of the loaded item library that lives outside the item
// database: the changed flag, the next own entry id, the library symbols
// and the generic descriptions; and the phrase replacements that a load of
// a global shared library applies to descriptions.
#pragma once

#include "core/records/vector_saved.h"

#include <cstdint>

// One per loaded volume, allocated zero-filled by the first successful
// load_library and freed by unload_library; `vector` holds its address.
struct library_saved {
    uint8_t changed;          // the own library changed since its last upload
    int next_entry_id;        // entry id of the next new own entry
    int symbol_capacity;
    int symbol_count;
    symbol_def* symbols;      // growable; own (source 0) and shared symbols
    int generic_capacity;
    int generic_count;
    generic_desc* generics;   // growable; from_library is 1 for a shared library's
};

enum { LIB_SUBST_TEXT_SIZE = 104, LIB_SUBST_MAX = 25 };

// One phrase replacement of the account.
struct lib_subst {
    char search[LIB_SUBST_TEXT_SIZE];
    char replace[LIB_SUBST_TEXT_SIZE];
};
