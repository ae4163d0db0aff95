// The tip list of the tips script: a first line with the number of tips,
// then one line per tip with its display time and its picture's name.
#pragma once

struct session_info;

enum { TIP_LIST_MAX = 20 };

// Reads the tip list file at `list_path` (fetched from `list_url`) into the
// session's tip table: a first line of 1 to 20, then that many lines of
// "<ms> <name>". Each tip's address is the list's folder (with its "/"),
// "/" and the name, cut to 100 characters. Returns the number of tips, 0
// for a list in any other form (the table's local paths are emptied).
int tip_list_read(session_info* session, const char* list_path, const char* list_url);

