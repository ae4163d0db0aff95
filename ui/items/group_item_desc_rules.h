// The rules of Create Item's two description sub-dialogs that need no
// window: the line-break encoding of a variable description, and the
// status line of the generic description with whether it may be saved.
//
// Texts are UTF-8; user-visible texts pass through the translation look-up.
#pragma once

#include <string>

// The stored size of a variable description, in bytes (its terminator
// aside).
enum { VAR_DESC_STORED_BYTES = 1603 };

// A stored variable description as the text field shows it: every " <br> ",
// then " <br>", then "<br> ", then "<br>" becomes a line break.
std::string group_item__var_desc_for_field(const std::string& stored);

// The field's text as it is stored: trailing white space dropped, each
// line break (LF or CR LF) as " <br> ", cut to at most `max_bytes` bytes
// at a character boundary and never inside a " <br> ".
std::string group_item__var_desc_for_store(const std::string& field,
                                           int max_bytes = VAR_DESC_STORED_BYTES);

// The generic description dialog while the user edits: its status line
// and whether Save is enabled, for the field's text against the saved
// description of the item number. `removable`: the saved one may be
// removed (always for the store; for the library when it is the user's
// own). Mode 4 is the view of a shared library's entry.
struct generic_status {
    std::string status;
    bool save_enabled;
};
generic_status group_item__generic_status(int mode, const std::string& field,
                                          const std::string& saved, bool removable);

// The status line at opening.
std::string group_item__generic_opening_status(const std::string& saved);
