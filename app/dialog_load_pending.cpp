// Stand-ins for the user-interface loading and dialog closing module until
// it lands: the canvas (painting the view's canvas bitmap on grey) and the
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
    canvas->Bind(wxEVT_PAINT, [this, canvas](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(canvas);
        dc.SetBackground(wxBrush(wxColour(128, 128, 128)));
        dc.Clear();
        if (view.client_bmp)
            dc.DrawBitmap(*view.client_bmp, view.client_bmp_x, view.client_bmp_y);
    });
    frame_info.canvas = canvas;
    SendSizeEvent();
}

void KendavorFrame::m_modeless_close_all(bool, bool) {}

int KendavorFrame::modal_close_all(int, const wxString&)
{
    return 0;
}
