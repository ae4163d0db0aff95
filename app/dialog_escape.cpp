// Escape closing a dialog as its caption's close box does (see
// dialog_escape.h).
#include "app/dialog_escape.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

namespace {

void close_on_escape(wxKeyEvent& event)
{
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    wxWindow* dialog = window ? wxGetTopLevelParent(window) : nullptr;
    if (dialog && event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
        dialog->Close();
        return;
    }
    event.Skip();
}

} // namespace

void dialog_escape_closes(wxDialog* dialog)
{
    if (!dialog)
        return;
    dialog->Unbind(wxEVT_CHAR_HOOK, close_on_escape);
    dialog->Bind(wxEVT_CHAR_HOOK, close_on_escape);
}
