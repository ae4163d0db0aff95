// The plain item list of Copy Complete Item List: every shown entry of
// every library with an item number, for a costing system.
#pragma once

#include <string>

struct sqlite3;

// Replaces `list` with one line per shown entry (own and shared, in tag
// order; aliases left out) that has an item number: item number, tab,
// description, tab, output units, "\n". Equal lines stay. false (list
// emptied) when the query fails or a row cannot be read.
bool library__item_list(sqlite3** db, std::string* list);
