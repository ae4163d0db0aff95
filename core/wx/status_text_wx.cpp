// Status-bar text for the core, on the toolkit's frame.
#include "core/bridge_status_text.h"

#include <wx/frame.h>
#include <wx/statusbr.h>

void bridge_status_text(wxFrame* frame, int field, const char* text)
{
    if (!frame || !frame->GetStatusBar() || field < 0 ||
        field >= frame->GetStatusBar()->GetFieldsCount())
        return;
    frame->SetStatusText(wxString::FromUTF8(text ? text : ""), field);
}
