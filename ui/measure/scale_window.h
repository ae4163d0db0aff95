// The Measure Scale window's life, shared by the main frame's
// WIN_MeasureScale and the Peek window's copy: checking that a sheet has a
// scale, opening and placing the window, Set, closing with an end code
// (storing the scale, offering it to the sheet's measurements and starting
// the action that asked again), and the entry controls' handlers. Each copy
// works on its own frame's records through a `scale_window_target`.
#pragma once

#include <cstdint>

class KendavorFrame;
class PeekFrame;
class wxFrame;
struct frame_info;
struct session_info;
struct vector;
struct view;

// The Known Distance button's end code.
enum { END_SCALE_KNOWN_DISTANCE = -31781 };

// One Measure Scale window and the records it works on.
struct scale_window_target {
    session_info* s;            // the main session: flags, configuration, running marker
    frame_info* f;              // the window's own frame's records
    view* w;
    vector* v;
    vector* other;              // the other frame's measuring state (its system follows); may be null
    wxFrame* window;            // the scale window; null when not loaded
    wxFrame* owner;             // the frame it floats on (placement, status bar, messages)
    int32_t* metric_unit_index;
    KendavorFrame* main;        // the main frame
    PeekFrame* peek;            // the Peek window, for the Peek copy only
};

// The main window's target; with `make_window` false its window is null
// when it has never been made (checks and closing need none).
scale_window_target scale_target_main(KendavorFrame* frame, bool make_window = true);
scale_window_target scale_target_peek(PeekFrame* peek);

// The sheet's scale DPI in the current phase's store; -1 without a store or
// a scale record.
int scale_target_dpi(const scale_window_target& t);

// Starts the main frame's action of scale request `request` (Item
// Creator, Measure Tool, Kenda-Creator, annotations; the ruler only with
// `ruler`) once the running handler has returned.
void scale_resume_request(KendavorFrame* frame, int request, bool ruler);

// The algorithms of the window (see app/measure_windows.h for the
// public entry points).
bool scale_target_check(const scale_window_target& t, int request);
void scale_target_open(const scale_window_target& t, int request);
void scale_target_close(const scale_window_target& t, int code);
// Set and a double click in a standard list: checks the entries (messages
// and questions of the scale window) and closes with wxID_OK.
void scale_target_set(const scale_window_target& t);
// Checks the entries as Set does, plus the plural question of "Foot"; true
// when they may be used.
bool scale_target_entries_ok(const scale_window_target& t, bool known_distance);
// Opens the help page of the window.
void scale_target_help(const scale_window_target& t);

// The entry controls' handlers.
void scale_target_system_changed(const scale_window_target& t, int choice);
void scale_target_metric_unit_changed(const scale_window_target& t, int choice);
void scale_target_list_selected(const scale_window_target& t);
void scale_target_units_typed(const scale_window_target& t, const char* from, const char* to);
void scale_target_number_typed(const scale_window_target& t, const char* from, const char* to);
void scale_target_ratio_typed(const scale_window_target& t);
