// The window-test fixture: the program's real main frame, built and loaded
// as start-up builds it, once per test program, with helpers that act as a
// user would (keys and clicks on the canvas, buttons in dialogs, answers to
// message boxes) and a local project opened into it.
//
// Tests that open a window-modal dialog act on it from inside its modal
// loop: window_test_when_shown runs their code once the dialog shows.
// The loop, canvas and project helpers that need no test framework are
// declared in window_driver.h.
#pragma once

#include "core/records/geom_types.h"
#include "tests/support/window_driver.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/window.h>

class KendavorFrame;
class wxDialog;
class wxGenericListCtrl;

// The main frame of this test program, made on first use: built as start-up
// builds it (projects folder in the run's private HOME, the program paths of
// build/bin, no background sheet thread, main timer stopped), shown at
// (0, 0) 1400 x 900 on the 1920 x 1080 Xvfb screen with every dialog, tool
// window and the toolbar loaded, and the Peek window made hidden. Closed as
// the program closes when the test program ends.
KendavorFrame* window_test_frame();

// Waits until the X server has mapped the shown top-level window (up to
// `ms`). A window hidden again before its map arrives is marked shown once
// more by the toolkit when the map comes, so a test that opens and closes a
// tool window in one go waits for this in between. True when mapped.
bool window_test_wait_mapped(wxWindow* window, int ms = 5000);

// Runs `act` with the loaded window `name` (a dialog or tool window of the
// manifest) from inside the event loop once the window is open
// (window_test_is_open), e.g. inside the modal loop of a dialog the test's
// action opened. Fails the running test when the window is not open within `timeout_ms`. Returns at
// once; run the loop (window_test_run_until) to let it happen.
void window_test_when_shown(const char* name, std::function<void(wxWindow*)> act,
                            int timeout_ms = 10000);

// Waits, running the loop, until the window `name` opens, then clicks its
// `button` (its close button) there. For actions that end by opening a
// modal window the test does not look into. Returns whether it opened.
bool window_test_close_when_shown(const char* name, const char* button, int ms = 10000);

// The control named `name` (its XRC name) inside `window`, or null.
template <class T>
T* window_test_control(wxWindow* window, const char* name)
{
    return dynamic_cast<T*>(window_test_find_control(window, name));
}

// Clicks the button (or toggles the check box or radio button) `name` in
// `window` as a user's click does: the control's value changes and its
// command event goes through the window's event table.
void window_test_click(wxWindow* window, const char* name);

// Selects row `row` of the list control `name` (a wxListCtrl or a generic
// list) in `window` as a click does
// (the row's selected event goes through the window's table); with
// `activate`, then activates it as a double click does.
void window_test_select_row(wxWindow* window, const char* name, long row, bool activate = false);

// Moves the real pointer into row `row` of `list` (a third of the way in)
// and clicks it once, as a user does; no test of the result.
void window_test_mouse_click_row(wxGenericListCtrl* list, long row);

// Chooses item `index` of the radio box, list box or choice `name` in
// `window` as a user's click does: the selection changes and the control's
// selection event goes through the window's event table. With
// `double_click` a list box then gets its double-click event too.
void window_test_choose(wxWindow* window, const char* name, int index, bool double_click = false);

// Types `text` into the text control `name` of `window` (replacing its
// value, with the text events a user's typing sends).
void window_test_type(wxWindow* window, const char* name, const std::string& text);

// Presses key `key_code` (a character such as '7' or a WXK_ code) on the
// main canvas: key down, char and key up, through the canvas's own table,
// with the modifier keys `modifiers` (wxMOD_CONTROL, wxMOD_SHIFT,
// wxMOD_ALT) held; a control character's code as the toolkit gives it
// (Ctrl+F: 6).
void window_test_key_on_canvas(KendavorFrame* frame, int key_code, int modifiers = 0);

// Answers the next file dialog of the toolkit (wxFileDialog) that shows,
// as a user does who picks `path` and presses its OK button; with an empty
// `path`, as one who cancels it. Returns at once; run the loop to let it
// happen. Fails the running test when no file dialog shows within
// `timeout_ms`.
void window_test_answer_file_dialog(const std::string& path, int timeout_ms = 10000);

// What became of a name typed into a file dialog.
struct window_test_file_typing {
    std::string offered;  // the name field's text when the dialog showed
    std::string refusal;  // the chooser's own message refusing the name; empty when none
    bool done = false;    // the file dialog has ended
};

// Types `name` into the name field of the next file dialog (wxFileDialog)
// that shows and presses Enter there, as a user does: the toolkit's
// chooser takes the field's text whole, a folder part included. When the
// chooser refuses the name with a message box of its own (a folder that
// does not exist), the box's text is kept, its OK pressed and the file
// dialog cancelled. Returns at once; run the loop until `done`. Fails the
// running test when no file dialog shows within `timeout_ms`.
std::shared_ptr<window_test_file_typing> window_test_type_in_file_dialog(const std::string& name,
                                                                         int timeout_ms = 10000);

// Answers the next folder dialog (wxDirDialog) that shows, as a user does
// who picks the folder `path` and presses OK, or with an empty `path`
// presses Cancel. Returns at once; fails the running test when none shows
// within `timeout_ms`.
void window_test_answer_dir_dialog(const std::string& path, int timeout_ms = 10000);

// Answers the message boxes shown while it lives: each is recorded and
// ended with `answer(text)` (wxID_OK, wxID_YES, wxID_NO, wxID_CANCEL; the
// default answers wxID_OK, or wxID_YES when the box has no OK button).
struct window_test_answers {
    std::vector<std::string> texts;                  // the boxes' messages, in order
    std::vector<std::string> captions;               // their captions, likewise
    std::function<int(const std::string&)> answer;   // empty: the default
    window_test_answers();
    ~window_test_answers();
    window_test_answers(const window_test_answers&) = delete;
    window_test_answers& operator=(const window_test_answers&) = delete;

private:
    struct watcher;
    watcher* watch;
};

// Signs the frame's session in to the stand-in project server as the account
// "estimator" (password "take-off"): the server is started on first use, the
// account made, both server connections of the session hold the user, and
// basic mode is off, so the program may measure. True when signed in.
bool window_test_sign_in(KendavorFrame* frame);

// Makes a local folder project "Window Test" with two phases ("Base",
// "Alt 1") and one plan volume of `sheets` in the frame's projects folder,
// checks it out into the frame as the program does for a local project,
// makes the plan volume current and shows its first sheet fitted to the
// canvas. Signs in first (window_test_sign_in) when the session is not
// signed in; a project still open from an earlier test is closed first. The project's folder is written to `*folder` when given. True
// when the sheet shows.
bool window_test_open_project(KendavorFrame* frame, const std::vector<window_test_sheet>& sheets,
                              std::string* folder = nullptr);

// The same with `count` default sheets.
bool window_test_open_project(KendavorFrame* frame, int count = 2, std::string* folder = nullptr);
