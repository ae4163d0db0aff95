// What the group layer takes from the item library: default production
// rates for a group's items, and the generic descriptions of item numbers
// kept either in the library or in the measurement store.
#pragma once

#include "core/records/vector.h"

class wxWindow;
struct session_info;

// Source modes of the calling dialogs whose generic descriptions live in
// the item library; the other modes use the measurement store.
enum { GENERIC_FROM_LIBRARY_A = 3, GENERIC_FROM_LIBRARY_B = 4 };

// For each item of the current group whose labor unit is 0, the library's
// default labor unit of its item number. Without `apply`: true when any
// item would get one (or when several entries of a number disagree).
// With `apply`: the defaults are written into the items, a disagreement
// is reported once ("One or more Items have multiple matching library
// entries with different default production rates."), and the number of
// items set is told ("Set default production rate on 1 Item" / "... on %d
// Items"); true when any item got a default. False in the measuring
// state's basic mode, in temporary mode, without a current group or items.
bool group__set_default_prod_rates(session_info* s, vector* v, bool apply, wxWindow* parent);

// Copies the generic description of `item_num` into `out` (size bytes)
// and sets *own (may be null): from the library in modes 3 and 4 (own as
// the library says), else from the store (own always set). True when one
// was found.
bool group__lookup_generic_desc(vector* v, int source_mode, const char* item_num, int* own,
                                char* out, int size);

// Sets, replaces or (empty text) removes the generic description of
// `item_num` in the library (modes 3 and 4) or the store. Nothing for an
// empty item number.
void group__set_generic_desc(vector* v, int source_mode, const char* item_num, const char* text);

// Copies the library's generic description of `item_num` into the store.
// True when the library had one.
bool group__set_generic_from_library(vector* v, const char* item_num);
