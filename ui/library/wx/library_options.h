// The Library Options dialog (DLG_LibraryOptions) and the windows it
// opens: its handlers are methods of the main frame; these are the pieces
// the file, terms and replacement handlers share.
#pragma once

#include <string>

class KendavorFrame;
struct library_options_state;
class wxDialog;
class wxWindow;

// The Library Options state of the frame's session.
library_options_state* library_options__state(KendavorFrame* frame);

// The loaded Library Options dialog of the frame, or null.
wxDialog* library_options_window(KendavorFrame* frame);

// Ends the Library Options dialog with `code` when it is running.
void library_options_end(KendavorFrame* frame, int code);

// Saves the own library to a .kdl file the user chooses (the offered name,
// the remembered folder, a question before the added ending replaces a
// file); says "Success" or why not over `parent`. true when written, with
// the file's path in *written_path when given.
bool kdl_file__save(KendavorFrame* frame, wxWindow* parent, std::string* written_path);
