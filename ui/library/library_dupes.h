// Keeping the own library's item numbers usable: the list of own entries
// without an item number or sharing one while their descriptions differ,
// and renumbering every own entry afresh from the account's generator.
#pragma once

#include <string>
#include <vector>

struct session_info;
struct sqlite3;
struct vector;
class wxWindow;

// One row of the duplicates list; both texts empty between two groups.
struct dupe_row {
    std::string item_num;
    std::string description;
};

// Appends (item number, description) unless an equal row is there already;
// an empty row is always appended.
void library_dupes__add_row(std::vector<dupe_row>* rows, const std::string& item_num,
                            const std::string& description);

// The duplicates list of the own entries, taken in entry-id order: a row
// per entry without item number; for each item number (ASCII case
// ignored, none holding "---") whose entries' descriptions differ from the
// first entry's (case ignored), an empty row unless the list is empty,
// the differing entries and then the first. false when the entries cannot
// be read (rows then undefined).
bool library_dupes__search(sqlite3** db, std::vector<dupe_row>* rows);

// The generator's prefix from the prefix field: its first 5 characters
// when they are ASCII letters only (an empty text counts), else empty.
void regen__take_prefix(session_info* session, const char* text);

// The generator's next number from the number field: its leading decimal
// integer with an optional minus sign; 0 without one.
void regen__take_number(session_info* session, const char* text);

// "Next Item #: " and the generator's result, or "Next Item #: <invalid>"
// without one; *valid tells which.
std::string regen__sample(const session_info* session, bool* valid);

// Numbers every own entry afresh in tag order, the first with the number
// the sample shows, the rest with the next numbers not in use. One
// savepoint holds the whole run: when an entry cannot be updated or no
// number is left, every entry gets its old number back, the generator
// keeps its old values and the user is told over `parent`. 1 renumbered
// (the generator now stands after the last number given), 0 failed, -1
// when there are no own entries (nothing changed).
int library__renumber(session_info* session, vector* vec, wxWindow* parent);
