// A double of the text drawing for core tests: it draws nothing, lays a
// text out without wrapping (the fixed-width extent double's line height,
// one line per break mark) and places the caret at the text's margin.
#include "core/bridge_text_extent.h"
#include "imaging/bridge_text_draw.h"

void rasterize__draw_text(double scale, char* text, size_t capacity, int size, geom_point corner,
                          int rotation, int box_width, int* out_height, rgb_color color,
                          unsigned char* raster, int raster_w, int raster_h, bool multiply)
{
    (void)capacity, (void)corner, (void)rotation, (void)box_width, (void)color, (void)raster,
        (void)raster_w, (void)raster_h, (void)multiply;
    if (out_height)
        *out_height = 0;
    if (!text || !*text || !out_height)
        return;
    int breaks = 0;
    for (const char* c = text; *c; c++)
        if (*c == '\t' || *c == '\n' || *c == '\v')
            breaks++;
    *out_height = (breaks + 2) * rasterize__line_height(scale, size);
}

void rasterize__label_text(double, const char*, int, geom_point, int, rgb_color, unsigned char*,
                           int, int, bool)
{
}

void rasterize__caret_position(bool halve, double scale, const char*, int size, geom_point corner,
                               int, int* out_breaks, geom_point* out_caret)
{
    const int m = (int)(size * scale) / 2;
    if (out_breaks)
        *out_breaks = 0;
    if (out_caret)
        *out_caret = halve ? geom_point{(corner.x + m) / 2, (corner.y + m) / 2}
                           : geom_point{corner.x + m, corner.y + m};
}
