// Recording doubles of the bridge functions, for core tests that run
// without a toolkit. Each call is recorded; answers are scripted.
#pragma once

#include <string>
#include <vector>

class wxWindow;

// A parent for the message boxes the recorder answers: not null, and never
// looked at.
wxWindow* const recorder_parent = reinterpret_cast<wxWindow*>(0x1000);

struct recorded_message_box {
    std::string message;
    std::string caption;
    int style;
};

// Message boxes shown since the last reset, in order.
std::vector<recorded_message_box>& bridge_recorder_message_boxes();
// The answer the next message boxes return (MB_OK until changed).
void bridge_recorder_set_answer(int answer);
// Forgets everything recorded and restores the default answers.
void bridge_recorder_reset();

// Calls of yield_check_cancel since the last bridge_recorder_set_cancel.
int bridge_recorder_yield_calls();
// What yield_check_cancel answers from now on (non-zero: cancel); also
// zeroes the call count.
void bridge_recorder_set_cancel(int cancel);

// Upgrade notices shown since the test cleared this list, in order.
std::vector<std::string>& bridge_recorder_upgrade_notices();

// Calls of bridge_view_regen_all so far (the test may reset it).
int& bridge_recorder_view_regens();

// What bridge_ctrl_alone answers from now on (false until changed).
void bridge_recorder_set_ctrl_alone(bool held);

// Calls of update_toolbar so far (the test may reset it).
int& bridge_recorder_toolbar_updates();

// The server texts of project_checkout_lost calls since the test cleared
// this list, in order.
std::vector<std::string>& bridge_recorder_checkouts_lost();
// How often schedule_deferred_refresh was asked for.
int& bridge_recorder_deferred_refreshes();
// Calls of copy_view_rect_to_clipboard so far (the test may reset it); the
// double clears the regions as the frame's copy does.
int& bridge_recorder_clipboard_copies();
// Calls of Auto-Type's region steps volume_auto__rect_added and
// volume_auto__undo_rect so far (the test may reset them).
int& bridge_recorder_autotype_rects();
int& bridge_recorder_autotype_undos();

// Timer bridge calls since the test cleared this list, in order: "stop",
// "continuous <ms>", "once <ms>".
std::vector<std::string>& bridge_recorder_timer_calls();
// Calls of the shell's annot_close so far (the test may reset it).
int& bridge_recorder_annot_closes();

// Calls of bridge_busy_cursor_begin and bridge_busy_cursor_end so far (the
// test may reset them).
int& bridge_recorder_busy_begins();
int& bridge_recorder_busy_ends();

// What sheet loading asked of the main frame (sheet_set_recorder.cpp); the
// test may reset it with `= {}`.
struct sheet_set_record {
    int title_updates = 0;
    int find_cancels = 0;
    int history_closes = 0;
    int after_sheet_sets = 0;
    int unhandled_answer = 0;                       // what m_open_unhandled_file answers
    std::vector<std::string> unhandled_extensions;  // its calls
    std::vector<std::string> downloads;             // m_download_external's file names
};
sheet_set_record& bridge_recorder_sheet_set();
