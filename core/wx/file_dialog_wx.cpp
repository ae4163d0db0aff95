// The save-file dialog on the toolkit.
#include "core/bridge_file_dialog.h"

#include "core/util_string.h"

#include <wx/filedlg.h>

// Asks for a save path in a modal dialog and copies the choice as UTF-8 into the caller's buffer,
// returning 1 only when the user confirms.
int file_dialog_save(wxWindow* parent, const char* message, const char* default_file,
                     const char* wildcard, char* path, int size)
{
    if (!path || size <= 0)
        return 0;
    // Cleared before the dialog opens, so that cancelling leaves an empty string and not old
    // content.
    path[0] = 0;
    wxFileDialog dialog(parent, wxString::FromUTF8(message), wxString(),
                        wxString::FromUTF8(default_file ? default_file : ""),
                        wxString::FromUTF8(wildcard ? wildcard : ""),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return 0;
    util_strncpy(path, dialog.GetPath().utf8_str().data(), size);
    return 1;
}
