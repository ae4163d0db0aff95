// Finding count symbols by name, for the annotation window's stamps, which
// remember their symbol by name. Names compare without regard to ASCII
// case. The two look-ups search in different orders on purpose: finding
// prefers the built-in drawings, while the id look-up prefers what the
// measurement store already holds.
#pragma once

#include "core/records/vector_saved.h"

struct vector;

// Copies into *out the symbol called `name`: a built-in ("Cross, Solid",
// "Check", "X", "$"), else the first of that name in the current phase's
// store, else the library's. *out is zeroed first. False when no phase is
// current, no store is loaded, a stored symbol cannot be copied, or none
// has the name.
bool symbol_find_by_name(vector* vec, const char* name, symbol_def* out);

// The id in the current phase's store of the symbol called `name`: the
// first stored one of that name; else the library's symbol of that name or,
// failing that, what symbol_find_by_name finds, added to the store (an
// equal stored symbol is reused). 0 when none, when adding is refused, or
// without a current phase and store.
int symbol_id_by_name(vector* vec, const char* name);
