// Ending an open dialog by its window name.
#include "app/dialog_end.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

namespace {

// Whether a shown dialog other than `dialog` has it as an ancestor: ending
// `dialog` then would leave that one's nested loop running under it.
bool has_open_child(wxDialog* dialog)
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* other = dynamic_cast<wxDialog*>(window);
        if (!other || other == dialog || !other->IsShown())
            continue;
        for (wxWindow* up = other->GetParent(); up; up = up->GetParent())
            if (up == dialog)
                return true;
    }
    return false;
}

} // namespace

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
        // Only the innermost dialog is ended; one still open over it is
        // waited for.
        if (dialog->IsModal() && !has_open_child(dialog)) {
            dialog->EndModal(code);
            return 1;
        }
        found = -1;
    }
    return found;
}
