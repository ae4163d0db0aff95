// Reading one text line from an open toolkit file.
#pragma once

#include <wx/ffile.h>
#include <wx/string.h>

// Clears `line` and reads bytes from `file` up to a line feed or the end
// of the file: carriage returns are skipped, the line feed is not stored,
// bytes below 0x80 are appended as characters and other bytes (no text on
// their own) add nothing. Returns `line`.
wxString& util_wx_read_line(wxString& line, wxFFile& file);
