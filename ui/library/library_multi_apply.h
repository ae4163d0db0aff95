// Applying an edit of several library entries: storing the fields the user
// changed in the Edit Multiple Entries dialog into every selected listing,
// and changing the raw source of the selected own entries. The toolkit
// half (the dialog's close handler) reads the dialog and the selected rows
// and calls these.
#pragma once

#include "core/records/vector_saved.h"

struct session_info;
struct vector;
class wxWindow;

// One selected row of the library list.
struct library_listing {
    int source_id;    // 0 own library, else the shared library's owner
    int entry_id;
    int alias_rowid;  // > 0: the row lists the entry under this alias
};

// Asks "One or more selected entries have multiple copies, update all?"
// (caption "Kendavor", Yes, No, Cancel) over `parent`; *answer is 1 Yes,
// 0 No, -1 Cancel or any other close.
void library_multi__ask_update_copies(int* answer, wxWindow* parent);

// What a Save did.
struct library_multi_result {
    int stored;         // rows whose change was stored (left rows included)
    bool cancelled;     // the copies question was cancelled: nothing stored
    bool failed;        // a row failed: it was rolled back and the walk ended
    bool reopen;        // the library window is to be shown again
};

// Stores the edit in the selected rows in order. `edited` is what the
// dialog reads now (N); the session's multi_ref (M) and multi_choice hold
// what it showed and the attribute choices. Each row is stored whole or
// not at all; a failed row ends the walk with a message (over
// `main_frame`) saying how many rows were stored. The library window is
// then shown again (library__open_dlg), also after a cancel.
library_multi_result library_multi__apply_save(session_info* session, vector* vec,
                                               const library_listing* rows, int count,
                                               const measure_item* edited, wxWindow* main_frame);

// Gives the selected own entries the raw kind `raw_kind` (1..5) with
// `units` (the group's unit name) and resets their formulas, keeping their
// texts, labour unit, colour, symbol and line width; each is stored with
// the library's questions over `main_frame`. false when an entry cannot
// be read or the kind is outside 1..5 (the walk then ends).
bool library_multi__apply_input(session_info* session, vector* vec, const library_listing* rows,
                                int count, int raw_kind, const char* units, wxWindow* main_frame);
