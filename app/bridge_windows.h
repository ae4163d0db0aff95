// What closing the main frame needs of the windows' modules: freeing what
// they keep for the whole program. Declared here so the shell never
// includes the windows' headers; each module defines its own.
#pragma once

struct session_info;
struct vector;

// Frees the database import's records, zeroes count and capacity and
// empties the last path. Returns its argument (null is allowed).
session_info* db_import__free_records(session_info* session);

// Frees the Find window's hit list of `vec` (null does nothing); count and
// capacity become 0. The list lives until the program closes.
void find_free_hits(vector* vec);

// Deletes every cached symbol list icon and the cache; count and capacity
// become 0.
void symbol_list_icons_free();
// Frees the library window's rows, icons and tag choices.
void library_window_free(session_info* s);
