// Turning library entries into items of measurement groups: the checks on
// the selected entries, their common colour, symbol and line width, the
// items themselves with the weekly report of library use, and putting a
// colour, symbol and line width on the current group. Plain functions; the
// windows that ask for a choice live in ui/library/wx.
#pragma once

#include "core/records/rgb_color.h"
#include "core/records/vector_saved.h"

#include <ctime>
#include <string>
#include <vector>

struct frame_info;
struct session_info;
struct vector;
struct view;
class wxWindow;

// The entries' common line width and what needs choosing.
struct library_pick {
    bool readable = false;       // every entry was read and has a raw kind
    bool widths_differ = false;  // refused: "Two selected entries have different Line-Widths."
    double line_width = 0;
    std::string line_width_var;
    std::vector<rgb_color> colors;     // distinct, in order of first appearance
    std::vector<symbol_def> symbols;   // distinct by checksum, sorted by name (case ignored)
};

// Reads the entries of the selected rows and gathers their line width,
// colours and symbols. `separate` skips the line-width check.
library_pick library_create__gather(session_info* s, vector* v, const std::vector<long>& rows,
                                    bool separate);

// The ISO 8601 week number of the local date of `when`.
int library__iso_week(time_t when);

// Reports the use of library `source_id` to the server once per week
// number (key "/Lib_Used/<user>/<source>"). True when it was reported now.
bool library__note_use(session_info* s, int source_id, time_t now);

// The clock the weekly report reads; tests put their own.
void library_create__set_clock(time_t (*clock)());

// Creates one item per selected row in the current group, or with
// `separate` one group per entry, then redraws the current group's sample
// in the library window `parent` (also the parent of messages). True when
// at least one item was made.
bool do_create_items(session_info* s, frame_info* f, view* w, vector* v, bool separate,
                     const std::vector<long>& rows, wxWindow* parent);

// Puts the colour and symbol (each optional) and a non-zero line width or
// non-empty line-width variable on the current group. True also when there
// is nothing to apply.
bool apply_attributes(session_info* s, frame_info* f, view* w, vector* v, double line_width,
                      const char* line_width_var, const rgb_color* color,
                      const symbol_def* symbol);
