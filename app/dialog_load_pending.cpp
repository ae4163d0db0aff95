// Stand-ins for the user-interface loading and dialog closing module until
// it lands: the canvas (painted by onpaintcanvas) and the
// status bar; no dialogs, so closing finds none open.
#include "app/kendavor_frame.h"

#include <wx/dcbuffer.h>
#include <wx/window.h>

void KendavorFrame::m_load_ui(int, int, double, int, uint8_t)
{
    CreateStatusBar(2);
    wxWindow* canvas = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxWANTS_CHARS, "panel");
    canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
    canvas->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { onpaintcanvas(); });
    canvas->Bind(wxEVT_CHAR, [this](wxKeyEvent& event) { OnChar(event); });
    canvas->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (session_info.input_allowed)
            OnKey(event);
        else
            event.Skip();
    });
    canvas->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        if (session_info.input_allowed)
            OnKey(event);
        else
            event.Skip();
    });
    frame_info.canvas = canvas;
    SendSizeEvent();
}

void KendavorFrame::m_modeless_close_all(bool, bool) {}

int KendavorFrame::modal_close_all(int, const wxString&)
{
    return 0;
}
