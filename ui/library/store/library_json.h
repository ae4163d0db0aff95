// The account's JSON files that come with every library load: the company
// production rates, the company-wide hides, and the phrase replacements.
// Each is one JSON object; the readers keep what they can use of it and
// say by their result whether its count member agrees.
#pragma once

#include "ui/library/store/library_saved.h"

struct sqlite3;

// Reads the production-rate file into table prod_rates: every member maps
// an item number (at most 47 bytes as an SQL literal, else skipped) to a
// rate (a JSON string or number holding one plain number, else skipped);
// an item number already there keeps its first rate. The member named
// "Code Count " followed by twenty asterisks gives the expected number of
// rates. 1 only when prod_rates then holds exactly that many rows; the
// rows stay either way.
int library_db__load_labor_json(sqlite3** db, const char* path);

// Reads the hides file into table entry_hides: each object member with
// "lib_id" above 0 and non-empty "item_num" (first 16 bytes kept) and
// "item_desc" (first 250 bytes kept) adds a hide; "count" gives the
// expected number of object members. 1 only when the rows entry_hides then
// holds and the members left out (no library, an empty text, a hide already
// there) come to that many; the rows stay either way.
int library_db__load_hides_json(sqlite3** db, const char* path);

// 1 when a hide of an entry with this item number and description comes
// back whole from the hides file the server answers with, so that it hides
// the entry and can be un-hidden: both texts non-empty, the number at most
// 16 bytes and the description at most 250, neither holding a double
// quote, a backslash or a control character (the file writes those
// escaped, and the reader keeps the escapes). 0 otherwise, and for a null
// text.
int library_db__hide_loads_back(const char* item_num, const char* item_desc);

// Zeroes the LIB_SUBST_MAX records and *count, then reads the phrase
// replacement file: "count" and members "0" to "24", each an object with
// "search" and "replace" (at most 103 bytes kept). 1 with *count set when
// the leading complete records number exactly "count"; else 0 with *count
// 0 (the records read stay filled).
int parse_lib_subst(const char* path, lib_subst* substs, int* count);

// parse_lib_subst after checking that the array and count are given.
int load_lib_subst(const char* path, lib_subst* substs, int* count);

// Tokens of one JSON text the readers accept: 1 to 1,000,000 of them, the
// first an object. Exposed for the fuzz target; 1 when `text` (`length`
// bytes) passes.
int library_json__check(const char* text, int length);
