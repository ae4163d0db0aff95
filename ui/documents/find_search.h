// The PDF text search behind the Find window: the hits of the typed text in
// the words of the shown PDF, the page to show and its hits, the status
// text and the move to that page.
#pragma once

#include "app/bridge_windows.h"

#include <cstdint>

class wxWindow;
struct frame_info;
struct session_info;
struct vector;
struct view;

// Searches `words` (of `length` bytes; may be null) for `text` (UTF-8) from
// page frame->find_start_page on: fills vec's hits of the page to show and
// the result fields of `frame` and `vec` (see the records), and returns the
// page to show: the first page at or after the start page with hits, else
// the page of hit 1 (0 for words before the first page line), else the
// start page.
int find_search_text(frame_info* frame, vector* vec, const char* words, int32_t length,
                     const char* text);

// The Find window's status text for `total` hits, `current` the current
// hit's number, `typed` the search text: "%d of %d", "0 hits", or "".
void find_status_text(int total, int current, const char* typed, char* out, int size);

// Searches the text of the window's `find_text` in frame->pdf_words,
// remembers it in session->find_last_text, sets the window's status text
// and step buttons, and shows the page to show: refreshes the view when it
// is the shown sheet (or the sheet is a PDF page of its own), else makes
// that sheet current with the view's zoom and reopens the Find window there
// (not when the sheet could not be shown).
void find_search_sheets(session_info* session, frame_info* frame, view* v, vector* vec,
                        wxWindow* window);

// find_free_hits (freeing the hit list at closing) is declared with the
// shell's window bridges.
