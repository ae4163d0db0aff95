// Stand-in until the canvas painting module lands: a plain window.
#include "app/sheet_canvas_pending.h"

#include <wx/frame.h>

wxWindow* sheet_canvas__create(wxFrame* parent)
{
    return new wxWindow(parent, wxID_ANY);
}
