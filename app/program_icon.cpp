// The program's icon: a plan sheet with a measured area outline, drawn at
// 300 x 300 pixels the first time it is asked for.
#include "app/program_icon.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

wxIcon program_icon()
{
    static wxIcon icon;
    if (icon.IsOk())
        return icon;
    wxBitmap bitmap(300, 300, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(32, 72, 140)));
        dc.Clear();
        dc.SetPen(wxPen(wxColour(40, 40, 40), 4));
        dc.SetBrush(wxBrush(wxColour(250, 250, 245)));
        dc.DrawRectangle(40, 30, 220, 240);
        dc.SetPen(wxPen(wxColour(150, 150, 150), 3));
        for (int y = 70; y <= 230; y += 40)
            dc.DrawLine(60, y, 240, y);
        dc.SetPen(wxPen(wxColour(0, 0, 255), 10));
        dc.SetBrush(wxBrush(wxColour(0, 0, 255), wxBRUSHSTYLE_CROSSDIAG_HATCH));
        wxPoint outline[] = {{75, 90}, {215, 90}, {215, 170}, {150, 170}, {150, 225}, {75, 225}};
        dc.DrawPolygon(6, outline);
    }
    icon.CopyFromBitmap(bitmap);
    return icon;
}
