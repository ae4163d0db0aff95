// The phrase replacements of the account: the list dialog
// DLG_LibraryCustom and the edit dialog DLG_EditCustom (handlers are
// methods of the main frame).
#pragma once

class wxWindow;

// Reads the replacement file at `path` and shows one row per replacement
// in custom_list of `dialog`; New is enabled while there are fewer than 25,
// Edit and Delete are disabled. A file that does not read shows no rows.
void library_custom__fill_list(const char* path, wxWindow* dialog);
