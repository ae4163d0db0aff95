// The rules of the Edit Sheet dialog and of replacing a photograph sheet,
// without a window: the name check, where the list scrolls after a rename,
// and when an image counts as a drawing, a photograph, or of the same size.
#pragma once

#include <string>

// Removes blanks (spaces and tabs) from both ends of `name`; true when
// something is left.
bool sheet_edit__trim_name(std::string* name);

// The name the Turbo-Edit and Arrange buttons carry on with: the typed
// text, or the stored name when nothing at all was typed.
std::string sheet_edit__name_or_stored(const std::string& typed, const std::string& stored);

// The row the sheet list brings into view after a rename of sheet `sheet`
// shown in row `row` of a volume of `count` sheets: ten rows below the
// renamed one, or the last row near the end of the volume.
int sheet_edit__scroll_row(int sheet, int row, int count);

// An existing sheet image counts as a drawing (not a photograph) when it
// has a real plan resolution (above 9 and not 72 DPI) or is black and white.
bool sheet_edit__is_drawing(int dpi, bool black_white);

// A chosen file counts as a photograph when it could be inspected, is a
// JPEG file and reports no real resolution (9 DPI or less, or 72).
bool sheet_edit__is_photo(bool inspected, bool jpeg, int dpi);

// The replacement keeps the size of the old photograph: each side differs
// by at most 3 % of the new image's side.
bool sheet_edit__sizes_match(int old_width, int old_height, int new_width, int new_height);
