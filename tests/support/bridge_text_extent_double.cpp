// A fixed-width double of the label font's text measurement: every
// character (UTF-8 sequence) is half the pixel size wide, a line is as high
// as the pixel size, and a line feed starts a new line.
#include "core/bridge_text_extent.h"

#include <cstdint>

int rasterize__line_height(double scale, int size)
{
    const int pixels = (int)(size * scale);
    return pixels > 0 ? pixels : 0;
}

int rasterize__text_width(int pixel_size, const char* text)
{
    if (!text || !*text || pixel_size <= 0)
        return 0;
    int widest = 0, line = 0;
    for (const unsigned char* c = (const unsigned char*)text; *c; c++) {
        if (*c == '\n') {
            line = 0;
            continue;
        }
        if ((*c & 0xC0) == 0x80)
            continue;
        line++;
        if (line > widest)
            widest = line;
    }
    // Huge fonts measure as wide as an int holds, as a real font would stop.
    int64_t width = (int64_t)widest * (pixel_size / 2) + pixel_size;
    return width > INT32_MAX ? INT32_MAX : (int)width;
}
