// The rules of the print dialogs that need no window: the scale setting a
// print starts with, typed percentages, whether the window shows the whole
// sheet, and the rows of the print-sheets list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The scale setting (0 Fit to Page .. 3 Custom Scale) from the saved value
// (1 .. 4; 2 when absent): out of range gives Full Scale, a sheet without
// DPI (below 2) Fit to Page.
int32_t print_initial_scale_choice(int32_t saved, double sheet_dpi);

// A typed percentage: true with `fraction` = value / 100 when the text is a
// number from 1 to 800 percent (text that is no number reads as 0).
bool print_parse_percent(const char* text, double* fraction);

// The scale setting a valid typed fraction selects: 1 for exactly 1, 2 for
// exactly 0.5, else 3.
int32_t print_choice_for_scale(double fraction);

// The whole sheet is in the window when neither axis can pan by 3 window
// pixels or more.
bool print_view_shows_whole_sheet(double pan_range_x, double pan_range_y);

// One sheet of the loaded volume, for the print-sheets list.
struct print_sheet_entry {
    std::string description;
    std::vector<bool> phase_has_meas;   // per phase (one entry without phases)
};

struct print_sheet_list_input {
    std::vector<print_sheet_entry> sheets;
    std::vector<std::string> phase_names; // empty: the project has no phases
    std::string filter;                   // case-insensitive, anywhere; empty passes all
    bool only_with_meas = false;
    bool kdv = false;                     // an internet project: no markers, no phases
    int32_t current_sheet = -1;
    int32_t current_phase = -1;
};

struct print_sheet_row {
    bool marked;                          // "*": the sheet has measurements in the phase
    std::string description;
    std::string phase_name;
    int32_t sheet;
    int32_t phase;                        // -1: the phase the window is in
    bool shaded;                          // rows of odd sheets
    bool selected;                        // the window's sheet (and phase)
};

std::vector<print_sheet_row> print_sheet_rows(const print_sheet_list_input& in);
