// Status-bar text for the core, on the toolkit's frame.
#include "core/bridge_status_text.h"
#include "core/bridge_message_box.h"

#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/window.h>

// Passes the core's texts to a frame's status bar, ignoring a null frame, a frame without a bar
// and a field outside 0 to the field count less one; a null text blanks the field.
void bridge_status_text(wxFrame* frame, int field, const char* text)
{
    if (!frame || !frame->GetStatusBar() || field < 0 ||
        field >= frame->GetStatusBar()->GetFieldsCount())
        return;
    frame->SetStatusText(wxString::FromUTF8(text ? text : ""), field);
}

void bridge_status_text_now(wxFrame* frame, const char* text)
{
    bridge_status_text(frame, 0, text);
    // Pending painting is done here rather than left to the event loop.
    if (frame)
        frame->Update();
}

wxWindow* bridge_frame_window(wxFrame* frame)
{
    return frame;
}
