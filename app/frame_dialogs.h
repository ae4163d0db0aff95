// The work of the question and upgrade dialogs on their controls, apart
// from the handlers so that tests can drive it on a dialog of their own.
#pragma once

#include <cstdint>
#include <wx/string.h>

struct session_info;
class wxDialog;

// What closing the question dialog did.
enum { QUESTION_NOTHING = 0, QUESTION_ANSWERED = 1, QUESTION_OPENED = 2 };

// Reads the server's question reply ("question", "q_id", "option1" [url1],
// "option2" [url2], then optionally options 3 and 4 with their urls) into
// the dialog's `checkout_question` and `custom_button_1..4` and the
// session's question_id and question_urls. Two options go on the lower
// row, three on buttons 1, 2 and 4. Returns the number of options, 0 when
// the reply breaks the order (nothing to show; what was read stays).
int question_dialog__fill(session_info* session, wxDialog* dialog, const char* reply);

// The option (1..4) shown on button `button` (1..4) of a filled dialog; 0
// for a hidden button.
int question_dialog__option_of(const wxDialog* dialog, int button);

// Acts on the dialog's end `code`: a button with a web address opens it
// (unless it reads "cancel"; only http and https addresses are opened),
// else the button's label is sent as the answer. Any other code keeps the
// question id. Returns QUESTION_NOTHING, QUESTION_ANSWERED or QUESTION_OPENED.
int question_dialog__answer(session_info* session, wxDialog* dialog, int code);

// The upgrade dialog's skip label: "Not Today" for a daily reminder, else
// "Exit Now" when an upgrade is required, else "Not Now" (translated).
wxString upgrade_dialog__skip_label(uint8_t daily, uint8_t upgrade_required);
