// The rules of the Arrange Sheets and Append Descriptions dialogs, without
// a window: the sheet-number prefix, the Auto selection, the enabled
// buttons for a block, and the text appended to descriptions.
#pragma once

#include <string>
#include <vector>

// The discipline prefix of a sheet description (UTF-8), upper case: its
// first character when the second character, or failing that the first,
// is a number (empty, or an optional sign and digits only), otherwise its
// first two characters. "A101 First Floor" gives "A", "FP-1" "FP", "1A"
// "1", "m2.1" "M", "E" "E" and "" "".
std::string sheet_number_prefix(const std::string& description);

// How many leading rows the Auto selection takes, given each row's prefix
// and the default volume name remembered for it (empty: none): row 0, then
// every row whose prefix equals row 0's, or whose non-empty default name
// equals row 0's non-empty one, up to the first row that does neither.
int sheet_arrange__auto_run(const std::vector<std::string>& prefixes,
                            const std::vector<std::string>& default_names);

// The enabled states for the block lowest..highest of `count` rows
// (lowest -1: nothing selected). Import, Auto, Continue and close are
// always enabled.
struct sheet_arrange_buttons {
    bool selection;  // Append to Descriptions, Un-Select, Delete, Separate / Copy
    bool up;         // Top, Upward, Up
    bool down;       // Down, Downward, Bottom
};
sheet_arrange_buttons sheet_arrange__buttons(int count, int lowest, int highest);

// The longest description or appended text, in bytes.
const int APPEND_DESCS_MAX_BYTES = 400;

// The typed text as appended: one leading blank unless it has one, cut to
// 400 bytes at a character boundary.
std::string append_descs__text(const std::string& typed);

// `description` with `text` appended, cut to 400 bytes at a character
// boundary.
std::string append_descs__joined(const std::string& description, const std::string& text);

// `text` cut to at most `bytes` bytes without splitting a UTF-8 character.
std::string utf8_cut(const std::string& text, size_t bytes);
