// A window's caption that follows its heading (ui_heading.h).
#include "app/ui_heading.h"

#include "app/ui_find.h"

#include <wx/control.h>
#include <wx/toplevel.h>

// Writes a heading's label when it differs, then carries its displayed text over to the caption of
// the enclosing top-level window.
void ui_set_heading(wxWindow* window, const char* name, const wxString& text)
{
    auto* heading = ui_control<wxControl>(window, name);
    if (!heading)
        return;
    if (heading->GetLabel() != text)
        heading->SetLabel(text);
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    // A label of " Cut && Paste " becomes the caption "Cut & Paste".
    const wxString shown = heading->GetLabelText().Strip(wxString::both);
    if (top && !top->GetTitle().empty() && !shown.empty() && top->GetTitle() != shown)
        top->SetTitle(shown);
}
