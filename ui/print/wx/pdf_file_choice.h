// Asking for the PDF file that a print to a file or a marked-up export
// writes: the toolkit's save dialog, its path taken as the user gave it.
#pragma once

#include <string>

class wxWindow;

// Shows the save dialog titled `message` (translated) over `parent`,
// opening in `folder` (empty: the working folder) with `default_name` in
// its name field. A folder typed with the name (relative to the dialog's
// folder, or absolute) is kept, as the dialog reports the whole path.
// ".pdf" is added to a name that ends neither in ".pdf" nor ".PDF"; the
// dialog asked before replacing the name as typed, so when the name with
// ".pdf" is an existing file the question is asked here, in a box captioned
// `caption`. Returns the full path, or "" when the user cancelled or would
// not replace the file.
std::string pdf_file_ask(wxWindow* parent, const char* message, const char* folder,
                         const char* default_name, const char* caption);
