// The annotation history of a sheet without windows: the action word of a
// revision, and the dated entries made through the item database's
// annot_history table, which keeps one entry per second.
#pragma once

#include "core/records/vector_saved.h"

#include <string>
#include <vector>

struct sqlite3;

// The action of revision `c` given the revision before it (`previous`, null
// when there is none): "Drawn", "Un-hid", "Unlinked", "Linked", "Re-drawn"
// or "Edit".
const char* history_action(const annot& c, const annot* previous);

struct history_entry {
    long long time;
    std::string action;
    std::string type;
};

// What annot_history_build made of a sheet's records.
enum history_build {
    HISTORY_NOT_BUILT,   // a record could not be copied: nothing to list
    HISTORY_BUILT,       // `entries` holds the history (empty: nothing to list)
    HISTORY_UNREAD,      // the entries could not be read back from the table
};

// Empties annot_history and refills it from the records of `store` on
// sheet `sheet_id`, then reads the entries in time order into `entries`.
// Times of 1 and below (the present and "before annotations") and a hiding
// time before its drawing time are left out. `entries` stays empty unless
// the result is HISTORY_BUILT.
history_build annot_history_build(sqlite3** db, const vector_saved* store, int sheet_id,
                                  std::vector<history_entry>* entries);
