// Raising the open modal dialog over an activated window (see modal_above.h).
#include "app/modal_above.h"

#include "core/wx/modal_stack.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

void modal_above__install(wxTopLevelWindow* window)
{
    window->Bind(wxEVT_ACTIVATE, [](wxActivateEvent& event) {
        event.Skip();
        if (!event.GetActive())
            return;
        wxDialog* innermost = modal_stack__innermost();
        if (innermost && innermost->IsShown())
            innermost->Raise();
    });
}
