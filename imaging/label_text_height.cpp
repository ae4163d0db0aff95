// The height of a text box's text, measured through the label font.
//
// Kept apart from the box geometry so that code that only places boxes
// does not need the toolkit's text measurement.
#include "imaging/label_geometry.h"

#include "core/bridge_text_extent.h"

int rasterizer__text_height(double zoom, const char* text, int font_pixels)
{
    if (!text || !*text)
        return 0;
    int breaks = 0;
    for (const char* c = text; *c; c++)
        if (*c == '\t' || *c == '\n' || *c == '\v')
            breaks++;
    return rasterize__line_height(zoom, font_pixels) * (2 + breaks);
}
