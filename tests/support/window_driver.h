// Driving the program's real main frame as a user does, without a test
// framework: the frame built and loaded as start-up builds it, the event
// loop run, keys and clicks on the canvas, buttons in windows, the session
// signed in to the stand-in server and a local project opened into it.
// The window-test fixture (window_fixture.h) adds test failures on top of
// this; benchmarks of the running program link it alone.
#pragma once

#include "core/records/geom_types.h"

#include <functional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

class KendavorFrame;
class wxWindow;
struct kdserver;

// The main frame of this program, built as start-up builds it (projects
// folder in the per-user data folder of HOME, the program paths of
// build/bin, no background sheet thread, main timer stopped), shown at
// (0, 0) 1400 x 900 on a 1920 x 1080 screen with every dialog, tool window
// and the toolbar loaded, and the Peek window made hidden. Null when the
// per-user folders could not be made (the frame is not built then).
KendavorFrame* window_driver_make_frame();

// The frame window_driver_make_frame made, or null.
KendavorFrame* window_driver_frame();

// Replaces the frame's Peek window by a new one, hidden and not yet built,
// as window_driver_make_frame made it: the Peek window builds its toolbar,
// status bar and chooser once, on the first sheet it shows, from the main
// frame's display fields and toolbar size as they are then.
void window_driver_new_peek();

// Ends the frame as the program's close does, minus the end of the process:
// the project is checked in, the stand-in server stopped and the windows
// destroyed.
void window_driver_end_frame();

// Brings the frame back to where window_driver_make_frame left it, for
// the next test of the same process: its windows other than the frame
// closed as a user closes them, the project closed, the session signed
// out and the stand-in server's fault switches and request log cleared.
void window_driver_reset_frame();

// Runs the event loop until `done` holds or `ms` milliseconds have passed.
// True when `done` held.
bool window_test_run_until(const std::function<bool()>& done, int ms = 20000);

// Lets pending events, timers and paints run for `ms` milliseconds.
void window_test_pump(int ms);

// Runs `act` with the loaded window `name` from inside the event loop once
// the window is open (window_test_is_open); `late` runs instead when it is
// not open within `timeout_ms`. Returns at once.
void window_driver_when_shown(const char* name, std::function<void(wxWindow*)> act,
                              int timeout_ms, std::function<void()> late);

// Whether `window` is open: shown, and for a dialog, running its modal loop.
bool window_test_is_open(wxWindow* window);

// The loaded window `name` of the frame (dialog or tool window), or null.
wxWindow* window_test_window(const char* name);

// The control named `name` (its XRC name) inside `window`, or null.
wxWindow* window_test_find_control(wxWindow* window, const char* name);

// Clicks the button (or toggles the check box, radio or toggle button)
// `name` in `window` as a user's click does. False when there is no such
// control.
bool window_driver_click(wxWindow* window, const char* name);

// Presses key `key_code` on the main canvas (key down, char, key up) with
// `modifiers` held. False when the frame has no canvas.
bool window_driver_key_on_canvas(KendavorFrame* frame, int key_code, int modifiers = 0);

// The canvas point (logical pixels) a click on sheet point `sheet` is made
// at: the canvas pixel over the middle of that sheet pixel as the view is now.
wxPoint window_test_sheet_to_canvas(KendavorFrame* frame, geom_point sheet);

// Left click (down and up) on the canvas at sheet point `sheet`; a double
// click when `double_click`. Mouse events go through the canvas's table.
void window_test_click_sheet(KendavorFrame* frame, geom_point sheet, bool double_click = false);

// Turns the mouse wheel `notches` notches (away from the user: zoom in;
// negative: out) with the pointer over sheet point `sheet`; waits for each
// step's zoom to be done.
void window_test_wheel_on_sheet(KendavorFrame* frame, geom_point sheet, int notches);

// Moves the pointer, no button held, over sheet point `sheet`.
void window_test_move_on_sheet(KendavorFrame* frame, geom_point sheet);

// A right click (down and up) on the canvas at sheet point `sheet`.
void window_test_right_click_sheet(KendavorFrame* frame, geom_point sheet);

// Left click (motion, down and up) on the canvas at canvas point `at`.
void window_test_click_canvas(KendavorFrame* frame, wxPoint at);

// A sheet of a local project: a white Group 4 TIFF with a frame line at
// its edges, or a copy of the TIFF file `file` (then its own size and DPI
// count, not the fields here).
struct window_test_sheet {
    int width = 3000;
    int height = 2000;
    int dpi = 150;
    std::string description;   // empty: "A-101", "A-102", ...
    std::string file;          // a TIFF sheet to copy; empty: draw a white one
};

// The stand-in project server (started on loopback by the first sign-in),
// or null.
kdserver* window_test_server();

// Signs the frame's session in to the stand-in project server as the
// account "estimator" (password "take-off"), its empty item library
// written through `library_folder` (an existing folder): the server is
// started on first use, both server connections of the session hold the
// user, and basic mode is off, so the program may measure.
bool window_driver_sign_in(KendavorFrame* frame, const std::string& library_folder);

// Makes a local folder project "Window Test" with two phases ("Base",
// "Alt 1") and one plan volume of `sheets` in the frame's projects folder,
// checks it out into the signed-in frame as the program does, makes the
// plan volume current and shows its first sheet fitted to the canvas; a
// project still open is closed first. The project's folder goes to
// `*folder` when given. True when the sheet shows.
bool window_driver_open_project(KendavorFrame* frame, const std::vector<window_test_sheet>& sheets,
                                std::string* folder = nullptr);

// Closes the project opened by window_driver_open_project (its stores are
// written) and leaves the frame without a volume.
void window_test_close_project(KendavorFrame* frame);
