// The Find window's controls as the PDF text search reads and sets them.
//
// Declared here so that the search can be tested without the window; the
// application implements them on the tool window `WIN_Find`, and tests link
// a recording double instead.
#pragma once

class wxFrame;
class wxWindow;

// The text of the window's `find_text` control as UTF-8 into `text` (of
// `size` bytes, cut at a character boundary); "" without a window.
void find_window_text(wxWindow* window, char* text, int size);
// Sets the window's `find_status` text (UTF-8).
void find_window_set_status(wxWindow* window, const char* text);
// Enables or disables the window's `find_prior` and `find_next` buttons.
void find_window_enable_steps(wxWindow* window, bool enable);
// Opens the Find window again, without a search term, for the sheet just
// shown (it searches again there).
void find_window_reopen(wxFrame* main_frame);
