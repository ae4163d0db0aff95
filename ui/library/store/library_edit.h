// Changing the own library: saving an item as an entry (asking the user
// when an equal entry exists), aliases, editing, retagging and deleting one
// listing of an entry, item numbers, the changed flag, library symbols and
// generic descriptions. Every change marks the library changed so that the
// next measurement save uploads it. Questions and notices go through
// library__save_prompt and the message-box bridge.
#pragma once

#include "core/records/rgb_color.h"
#include "core/records/vector_saved.h"
#include "ui/library/store/library_saved.h"

struct library_entry_updater;
struct session_info;
struct sqlite3;
struct vector;
class wxWindow;

// Codes of library__save_prompt.
enum library_prompt_code {
    LIBRARY_PROMPT_ALREADY_SAVED = 1,
    LIBRARY_PROMPT_UPDATE_ALL_COPIES = 2,
    LIBRARY_PROMPT_ONLY_RATE_CHANGED = 3,
    LIBRARY_PROMPT_DUPLICATE_OWN = 4,
    LIBRARY_PROMPT_DUPLICATE_SHARED = 5,
    LIBRARY_PROMPT_RATE_DIFFERS = 6,
    LIBRARY_PROMPT_RATE_SET = 7,
    LIBRARY_PROMPT_RATE_CLEAR = 8,
    LIBRARY_PROMPT_SYMBOL_DIFFERS = 9,
    LIBRARY_PROMPT_SYMBOL_SET = 10,
    LIBRARY_PROMPT_COLOR_DIFFERS = 11,
    LIBRARY_PROMPT_COLOR_CLEAR = 12,
    LIBRARY_PROMPT_COLOR_SET = 13,
    LIBRARY_PROMPT_SAVE_FAILED = 14,
    LIBRARY_PROMPT_DONE = 15
};

// Shows the library message of `code` over `parent`. True only when a
// question was answered Yes; notices and codes outside 1..15 give false
// (the latter show nothing).
bool library__save_prompt(int code, wxWindow* parent);

// Stores `item` under the three tags as a new own entry, as an alias of an
// equal entry, or as an update of an equal own entry, asking the user
// about differences unless `quiet` (then every question counts as Yes and
// no notice is shown). `color` (null: none), `line_width`, its variable and
// `symbol` (null: none) are what the new or updated entry takes. 1 when
// something was stored; 0 when nothing was. The item is not changed.
int library__save_entry(sqlite3** db, vector* vec, const char* tag_1, const char* tag_2,
                        const char* tag_3, const rgb_color* color, double line_width,
                        const char* line_width_var, const symbol_def* symbol,
                        const measure_item* item, int quiet, wxWindow* parent);

// library__save_entry with the item's own tags, colour, line width and
// library symbol (its symbol id and source id). 0 when a non-zero symbol
// id is not in the library.
int library__save_item(session_info* session, vector* vec, const measure_item* item, int quiet,
                       wxWindow* parent);

// Lists entry (source, entry) under the tags as an own alias unless an
// alias with exactly these tags exists (then notice 1 unless quiet, and 1).
// Otherwise the insert's result; success marks the library changed.
int library__save_alias(sqlite3** db, library_saved* saved, int source_id, int entry_id,
                        const char* tag_1, const char* tag_2, const char* tag_3, int quiet,
                        wxWindow* parent);

// Stores an edited entry (source, entry) or, with `alias_rowid` > 0, one
// listing of it. Without a parent window no question is asked (the answer
// is Yes) and no notice is shown. 1 when stored or when a notice ended it;
// 0 when nothing could be stored: a listing taken out to be saved apart
// then stays where it was.
int library__edit_entry(session_info* session, vector* vec, int source_id, int entry_id,
                        int alias_rowid, const measure_item* item, wxWindow* parent);

// Moves one listing of an entry (its own tags when alias_rowid <= 0) to
// the new tags. 1 when done; 0 for a missing or hidden entry, or the own
// tags of a shared entry.
int library__set_entry_tags(session_info* session, vector* vec, int source_id, int entry_id,
                            int alias_rowid, const char* tag_1, const char* tag_2,
                            const char* tag_3);

// Deletes one listing of an entry. Deleting the own tags of an own entry
// that has own aliases moves the entry to its first alias's tags instead.
// 1 when done; 0 for the own tags of a shared entry or a failed step.
int library__delete_entry(session_info* session, vector* vec, int source_id, int entry_id,
                          int alias_rowid);

// Gives `entry` (an own entry as read from the item database) the item
// number and stores it through the prepared update, for numbering many
// entries in a row; the update's result.
int library__store_entry_item_num(library_entry_updater* updater, vector* vec,
                                  measure_item* entry, const char* item_num);

// Deletes every own entry and own alias and every generic description.
int library__clear_own(session_info* session, vector* vec);

// The changed flag; without a loaded library: 0, and nothing is changed.
// Turns on the session's `show_areas_count` option when some shown entry
// has the raw description "Area Count" or "Length Count", and `show_addend`
// when some shown entry has an addend above 0 or an addend variable. Never
// turns them off.
void library__update_feature_flags(session_info* session);

void library__set_changed(vector* vec);
int library__is_changed(vector* vec);
void library__clear_changed(vector* vec);

// Sets (non-empty description) or removes (empty) the generic description
// of an item number, ASCII case ignored; a set one becomes own. 1 ok; 0
// when an argument or the library is missing.
int library__set_generic_desc(vector* vec, const char* item_num, const char* description);

// Copies the generic description of the item number (own first, then
// shared) into `buffer` (may be null) and sets *own (may be null) when it
// is own. 1 found, 0 not.
int library__get_generic_desc(vector* vec, const char* item_num, char* buffer, int size,
                              int* own);

// The id of the own symbol with the symbol's checksum, adding a copy as a
// new own symbol when there is none. -1 without a library or symbol.
int library__add_symbol(vector* vec, const symbol_def* symbol);
// Replaces the own symbol with the same id; false for id 0 or none.
bool library__update_symbol(vector* vec, const symbol_def* symbol);
// Id of the own symbol with that name (ASCII case ignored); 0 when none;
// -1 without a name or library.
int library__symbol_id_by_name(vector* vec, const char* name);
// Copies symbol number `index`; 0 when out of range.
int library__get_symbol(vector* vec, int index, symbol_def* out);
// Clears *out (may be null) and copies the first symbol of any source with
// that name; false for an empty name or none.
bool library__get_symbol_by_name(vector* vec, const char* name, symbol_def* out);
// Index of the symbol with that id and source; -1 when none or id 0.
int library__symbol_index(vector* vec, int symbol_id, int source_id);
// Copies the symbol with that id and source; false when none.
bool library__get_symbol_by_id(vector* vec, int symbol_id, int source_id, symbol_def* out);
// Number of library symbols of all sources; 0 without a library.
int library__symbol_count(vector* vec);
