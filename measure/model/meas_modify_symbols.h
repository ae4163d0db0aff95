// Count symbols of the measurement store: the built-in symbols the program
// makes without a library (the default count symbol "Cross, Solid" and the
// stamps), and the store operations that find a symbol by its checksum,
// add one, and store a renewed checksum.
//
// The store operations work on the store of the measuring state's current
// phase (the checksum setter on a given phase's store); without a measuring
// state, a current phase or its store they change nothing and return 0.
#pragma once

#include "core/records/vector_saved.h"

struct vector;

// Fill `symbol` with a built-in symbol: the record is zeroed, then given
// its name and outlines (id and source 0) and its checksum. 1 on success;
// 0 for a null record or when the checksum could not be made.
int meas_modify__symbol_cross_solid(symbol_def* symbol);
int meas_modify__symbol_check(symbol_def* symbol);
int meas_modify__symbol_x(symbol_def* symbol);
int meas_modify__symbol_dollar(symbol_def* symbol);
int meas_modify__symbol_paid(symbol_def* symbol);
int meas_modify__symbol_do_not_do(symbol_def* symbol);
int meas_modify__symbol_caution(symbol_def* symbol);

// The symbol_id of the first symbol of the current store whose checksum
// equals that of `s`; 0 when there is none, when `s` has an empty name, or
// without a current store.
int meas_modify__find_symbol_by_cksum(vector* v, const symbol_def* s);

// The id under which `s` is in the current store after the call: the id of
// an equal symbol (same checksum) already there, else a copy of `s` is
// appended with the highest id + 1 (1 in a store without symbols) and the
// store marked modified. 0 when refused: an empty name or one without a
// terminator within its 124 bytes, an area count outside 1..20, no current
// store, or memory ran out.
int meas_modify__add_symbol(vector* v, const symbol_def* s);

// Copies the 64-character `checksum` into symbol n of the store of `phase`
// (an index of v->phase_stores) without marking the store modified. 1, or 0
// when n is negative or not below the symbol count, or the phase has no
// store.
int meas_modify__set_symbol_cksum(vector* v, int phase, int n, const char* checksum);
