// Drawing one line of label text into a raw RGB raster: the text is drawn
// off-screen with the toolkit, turned, and copied pixel by pixel.
#include "measure/engine/wx/rasterize_text.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

// The block the text covers on the raster for its rotation.
wxRect placed_block(geom_point corner, int dx, int dy, int w, int h, int rotation)
{
    // A quarter turn swaps the block's width and height. With corner (100, 50), dx and dy of 4 and
    // text of 30 x 10, rotation 1 gives x = 100 - 4 - 10 = 86, y = 54, 10 wide and 30 high.
    const int x = corner.x, y = corner.y;
    switch (rotation) {
    case 0: return wxRect(x + dx, y + dy, w, h);
    case 1: return wxRect(x - dy - h, y + dx, h, w);
    case 2: return wxRect(x - dx - w, y - dy - h, w, h);
    case 3: return wxRect(x + dy, y - dx - w, h, w);
    default: return wxRect(0, 0, w, h);
    }
}

} // namespace

void rasterize__blit_text(const char* text, geom_point corner, int dx, int dy, int w, int h,
                          int rotation, const wxFont& font, rgb_color color,
                          unsigned char* raster, int raster_w, int raster_h, bool multiply)
{
    if (!text || !*text || !raster || w <= 0 || h <= 0)
        return;
    // Tested before any drawing, so text wholly outside the raster costs no bitmap; partial
    // overlap is clipped pixel by pixel further down.
    const wxRect block = placed_block(corner, dx, dy, w, h, rotation);
    if (!block.Intersects(wxRect(0, 0, raster_w, raster_h)))
        return;
    wxBitmap bitmap(w, h, 24);
    {
        // The context lives in its own scope because the bitmap must be released from it before
        // ConvertToImage reads the pixels.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(font);
        dc.SetTextForeground(wxColour(color.r, color.g, color.b, 255));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawText(wxString::FromUTF8(text), 0, 0);
    }
    wxImage image = bitmap.ConvertToImage();
    // Each turn must agree with placed_block: cases 1 and 3 swap the image's sides just as the
    // block's sides are swapped.
    switch (rotation) {
    case 1: image = image.Rotate90(true); break;
    case 2: image = image.Rotate180(); break;
    case 3: image = image.Rotate90(false); break;
    default: break;
    }
    const int iw = image.GetWidth(), ih = image.GetHeight();
    const unsigned char* src = image.GetData();
    for (int row = 0; row < ih; row++) {
        const int y = block.y + row;
        if (y < 0 || y >= raster_h)
            continue;
        for (int col = 0; col < iw; col++) {
            const int x = block.x + col;
            if (x < 0 || x >= raster_w)
                continue;
            const unsigned char* t = src + ((size_t)row * iw + col) * 3;
            unsigned char* d = raster + ((size_t)y * raster_w + x) * 3;
            if (!multiply) {
                // White is the off-screen background, so it counts as no ink. Smoothed edge pixels
                // are already blended with white and are copied as they are.
                if (t[0] != 255 || t[1] != 255 || t[2] != 255) {
                    d[0] = t[0];
                    d[1] = t[1];
                    d[2] = t[2];
                }
                continue;
            }
            if (t[0] == 255)
                continue;
            // A raster value of 200 under a text red of 128 becomes 200 * 128 / 255 = 100.
            // Near-black pixels would hardly change when scaled, so they turn white to keep the
            // text visible.
            if (d[0] + d[1] + d[2] > 44) {
                for (int k = 0; k < 3; k++)
                    d[k] = (unsigned char)(d[k] * t[0] / 255);
            } else {
                d[0] = d[1] = d[2] = 255;
            }
        }
    }
}
