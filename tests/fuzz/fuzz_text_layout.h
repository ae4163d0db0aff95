// Included once by the fuzz targets that reach the text-box layout: the
// layout bridge at its most demanding, a break mark after every character
// while the capacity allows, so that a caller that gives a re-wrapped text
// too little room, or keeps counts of the marks from before the layout,
// shows up as an overrun.
#pragma once

#include "imaging/bridge_text_draw.h"

#include <cstring>

void rasterize__draw_text(double, char* text, size_t capacity, int, geom_point, int, int,
                          int* out_height, rgb_color, unsigned char* raster, int, int, bool)
{
    if (out_height)
        *out_height = 0;
    if (!text || raster)
        return;
    size_t length = strlen(text);
    for (size_t i = 1; i <= length && length + 2 <= capacity; i += 2) {
        memmove(text + i + 1, text + i, length - i + 1);
        text[i] = '\v';
        length++;
    }
}
