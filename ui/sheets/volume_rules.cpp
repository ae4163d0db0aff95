// The rules of the volume windows without a window (see volume_rules.h).
#include "ui/sheets/volume_rules.h"

#include "volume/volume_tweak.h"

#include <wx/intl.h>

#include <cstdio>

namespace {

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns an owned string, because the buffer from utf8_str() is a temporary.
std::string tr(const char* text)
{
    return std::string(wxGetTranslation(wxString::FromUTF8(text)).utf8_str());
}

} // namespace

// Two digits are a minimum: position 0 gives "01 ", position 99 gives "100 ".
std::string volume_number__prefixed(int position, bool dash, const std::string& name)
{
    char prefix[24];
    snprintf(prefix, sizeof prefix, "%02d ", position + 1);
    return std::string(prefix) + (dash ? "- " : "") + name;
}

// Removes one prefix at most: "07 - Roof" is cut at 3, then loses "- ", giving "Roof"; "100 Roof"
// is cut at 4; "1234 Roof" stays, as its fourth character is no blank.
std::string volume_number__stripped(const std::string& name)
{
    if (name.size() < 3 || !digit(name[0]) || !digit(name[1]))
        return name;
    size_t cut = 0;
    if (digit(name[2])) {
        if (name.size() < 4 || name[3] != ' ')
            return name;
        cut = 4;
    } else {
        if (name[2] != ' ')
            return name;
        cut = 3;
    }
    std::string rest = name.substr(cut);
    if (rest.compare(0, 2, "- ") == 0)
        rest.erase(0, 2);
    return rest;
}

arrange_buttons arrange_volumes__buttons(int n, int lowest, int highest, bool server,
                                         const std::vector<bool>& spec)
{
    arrange_buttons b;
    if (lowest < 0 || highest < lowest)
        return b;
    const int k = highest - lowest + 1;
    // A block of all `n` rows is refused, so at least one volume stays behind.
    b.project = server && k != 0 && k != n;
    b.up = lowest != 0;
    b.down = highest < n - 1;
    b.merge = lowest != highest;
    // Rows past the end of `spec` count as no specification document.
    for (int row = lowest; b.merge && row <= highest; row++)
        if (row < (int)spec.size() && spec[row])
            b.merge = false;
    return b;
}

// With n 10 and step 5, a block starting at row 2 moves up by 2, and one ending at row 7 moves
// down by 9 - 7 = 2. An invalid block or a negative step gives 0.
int arrange_volumes__clamp_step(int n, bool up, int step, int lowest, int highest)
{
    if (lowest < 0 || highest < lowest || highest >= n)
        return 0;
    if (up && lowest < step)
        step = lowest;
    if (!up && highest + step > n - 1)
        step = n - 1 - highest;
    return step > 0 ? step : 0;
}

// Inverts the block order, which lists the row standing at each position: an order of {2, 0, 1}
// gives the sort numbers {2, 3, 1}.
std::vector<int> arrange_volumes__sort_numbers(int n, bool up, int step, int lowest, int highest)
{
    const std::vector<int> order = volume_tweak__block_order(n, up, step, lowest, highest);
    std::vector<int> sort(n, 0);
    for (size_t position = 0; position < order.size(); position++)
        if (order[position] >= 0 && order[position] < n)
            sort[order[position]] = (int)position + 1;
    return sort;
}

std::string volume_delete__question(delete_subject subject, int count, const delete_totals& totals)
{
    char text[400];
    switch (subject) {
    case DELETE_PLAN_VOLUME:
        snprintf(text, sizeof text, "%s",
                 tr("Are you sure you want to delete the selected volume?").c_str());
        break;
    case DELETE_SPEC_DOCUMENTS:
        if (count == 1)
            snprintf(text, sizeof text, "%s",
                     tr("Are you sure you want to delete the selected pdf file?").c_str());
        else
            snprintf(text, sizeof text, "%s%d%s",
                     tr("Are you sure you want to delete\nthe ").c_str(), count,
                     tr(" selected pdf files?").c_str());
        break;
    // The translated text is itself the format here, so a translation must keep the %d.
    case DELETE_SHEETS:
        if (count == 1)
            snprintf(text, sizeof text, "%s",
                     tr("Are you sure you want to delete the selected sheet?").c_str());
        else
            snprintf(text, sizeof text,
                     tr("Are you sure you want to delete the %d selected sheets?").c_str(),
                     count);
        break;
    }
    // Copied out now, because `text` is reused for the suffix.
    std::string question = text;
    if (totals.measures == 0 && totals.annotations == 0)
        return question;
    // The bracket stays open: either the plain ")" or the phases text below closes it.
    snprintf(text, sizeof text,
             tr("\n\n(with %d GROUPS, %d ITEMS, %d MEASUREMENTS\nand %d ANNOTATIONS").c_str(),
             totals.groups, totals.items, totals.measures, totals.annotations);
    question += text;
    if (totals.phases_with_data <= 1)
        return question + ")";
    snprintf(text, sizeof text, tr(", across %d PHASES)").c_str(), totals.phases_with_data);
    return question + text;
}

// 400 wins over the flag; any other DPI is judged by the flag alone.
int sheet_options__dpi_choice(int import_dpi, bool max_300)
{
    if (import_dpi == 400)
        return 2;
    return max_300 ? 1 : 0;
}

// Reading the pair back with sheet_options__dpi_choice gives the same choice for 0, 1 and 2. Any
// other value sets 300 and leaves the flag.
void sheet_options__apply_dpi(int choice, int* import_dpi, bool* max_300)
{
    *import_dpi = 300;
    if (choice == 0)
        *max_300 = false;
    else if (choice == 1)
        *max_300 = true;
    else if (choice == 2)
        *import_dpi = 400;
}
