// The rules of the symbol chooser without its window: the list of every
// symbol the program knows (the loaded store's, the library's, the
// built-in stamps), kept once per drawing and sorted by name; copying a
// chosen symbol's areas into the designer; making a choice available where
// its caller needs it (the store or the own library); and giving the
// current group its new symbol.
#pragma once

#include "core/records/session_info.h"

struct vector;
struct view;

// Appends an entry for `symbol` unless the list already has one with the
// same checksum text. The new entry, or null for a duplicate or when memory
// ran out.
symbol_choice* symbol_choice_add(session_info* s, const symbol_def* symbol, int source, int value);

// The list's order (for qsort): names without regard to ASCII case, then
// value ascending.
int symbol_choice_compare(const void* a, const void* b);

// Frees the list; count and capacity become 0.
void symbol_choices_clear(session_info* s);

// Rebuilds the list: the current phase's stored symbols (store index as
// value), the library's (own-library index, or -1 for another account's),
// then "Cross, Solid", "$", "Paid", "Do Not Do" and "Caution" (-1), each
// drawing once (the first met wins), sorted. False, with the list empty,
// without a current phase and store or when a symbol could not be copied.
bool symbol_choices_build(session_info* s, vector* vec);

// Index of the first entry whose checksum text is `checksum`; -1 for none
// or an empty text.
int symbol_choices_find(const session_info* s, const char* checksum);

// Appends to `design` each area of `from`, in order, that the design does
// not hold already (same flags, point count and points; two areas without
// points and with the same flags are equal). A symbol holds at most 20
// areas: areas that no longer fit are left out and counted in *left_out.
// Returns the number of areas added.
int symbol_design_import_areas(symbol_def* design, const symbol_def* from, int* left_out);

// A chosen symbol as its caller uses it.
struct symbol_pick {
    int id;                  // symbol id in the store or the own library
    int value;               // its store or own-library index
    char name[VS_NAME_SIZE];
};

// Makes the chooser's `entry` available where `caller` (symbol_select_caller)
// needs it: a library entry or a built-in goes into the current phase's
// store for the group and annotation callers (1, 2, 5); a stored symbol, a
// built-in or another account's symbol goes into the own library for the
// library callers (3, 4); what is already there keeps its id and index.
// False when adding was refused.
bool symbol_choice_make_available(vector* vec, int caller, const symbol_choice* entry,
                                  symbol_pick* out);

enum { GROUP_SYMBOL_FAILED = -1, GROUP_SYMBOL_UNCHANGED = 0, GROUP_SYMBOL_CHANGED = 1 };

// Gives the current group the picked symbol when its symbol differs: the
// group is written back, its measurements take its style, its items are
// recalculated and the view is marked for regeneration. Unchanged without
// a current group, while the phase may not be changed, or when the group
// already has that symbol; GROUP_SYMBOL_FAILED when the group could not be
// read or written.
int symbol_choice_apply_to_group(session_info* s, view* w, vector* vec, const symbol_pick* pick);
