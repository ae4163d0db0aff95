/*
 * Turns saved settings, typed text and sheet data into choices and list rows, keeping nothing
 * between calls. A fraction accepted by print_parse_percent is what print_choice_for_scale
 * expects; scale choices count from 0, the saved setting from 1.
 */
#include "ui/print/print_dialog_rules.h"

#include "core/util_string.h"

#include <cstdlib>

int32_t print_initial_scale_choice(int32_t saved, double sheet_dpi)
{
    int32_t choice = saved - 1;
    if (choice < 0 || choice > 3)
        choice = 1;
    // Comes after the range check so that it overrides even a valid saved choice.
    if (sheet_dpi < 2)
        choice = 0;
    return choice;
}

bool print_parse_percent(const char* text, double* fraction)
{
    // strtod stops at the first character that is no number, so "75%" reads as 75.
    double value = text ? std::strtod(text, nullptr) : 0;
    if (value >= 0.1 && value / 100 >= 0.01 && value / 100 <= 8) {
        *fraction = value / 100;
        return true;
    }
    return false;
}

int32_t print_choice_for_scale(double fraction)
{
    // Exact comparison works because 100 / 100 and 50 / 100 have exact binary values.
    if (fraction == 1.0)
        return 1;
    if (fraction == 0.5)
        return 2;
    return 3;
}

bool print_view_shows_whole_sheet(double pan_range_x, double pan_range_y)
{
    return pan_range_x < 3 && pan_range_y < 3;
}

std::vector<print_sheet_row> print_sheet_rows(const print_sheet_list_input& in)
{
    std::vector<print_sheet_row> rows;
    for (size_t k = 0; k < in.sheets.size(); ++k) {
        const print_sheet_entry& sheet = in.sheets[k];
        if (!in.filter.empty() && !util_stristr(sheet.description.c_str(), in.filter.c_str()))
            continue;
        const int32_t index = int32_t(k);
        const bool current = index == in.current_sheet;
        // Such a project ignores only_with_meas.
        if (in.kdv) {
            rows.push_back({false, sheet.description, "", index, -1, false, current});
            continue;
        }
        // Follows the sheet's index, so all phase rows of one sheet share a shade.
        const bool shaded = k % 2 == 1;
        bool any = false;
        for (size_t p = 0; p < sheet.phase_has_meas.size(); ++p) {
            if (!sheet.phase_has_meas[p])
                continue;
            any = true;
            std::string name = p < in.phase_names.size() ? in.phase_names[p] : "";
            rows.push_back({true, sheet.description, name, index, int32_t(p), shaded,
                            current && int32_t(p) == in.current_phase});
        }
        if (!any && !in.only_with_meas)
            rows.push_back({false, sheet.description, "", index, -1, shaded, current});
    }
    return rows;
}
