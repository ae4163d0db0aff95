// Stand-in until the canvas painting module lands: a window that paints
// the view's canvas bitmap on grey.
#include "app/sheet_canvas_pending.h"

#include "app/kendavor_frame.h"

#include <wx/dcbuffer.h>
#include <wx/window.h>

wxWindow* sheet_canvas__create(KendavorFrame* frame)
{
    wxWindow* canvas = new wxWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "panel");
    canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
    canvas->Bind(wxEVT_PAINT, [frame, canvas](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(canvas);
        dc.SetBackground(wxBrush(wxColour(128, 128, 128)));
        dc.Clear();
        if (frame->view.client_bmp)
            dc.DrawBitmap(*frame->view.client_bmp, frame->view.client_bmp_x, frame->view.client_bmp_y);
    });
    return canvas;
}
