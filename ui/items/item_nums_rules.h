// Generating item numbers without the window: the items that can get one
// (a description but no item number), the prefix and number the user
// types, the next free number over the library and every phase's store,
// the check that one description does not stand for different formulas,
// and the numbering run that writes the numbers into the stores and adds
// the items to the user's own library.
#pragma once

#include <string>
#include <vector>

struct frame_info;
struct measure_item;
struct session_info;
struct vector;
class wxWindow;

// True when the item has a description and no item number.
bool gen_item_nums__is_candidate(const measure_item& item);

// The distinct descriptions of the candidates of every phase's store
// (`phase_count` stores, phase order, store order; letter case ignored,
// the first one met kept). False when an item could not be read.
bool gen_item_nums__candidates(const vector* v, int phase_count,
                               std::vector<std::string>* descriptions);

// The prefix the typed text gives: its first 5 characters when all of them
// are ASCII letters (none counts as letters), else empty. At most `size` - 1
// bytes are written.
void gen_item_nums__prefix(const char* typed, char* prefix, int size);

// The number the typed text gives: the decimal number at its start, sign
// honoured ("12x" gives 12; no digits give 0), kept within the int range.
int gen_item_nums__number(const char* typed);

// The next free item number of the session's generator, counting the shown
// library entries and the items of every phase's store as in use (see
// item_num_next_free_in).
bool gen_item_nums__next_free(session_info* s, const vector* v, int phase_count);

// True when two candidates with one description make the same item: equal
// raw kind, factors, labour unit, line width, raw units and the five
// factor variables (numbers exactly, texts with letter case).
bool gen_item_nums__same_item(const measure_item& a, const measure_item& b);

// The check before numbering: for each description of `selected`, every
// candidate carrying it in any phase is the same item as the first one
// met. 1 when so; 0 with the first description that differs in *conflict;
// -1 when an item could not be read.
int gen_item_nums__check(const vector* v, int phase_count,
                         const std::vector<std::string>& selected, std::string* conflict);

// The numbering run, after a passed check: for each selected description
// and each phase, the first candidate of that phase's store carrying it
// gets the generator's next free number, stored in that same store (the
// store written to its file when it is not the shown phase's), and is
// added to the user's own library (no tags; the group's colour unless
// pure blue, line width and symbol; no questions); the generator then
// moves past the number given. Stops when no number is free. Returns the
// library entries added, or -1 when an item could not be read (the run
// stopped there, keeping what it had done); *numbered (may be null) the
// items numbered.
int gen_item_nums__run(session_info* s, frame_info* f, vector* v, int phase_count,
                       const std::vector<std::string>& selected, wxWindow* parent,
                       int* numbered);
