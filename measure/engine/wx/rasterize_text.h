// The toolkit side of the label text: the one label font and the primitive
// that draws a line of text into a raw RGB raster, turned by quarter turns.
#pragma once

#include "core/records/geom_types.h"
#include "core/records/rgb_color.h"

#include <wx/font.h>

// The label font of `pixels` height: modern family, normal style and
// weight, not underlined, default face.
wxFont rasterize__label_font(int pixels);

// Draws one line of `text` (UTF-8) of w x h pixels into the raster (3 bytes
// a pixel) at `corner` moved by (dx, dy) and turned by `rotation`: 0 puts
// its top-left at (x + dx, y + dy); 1 at (x - dy - h, y + dx) as h x w; 2 at
// (x - dx - w, y - dy - h); 3 at (x + dy, y - dx - w) as h x w. Plain mode
// copies every pixel that is not white; multiply mode scales the raster by
// the text's red component (a raster pixel of r + g + b <= 44 under text
// becomes white). Nothing when the block misses the raster.
void rasterize__blit_text(const char* text, geom_point corner, int dx, int dy, int w, int h,
                          int rotation, const wxFont& font, rgb_color color,
                          unsigned char* raster, int raster_w, int raster_h, bool multiply);
