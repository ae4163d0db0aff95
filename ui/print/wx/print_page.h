// Printing sheets: one page per sheet into the job of the print context,
// the sheet rendered afresh as the window draws it (measurements and
// annotations included), and the end of the job. Messages go to `window`
// with the caption of the program's title for "Print". GUI thread only.
#pragma once

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"

class wxWindow;

// Prints the sheet of `v` as the next page, opening the job first when
// none is open. False when the job cannot go on.
bool print_sheet(session_info* s, frame_info* f, view* v, vector* vec, wxWindow* window);

// Renders the region to print and places it on the open page; true when
// the picture reached the page.
bool calc_and_print(session_info* s, frame_info* f, view* v, vector* vec);

// Ends the open job and sends it to the printer; nothing without a job.
void print_end_doc(int organizer, print_info* info, wxWindow* window);
