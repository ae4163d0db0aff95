// Ending an open dialog by its window name.
#include "app/dialog_end.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

int dialog_end_by_name(const char* name, int code)
{
    wxString wanted = wxString::FromUTF8(name);
    for (wxWindow* window : wxTopLevelWindows) {
        wxDialog* dialog = wxDynamicCast(window, wxDialog);
        if (dialog && dialog->GetName() == wanted && dialog->IsShown()) {
            dialog->EndModal(code);
            return 1;
        }
    }
    return 0;
}
