// Text on the system clipboard: copying quantities, item lists and library
// entries, pasting into the library import and annotation texts. GUI
// thread only.
#pragma once

#include "core/util_clipboard.h"

#include <wx/string.h>

// Puts `text` on the clipboard as Unicode text; a clipboard that cannot be
// opened is ignored.
void util_wx_clipboard_put(const wxString& text);

// 1 when the clipboard offers a non-empty text, read into `text`; else 0
// (`text` untouched when no text is offered).
int util_wx_clipboard_get(wxString& text);
