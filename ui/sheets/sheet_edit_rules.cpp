// The rules of the Edit Sheet dialog (see sheet_edit_rules.h).
#include "ui/sheets/sheet_edit_rules.h"

#include <cmath>
#include <cstdlib>

// Decides on plain values alone, with no window, file or stored state involved: a name is trimmed
// or defaulted, a list row picked, and images are classed by resolution or compared by size.
bool sheet_edit__trim_name(std::string* name)
{
    const char* blanks = " \t";
    const size_t first = name->find_first_not_of(blanks);
    if (first == std::string::npos) {
        name->clear();
        return false;
    }
    const size_t last = name->find_last_not_of(blanks);
    *name = name->substr(first, last - first + 1);
    return true;
}

std::string sheet_edit__name_or_stored(const std::string& typed, const std::string& stored)
{
    // Typed blanks are not empty, so they win over the stored name unless trimmed beforehand.
    return typed.empty() ? stored : typed;
}

int sheet_edit__scroll_row(int sheet, int row, int count)
{
    return sheet + 10 < count ? row + 10 : count - 1;
}

bool sheet_edit__is_drawing(int dpi, bool black_white)
{
    return (dpi > 9 && dpi != 72) || black_white;
}

bool sheet_edit__is_photo(bool inspected, bool jpeg, int dpi)
{
    return inspected && jpeg && !(dpi > 9 && dpi != 72);
}

bool sheet_edit__sizes_match(int old_width, int old_height, int new_width, int new_height)
{
    // The new image sets the tolerance: a new width of 1000 accepts an old one of 980 but not 960.
    return std::abs(old_width - new_width) <= 0.03 * new_width &&
           std::abs(old_height - new_height) <= 0.03 * new_height;
}
