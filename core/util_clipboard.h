// Clipboard text for plain code: the GUI layer implements it on the
// toolkit's clipboard (core/wx/util_wx_clipboard.cpp). GUI thread only.
#pragma once

// Sets *text to null, then when the clipboard offers a non-empty text
// stores it there as a new UTF-8 buffer (the caller frees it with free())
// and returns 1; else 0.
int util_wx_clipboard_get_c(char** text);
