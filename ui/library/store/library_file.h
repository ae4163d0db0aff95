// The library file: the text file in which every library travels. The
// reader fills the item database and `library_saved` from any version up
// to 11; the writer writes the own library back as version 11.
#pragma once

#include "ui/library/store/library_saved.h"

struct session_info;
struct sqlite3;
struct vector;
class wxWindow;

enum { LIBRARY_FILE_VERSION = 11 };

// Loads a library file. Without `path` it reads the own library at the
// library path of `vec` with source id 0; with a path, that shared library
// under `source_id` (its owner's user id). `global` marks a shared
// library's entries global and, with `substs` (`subst_count` of them),
// applies the phrase replacements to their descriptions. Allocates
// vec->library when there is none. Trace lines go to `log_path`.
// An own library file of just "empty" starts the own library empty, as
// library__start_empty_own does; a shared one loads nothing.
// 1 loaded (also for a file of just "empty"), 0 failed: what was inserted
// before the failure stays, and the file on disk is never changed except
// by the conversion of a version 1 file.
int load_library(sqlite3** db, vector* vec, const char* path, int source_id, int global,
                 const lib_subst* substs, int subst_count, wxWindow* parent,
                 const char* log_path);

// Makes the own library an empty one, as a new account has: allocates
// vec->library when there is none, with the next entry id 1. 1, or 0 when
// memory ran out.
int library__start_empty_own(vector* vec);

// Writes the own library (entries, own symbols, own generic descriptions,
// own aliases) as a version 11 file to the library path of `vec`, through a
// temporary file renamed over the old one. 1 when the whole file was
// written; 0 when a query fails, a row cannot be read back, there is no
// library path or no library, or the file cannot be written (the old file
// then stays). The changed flag is not touched.
int save_library(session_info* session, vector* vec);

// Empties entries, aliases and shared names, frees vec->library and sets
// it to null. Nothing when no library is loaded.
void unload_library(session_info* session, vector* vec);
