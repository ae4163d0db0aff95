// What the library file needs of other subsystems: the symbol block and
// generic description block readers shared with the measurement file, the
// outline text of a symbol area, the upgrade notice, and the converter of
// version 1 library files. Implemented by those subsystems; library tests
// link doubles.
#pragma once

#include "core/records/vector_saved.h"

#include <cstdio>

class wxWindow;

// Reads a symbol block ("symbol_count=" ... "end_symbol") from `file` with
// the 6000-byte line buffer `line`, appending the symbols with `source_id`
// to the growable array (*symbols, *count, *capacity). 1 ok, 0 on any
// deviation. `unused` is null.
int symbols__read(char* unused, FILE* file, int source_id, char* line, int* count,
                  symbol_def** symbols, int* capacity);

// Reads an optional generic description block, appending records with the
// shared flag. When the block is absent the file position is restored and
// 1 returned; 0 on a deviation.
int mea_read__read_generics(char* unused, FILE* file, int shared, char* line, int* count,
                            generic_desc** generics, int* capacity);

// Writes the outline text of one symbol area into `buffer` (360 bytes):
// T, W or S, the point count, then ",x,y" per point.
void symbol_area__format(const symbol_area* area, char* buffer, int size);

// Shows the program's upgrade notice with `message`; with `end_program`
// its skip button ends the program.
void show_upgrade_required(const char* message, int end_program, wxWindow* frame);

// Converts a version 1 library file into a version 2 file at the path with
// "_upgraded" appended. Nonzero on success.
int legacy__upgrade_library(const char* path);
