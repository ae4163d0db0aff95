// The rules of the Library Options dialog without its window: reading the
// server's library status, the text of a shared library's line, the terms
// check of a ticked library, and keeping the account's phrase
// replacements (the Save rule and the add-then-delete of an edit).
#pragma once

#include <string>
#include <vector>

struct session_info;
class wxWindow;

// The working state of Library Options and the windows it opens: whether
// the account shares its own library, the last shared library whose terms
// were shown (its publishing account and its line) with the accounts
// agreed to since Library Options opened, and the phrase-replacement
// dialogs' edit mode and changed flag. One per main frame, zeroed at first.
struct library_options_state {
    int share_lib;
    int terms_account_id;
    int terms_index;
    int terms_agreed[100];
    int terms_agreed_count;   // 0..100; emptied when Library Options opens
    int custom_edit_mode;     // DLG_EditCustom edits the selected row (else adds)
    int custom_changed;       // a replacement changed since DLG_LibraryCustom opened
};

// One shared library the account may use, as read=lib_status lists it.
struct lib_status_library {
    bool in_use = false;       // "true" in any ASCII letter case
    int user_id = 0;           // the account whose library it is
    std::string status;        // UTF-8 texts as the server sent them
    std::string name;
    std::string source;
    std::string entry_count;
};

// The whole status reply.
struct lib_status_reply {
    bool share_lib_read = false;  // the leading share_lib tag was there
    bool share_lib = false;
    bool complete = false;        // every tag came in its place
    std::vector<lib_status_library> libraries;
};

// Reads the reply tag by tag in the fixed order share_lib, lib_count, then
// per library using, user_id, status, name, source, entry_count. A tag
// that is missing or out of place ends the reading with `complete` false
// (what was read before stays in *out). A count larger than the libraries
// sent is such a missing tag; nothing is reserved from the count.
void library_options__parse_status(const char* reply, int length, lib_status_reply* out);

// The line of a library: status, " - ", source, ",  ", name and, unless
// the entry count is the text "0", six blanks, the count and " Entries".
std::string library_options__line_text(const lib_status_library& library);

// The terms a ticked library brings: true when they must be shown (and
// agreed to) before the tick may stay; false for the user's own company
// account, an account agreed to in this showing, or the terms "satisfied".
bool library_terms__must_show(const library_options_state* state, int own_account,
                              int publisher_account, const char* terms);

// Remembers an agreement for the rest of this showing (up to 100).
void library_terms__remember(library_options_state* state, int publisher_account);

// The Save button of the phrase-replacement editor after a text change:
// 1 enabled, 0 disabled, -1 left as it is. Enabled when both texts,
// trimmed of blanks, are non-empty and differ; in edit mode the state is
// kept while no row is selected or both texts still equal the row's.
int library_custom__save_state(bool edit_mode, bool row_selected, const std::string& search,
                               const std::string& replace, const std::string& row_search,
                               const std::string& row_replace);

// What storing one phrase replacement did.
enum library_custom_save {
    CUSTOM_SAVED,           // the new pair is on the server (an edited old pair removed)
    CUSTOM_UNCHANGED,       // an edit that changed nothing: nothing sent
    CUSTOM_ADD_FAILED,      // the new pair was refused: the list is as before
    CUSTOM_DELETE_FAILED    // the new pair is stored but the old one is still there
};

// Adds the pair `search`/`replace` on the server (the reply written over
// the file at `path`); for an edit (`old_search` not null) deletes the old
// pair only after the add succeeded, so a refused add never loses the
// replacement the user had. Failures are said over `parent`.
library_custom_save library_custom__save_pair(session_info* session, const char* path,
                                              const char* old_search, const char* old_replace,
                                              const char* search, const char* replace,
                                              wxWindow* parent);
