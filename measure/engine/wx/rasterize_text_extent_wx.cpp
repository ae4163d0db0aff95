// Text measurement in the label font with the toolkit's memory drawing
// context, for the core's label, legend and text-box sizing.
#include "core/bridge_text_extent.h"
#include "measure/engine/wx/rasterize_text.h"

#include <wx/dcmemory.h>

int rasterize__line_height(double scale, int size)
{
    const int pixels = (int)(size * scale);
    if (pixels <= 0)
        return 0;
    wxMemoryDC dc;
    dc.SetFont(rasterize__label_font(pixels));
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(wxGetTranslation(" "), &w, &h);
    return (int)h;
}

int rasterize__text_width(int pixel_size, const char* text)
{
    if (!text || !*text || pixel_size <= 0)
        return 0;
    wxMemoryDC dc;
    dc.SetFont(rasterize__label_font(pixel_size));
    wxCoord w = 0, h = 0;
    dc.GetMultiLineTextExtent(wxString::FromUTF8(text), &w, &h);
    return (int)w + pixel_size;
}
