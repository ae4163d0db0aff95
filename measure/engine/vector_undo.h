// The measurement undo list of the measuring state: indexes of finished
// measurements that an undo may reopen, most recent last.
//
// Only pushing and clearing live here so far; the point-by-point undo that
// reads the list comes with the rest of the measuring engine.
#pragma once

#include "core/records/vector.h"

// Appends measurement index `n` to the undo list of `v`, allocating the list
// (VECTOR_UNDO_MAX entries) on first use. A push onto a full list, onto a
// missing state, or when the list cannot be allocated is dropped silently.
void vector_undo__push(vector* v, int n);

// Empties the undo list: count 0, array freed. A missing state is ignored.
void vector_undo__clear(vector* v);
