// The rows of the library window's list and what they decide: filling the
// rows from the list query, the text of a cell, and the state of the
// window's buttons for a selection. Plain functions; no toolkit.
#pragma once

#include <string>
#include <vector>

struct item_db_rows;
struct library_list_row;
struct session_info;
struct sqlite3;
struct vector;

// Replaces the session's rows with one per line of the list query `result`
// (a line that cannot be read keeps empty fields). The row count.
int library_rows__fill(session_info* s, vector* v, const item_db_rows* result);
// Frees the rows.
void library_rows__free(session_info* s);

// The shown text of `column` of a row. `show_var_name` off shows each
// variable of the description as "?"; `labor_units` shows labour as hours
// per unit, else as a production rate.
std::string library_rows__cell_text(const library_list_row& row, int column, bool show_var_name,
                                    bool labor_units);

// What the selected rows are, as far as the buttons care.
struct library_selection {
    int count = 0;             // selected rows (a row whose entry fails to read counts)
    bool has_kind = true;      // every entry read has a raw kind
    bool same_kind_own = true; // one raw kind, every listing own
    bool any_shared = false;   // a selected row belongs to another account
};

// Reads the entries of the selected rows (`selected`: row indexes in order)
// from the database; the pass stops at an entry or alias that fails to
// read.
library_selection library_rows__selection(sqlite3** db, const library_list_row* rows,
                                          int row_count, const std::vector<long>& selected);

// The buttons' states for a selection.
struct library_buttons {
    std::string selected_text;   // "1 Entry Selected" / "%d Entries Selected"
    bool edit_tags = false;
    bool copy = false;
    bool edit_entry = false;
    std::string edit_entry_label = "Edit Entry";
    bool create_items = false;
    std::string create_items_label;  // empty: unchanged
    bool create_items_new = false;
    bool create_separate = false;
};
library_buttons library_rows__buttons(const library_selection& selection, bool group_has_items);

// The row to select again after a refill: the last row with the three
// remembered ids, or -1.
long library_rows__find(const library_list_row* rows, int row_count, int source_id, int entry_id,
                        int alias_rowid);

// The three ids that begin a row of the list.
struct library_row_ids {
    int source_id;
    int entry_id;
    int alias_rowid;
};

// A new array (the caller frees it with free()) of the ids of the list's
// rows in order; *count is set in any case (null and 0 without rows).
library_row_ids* library__list_row_ids(session_info* session, int* count);
