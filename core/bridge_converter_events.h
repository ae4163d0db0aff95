// Letting the GUI process its events while the PDF converter runs.
//
// Declared here so that the converter's runner can be tested without a
// toolkit loop; the application implements it, and tests link a recording
// double instead.
#pragma once

// How the GUI behaves while the converter runs.
enum converter_events_mode {
    CONVERTER_NO_EVENTS = 0,     // no events until the converter has finished
    CONVERTER_WINDOWS_OFF = 1,   // events are processed; the program's windows are disabled
    CONVERTER_RESPONSIVE = 2     // events are processed, the windows stay usable, and the
                                 // program-wide in-yield flag is set meanwhile
};

// Called once before the wait in mode CONVERTER_WINDOWS_OFF or
// CONVERTER_RESPONSIVE: disables the windows or sets the in-yield flag.
// Returns a token for the other two calls (may be null).
void* converter_events_begin(int mode);
// Processes the pending events once. GUI thread only.
void converter_events_process(void* token);
// Undoes what converter_events_begin did.
void converter_events_end(void* token);
