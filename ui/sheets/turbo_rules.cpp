// The fast-naming windows' rules over plain texts.
#include "ui/sheets/turbo_rules.h"

#include "ui/sheets/sheet_import_calls.h"

#include <cstdio>

namespace {

// Works out names, labels, button states and sheet lists from plain values, with no window,
// session or store involved. Results come back as new strings or vectors, so callers decide what
// is shown or saved. Characters are compared byte by byte with ASCII ones, which leaves the other
// UTF-8 bytes untouched.
void replace_char(std::string& text, char from, char to)
{
    for (char& c : text)
        if (c == from)
            c = to;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string turbo_clean_text(const std::string& name, const std::string& old_name)
{
    std::string out;
    for (char c : name)
        if (c != '\n' && c != '\r' && c != '\t')
            out += c;
    const size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos)
        return old_name;
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

std::string turbo_review_rewrite(const std::string& name, const turbo_auto_changes& changes)
{
    std::string out = name;
    // The length is tested before the five characters are read: "0012^Plan" becomes "Plan",
    // "12^Plan" stays.
    if (changes.remove_sort && out.size() >= 5 && is_digit(out[0]) && is_digit(out[1]) &&
        is_digit(out[2]) && is_digit(out[3]) && out[4] == '^')
        out.erase(0, 5);
    if (changes.under_to_space)
        replace_char(out, '_', ' ');
    else if (changes.under_to_dash)
        replace_char(out, '_', '-');
    // Runs after the underscores, so with under_to_dash also set "A_B" ends as "A B".
    if (changes.dash_to_space)
        replace_char(out, '-', ' ');
    if (changes.fix_case)
        sheet_name_fix_case(out);
    return out;
}

std::string turbo_review_label(int number)
{
    char text[32];
    snprintf(text, sizeof text, number <= 99 ? "   %d" : "  %d", number);
    return text;
}

std::vector<bool> turbo_review_stops(const std::vector<std::string>& texts, bool* approve)
{
    std::vector<bool> stops;
    bool all_filled = true;
    for (const std::string& text : texts) {
        // Pushed before the row's own text counts, so the first empty row can still be stopped at:
        // "A", "", "C" gives true, true, false.
        stops.push_back(all_filled);
        if (text.empty())
            all_filled = false;
    }
    if (approve)
        *approve = all_filled;
    return stops;
}

std::vector<int> turbo_rotation_targets(int index, int count, bool every_other)
{
    std::vector<int> out;
    // Index 3 of 8 sheets gives 5 and 7 for every other, and a negative index gives none.
    for (int i = index + (every_other ? 2 : 1); index >= 0 && i < count; i += every_other ? 2 : 1)
        out.push_back(i);
    return out;
}
