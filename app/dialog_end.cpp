// Ending an open dialog by its window name.
#include "app/dialog_end.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

int dialog_end_by_name(const char* name, int code)
{
    wxString wanted = wxString::FromUTF8(name);
    int found = 0;
    for (wxWindow* window : wxTopLevelWindows) {
        wxDialog* dialog = dynamic_cast<wxDialog*>(window);
        if (!dialog || dialog->GetName() != wanted || !dialog->IsShown())
            continue;
        // Showing a dialog on GTK may dispatch timer events before its
        // modal loop runs; only a dialog inside that loop can be ended.
        if (dialog->IsModal()) {
            dialog->EndModal(code);
            return 1;
        }
        found = -1;
    }
    return found;
}
