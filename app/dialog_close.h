// Closing all modal dialogs from outside them, one per pass of the main
// timer (see dialog_close.cpp), and the order in which they are looked for.
#pragma once

#include <wx/string.h>

class KendavorFrame;
class wxFrame;
class wxDialog;

// The same as KendavorFrame::modal_close_all, for the project code.
int modal_close_all_forward(KendavorFrame* frame, int reason, const wxString& message);
// The same for plain callers that hold the main frame as a toolkit frame
// and the message as UTF-8; nothing when `main_frame` is not the main frame.
void modal_close_all_forward(wxFrame* main_frame, int reason, const char* message);

// Ends `dialog` with wxID_CANCEL when it is shown modally: 1 when it was
// ended, 0 when it was not open modally. One pass of modal_close_all ends
// one dialog through it.
int modal_close_end_one(wxDialog* dialog);

// The modal dialog the next pass ends: the innermost modal dialog when
// there is one; otherwise the first modally shown message box, then the
// first modally shown member dialog in closing order (children before
// their parents). Null when none is open.
wxDialog* modal_close_find(KendavorFrame* frame);

// The member dialogs in the order they are looked for.
extern const char* const modal_close_order[];
extern const int modal_close_order_count;
