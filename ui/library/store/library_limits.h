// The limits the library file reader puts on texts, and the functions that
// bring a record within them. The reader refuses the whole file for a
// variable name longer than 27 bytes, a generic description longer than
// 250 bytes, an item number of a generic description longer than 60 bytes
// or a symbol name longer than 123 bytes, and any line break in a text
// splits a line. The places where texts enter the library and the writer
// both apply these, so that the user's library always loads again.
#pragma once

#include "core/records/vector_saved.h"

// Keeps every text of a library entry on one line and its variable names
// within 27 bytes (cut, never inside a character). In place.
void library_limits__fit_entry(measure_item* entry);

// Keeps a symbol's name (VS_NAME_SIZE bytes) on one line within 123
// bytes. In place.
void library_limits__fit_symbol_name(char* name);
void library_limits__fit_symbol(symbol_def* symbol);

// Keeps a generic description's item number and text on one line within
// 60 and 250 bytes. In place.
void library_limits__fit_generic(generic_desc* generic);
