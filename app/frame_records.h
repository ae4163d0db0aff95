// The main frame's program state as the shell's handlers see it: the four
// records, in the order every layer passes them, with the frame window and
// the two frame fields the handlers read. The frame builds one from its
// members for each handler call, so the handlers' work is plain functions
// that tests drive without a whole frame.
#pragma once

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"

#include <cstdint>

class KendavorFrame;

// What the handlers ask of the main frame's own methods. The frame answers
// through an adapter on itself (frame_running.cpp); tests answer through a
// recorder.
struct frame_calls {
    virtual ~frame_calls() = default;
    // Ends one open window-modal dialog (reason 1 to 5); 1 when one was ended.
    virtual int modal_close_all(int reason, const char* text) = 0;
    // Closes the tool windows, keeping the Kenda Creator or the other kept one.
    virtual void modeless_close_all(bool keep_creator, bool keep_other) = 0;
    // The first tick's action.
    virtual void default_action1() = 0;
    // Continues start-up with the command-line file or the login.
    virtual void open_command_line_file() = 0;
    // Shows the upgrade dialog with `message` (UTF-8).
    virtual void show_upgrade_dialog(const char* message, int resume, int daily) = 0;
    // Asks the main window to close (the close handler may veto).
    virtual void close_window() = 0;
    // Saves the main window's geometry.
    virtual void save_window_geometry() = 0;
};

struct frame_records {
    session_info* session;
    frame_info* frame;
    view* main_view;
    vector* measuring;
    KendavorFrame* window;     // the main frame; null in tests without one
    frame_calls* calls;        // the frame's own methods
    double* wheel_correction;  // the frame's mouse-wheel correction factor
    uint8_t* upgrade_required; // the frame's upgrade-required flag
};
