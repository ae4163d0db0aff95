// What the measurement store and the tools above it call in the item
// library: loading, saving and unloading it with a volume, its changed
// flag, generic descriptions, default labour units and its symbols.
// Declared here so that the measure layer reaches them without including
// the library's headers above it; the library store (ui/library/store)
// defines them.
#pragma once

struct measure_item;
struct session_info;
struct symbol_def;
struct vector;
class wxWindow;

// Loads every library of the account into the item database. 1 when every
// library loaded; 0 otherwise (what was loaded before stays).
int library_load_all(session_info* session, vector* vec, wxWindow* frame, wxWindow* parent);

// Writes the own library file. 1 when the whole file was written.
int save_library(session_info* session, vector* vec);

// Empties the library tables and frees vec->library.
void unload_library(session_info* session, vector* vec);

// Turns on the session's Area Count and addend options when a shown entry
// needs them.
void library__update_feature_flags(session_info* session);

// The library's changed flag (0 without a library) and its clearing.
int library__is_changed(vector* vec);
void library__clear_changed(vector* vec);

// Sets (non-empty description) or removes the generic description of an
// item number; copies it (own first, then shared) into `buffer` with *own
// set when it is own. 1 done or found, 0 not.
int library__set_generic_desc(vector* vec, const char* item_num, const char* description);
int library__get_generic_desc(vector* vec, const char* item_num, char* buffer, int size,
                              int* own);

// The labour unit the library gives the item (0 when none or when its
// entries disagree, which sets *several).
double library__default_labor_unit(session_info* s, vector* v, const measure_item* item,
                                   int* several);

// Copies the library's symbol number `index`; 0 when out of range.
int library__get_symbol(vector* vec, int index, symbol_def* out);

// Copies the symbol with that id and source; false when none.
bool library__get_symbol_by_id(vector* vec, int symbol_id, int source_id, symbol_def* out);
