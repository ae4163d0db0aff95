// The printers of one print: listing them, taking one up with its saved
// settings, and saving the settings when the print dialogs close.
// Messages go to `window` with the caption of the program's title for
// "Print". GUI thread only.
#pragma once

#include "core/records/print_info.h"
#include "core/records/session_info.h"

class wxWindow;

// Lists the printers into `info` (`printer_list` holds every printer,
// `printer_names` the first 20) and takes up the saved printer when it is
// listed, else the default one. True when the list was obtained (a printer
// may still be unchosen: `printer_name` empty).
bool print_get_info(session_info* s, frame_info* f, wxWindow* window);

// Takes up the printer at `index` of `printer_list`. True when it is now
// chosen with usable settings; false leaves no printer chosen.
bool print_load_settings(session_info* s, frame_info* f, int index, wxWindow* window);

// Fetches the settings of the printer at `printer_index` (callers set it
// and `printer_name`), lays `settings` over them and words the paper. True
// when the paper is described; false leaves `devmode` null.
bool print_get_paper(int organizer, print_info* info, const char* settings, wxWindow* window);

// Our settings dialog over the ten saved fields, in place of a driver's.
// True when a usable printer remains chosen.
bool print_user_setup(session_info* s, frame_info* f, wxWindow* window);

// Saves the settings when `keep_settings` is 1 (the printer keys only while
// a printer is chosen), then empties the printer lists in every case.
void print_save_settings(session_info* s, print_info* info);

// The caption of the printing messages.
const char* print_caption(int organizer);

// Shows `message` (translated) over `window` as an OK box.
void print_message(int organizer, const char* message, wxWindow* window);
