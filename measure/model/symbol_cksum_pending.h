// Renewing a stored symbol's checksum text, which the symbol pictures of
// the measurement tools own; it is declared here, with its whole (small)
// behaviour, so that opening a volume can renew every stored symbol's
// checksum before the tools' module lands.
#pragma once

struct vector;

// Copies symbol `n` of the store of `phase`, computes its checksum text
// from its content (area count, name, outlines) and stores the text back
// without marking the store modified. True when stored; false without such
// a store or symbol, or when memory ran out.
bool symbol_cksum(vector* vec, int phase, int n);
