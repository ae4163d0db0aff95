// Status-bar text from the core: declared here so that core code can show
// progress without seeing toolkit headers; the GUI layer implements it
// (core/wx) and core tests link a recording double.
#pragma once

class wxFrame;

// Sets field `field` of `frame`'s status bar to `text` (UTF-8; null or ""
// clears it). A null frame or a frame without a status bar does nothing.
void bridge_status_text(wxFrame* frame, int field, const char* text);

// As bridge_status_text for field 0, then the frame repaints at once, so
// that the text shows during a long synchronous task.
void bridge_status_text_now(wxFrame* frame, const char* text);
