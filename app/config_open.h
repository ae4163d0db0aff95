// Opening the program's configuration file so that a damaged or
// unreadable file never stops start-up.
#pragma once

#include <wx/string.h>

class wxFileConfig;

// The configuration of file `path` (mode 0600 when written). When the file
// cannot be read or does not parse, it is moved aside to `path` +
// ".damaged" (when it can be) and the program starts with defaults. The
// caller owns the result.
wxFileConfig* config_open(const wxString& path);

// Makes the toolkit's failed internal checks go to the standard error and
// let the program go on, instead of stopping it with a window.
void config_quiet_asserts();
