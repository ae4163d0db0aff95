// Clipboard text on the toolkit's clipboard.
#include "core/wx/util_wx_clipboard.h"

#include "core/util_string.h"

#include <cstdlib>
#include <wx/clipbrd.h>

// Moves text between the toolkit's shared clipboard and strings, closing the clipboard after each
// successful Open. The C form goes through util_wx_clipboard_get and returns a malloc'd UTF-8 copy
// that the caller must free.
void util_wx_clipboard_put(const wxString& text)
{
    if (!wxTheClipboard->Open())
        return;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

int util_wx_clipboard_get(wxString& text)
{
    if (!wxTheClipboard->Open())
        return 0;
    int result = 0;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) {
            text = data.GetText();
            result = text.empty() ? 0 : 1;
        }
    }
    wxTheClipboard->Close();
    return result;
}

int util_wx_clipboard_get_c(char** text)
{
    if (!text)
        return 0;
    *text = nullptr;
    wxString clip;
    if (!util_wx_clipboard_get(clip))
        return 0;
    wxScopedCharBuffer utf8 = clip.utf8_str();
    // Counts bytes, not characters, plus the ending zero: "é" needs 3.
    int size = (int)utf8.length() + 1;
    char* buffer = (char*)malloc((size_t)size);
    if (!buffer)
        return 0;
    util_strncpy(buffer, utf8.data(), size);
    *text = buffer;
    return 1;
}
