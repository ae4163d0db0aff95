// Renewing a stored symbol's checksum text, so that a symbol's stored
// checksum is always the one computed from its current content (opening a
// volume renews every stored symbol's).
#pragma once

struct vector;

// Copies symbol `n` of the store of `phase`, computes its checksum text
// from its content (area count, name, outlines) and stores the text back
// without marking the store modified. True when stored; false without such
// a store or symbol, or when memory ran out.
bool symbol_cksum(vector* vec, int phase, int n);
