// Stand-in for the row list of the library window until it is built: the
// ids that begin each of its rows, which Create Item needs to keep a row
// selected when the entry of the remembered row is deleted.
#pragma once

struct session_info;

// The three ids that begin a row of the library window's list.
struct library_row_ids {
    int source_id;
    int entry_id;
    int alias_rowid;
};

// A new array (the caller frees it with free()) of the ids of the library
// window's rows in list order; *count is set in any case. Stand-in: the
// window lists no rows yet (null, 0).
library_row_ids* library__list_row_ids(session_info* session, int* count);
