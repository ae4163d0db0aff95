// The Find window's controls for the PDF text search, found by their names
// in the tool window.
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"

#include "core/bridge_find_window.h"
#include "core/util_string.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Carries the PDF text search's requests to the Find window: reading the term, setting the status,
// enabling the step buttons and reopening. The first three look a control up by name on each call
// and pass over a null window or a missing control.
void find_window_text(wxWindow* window, char* text, int size)
{
    // Emptied first, so a missing control reads as an empty term; a size of 0 writes nothing here.
    if (size > 0)
        text[0] = 0;
    wxTextCtrl* control =
        window ? dynamic_cast<wxTextCtrl*>(window->FindWindow("find_text")) : nullptr;
    if (control)
        util_strncpy(text, control->GetValue().utf8_str(), size);
}

void find_window_set_status(wxWindow* window, const char* text)
{
    wxStaticText* status =
        window ? dynamic_cast<wxStaticText*>(window->FindWindow("find_status")) : nullptr;
    if (status)
        status->SetLabel(wxString::FromUTF8(text ? text : ""));
}

void find_window_enable_steps(wxWindow* window, bool enable)
{
    for (const char* name : {"find_prior", "find_next"}) {
        wxWindow* button = window ? window->FindWindow(name) : nullptr;
        if (button)
            button->Enable(enable);
    }
}

void find_window_reopen(wxFrame* main_frame)
{
    m_open_find_window(dynamic_cast<KendavorFrame*>(main_frame));
}
