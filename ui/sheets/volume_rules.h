// The rules of the volume windows, without a window: volume numbering
// prefixes, the Arrange Volumes buttons and block moves, the deletion
// questions and the Sheet Options resolution choice. The windows and the
// tests call them.
#pragma once

#include <string>
#include <vector>

// The name of the volume at 0-based `position` with its prefix.
std::string volume_number__prefixed(int position, bool dash, const std::string& name);
// `name` without a leading number prefix: two digits and a blank, or three
// digits and a blank, then an optional "- ". Anything else is unchanged.
std::string volume_number__stripped(const std::string& name);

// Which of the dialog's buttons are enabled for a selected block.
struct arrange_buttons {
    bool up = false;       // Top, Upward, Up
    bool down = false;     // Down, Downward, Bottom
    bool merge = false;
    bool project = false;  // New Project
};

// The rules for `n` volumes with rows lowest..highest selected (lowest -1:
// none); `spec[i]` whether row i is a specification document; `server` for
// a server project.
arrange_buttons arrange_volumes__buttons(int n, int lowest, int highest, bool server,
                                         const std::vector<bool>& spec);
// The step a block move takes once clamped to the list's ends (0: none).
int arrange_volumes__clamp_step(int n, bool up, int step, int lowest, int highest);
// The sort number (from 1) of each table row after moving rows
// lowest..highest up or down by the already clamped `step`.
std::vector<int> arrange_volumes__sort_numbers(int n, bool up, int step, int lowest, int highest);

// What the deleted volumes or sheets hold, summed over every phase.
struct delete_totals {
    int groups = 0;
    int items = 0;
    int measures = 0;
    int annotations = 0;
    int phases_with_data = 0;   // phases holding a measurement or an annotation
};

enum delete_subject { DELETE_PLAN_VOLUME, DELETE_SPEC_DOCUMENTS, DELETE_SHEETS };

// The question asked before deleting `count` of `subject`, with the counts
// suffix when anything is stored.
std::string volume_delete__question(delete_subject subject, int count, const delete_totals& totals);

// The Import Image DPI choice for the session's pair (import DPI, the
// 300-maximum flag): 2 for 400, else 1 with the flag, else 0.
int sheet_options__dpi_choice(int import_dpi, bool max_300);
// Applies choice `choice` to the pair: DPI 300, and 0 clears the flag, 1
// sets it, 2 sets the DPI to 400 and keeps the flag.
void sheet_options__apply_dpi(int choice, int* import_dpi, bool* max_300);
