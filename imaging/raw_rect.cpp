// Filling rectangles of raw rasters and pasting blocks into them.
#include "imaging/raw_rect.h"

#include <cstring>

// Writes a solid colour or an image block straight into a raster whose rows follow each other
// without padding. Both routines test the whole area before the first write, so a refused call
// leaves the raster unchanged, and nothing is clipped. In 32-bit rasters the fill leaves the
// fourth byte alone.
bool raw_fill_rect(unsigned char* pixels, int width, int height, int dpi, int bits,
                   const geom_rect* rect, int r, int g, int b)
{
    (void)dpi;
    if (!pixels || !rect || (bits != 24 && bits != 32))
        return false;
    if (rect->x < 0 || rect->y < 0 || rect->width <= 0 || rect->height <= 0 ||
        (long long)rect->x + rect->width > width || (long long)rect->y + rect->height > height)
        return false;
    const int bpp = bits / 8;
    const size_t row_bytes = (size_t)width * bpp;
    for (int y = rect->y; y < rect->y + rect->height; ++y) {
        unsigned char* p = pixels + row_bytes * y + (size_t)rect->x * bpp;
        for (int x = 0; x < rect->width; ++x, p += bpp) {
            p[0] = (unsigned char)r;
            p[1] = (unsigned char)g;
            p[2] = (unsigned char)b;
        }
    }
    return true;
}

bool raw_paste_rgb(unsigned char* raster, int height, int width, const unsigned char* block,
                   int block_width, int block_height, int x, int y)
{
    // The sums are widened so that large values cannot overflow. An empty block passes and copies
    // nothing.
    if (!raster || !block || x < 0 || y < 0 || block_width < 0 || block_height < 0 ||
        (long long)x + block_width > width || (long long)y + block_height > height)
        return false;
    // Three bytes per pixel in both buffers; note that height comes before width in the
    // parameters.
    const size_t raster_row = (size_t)width * 3, block_row = (size_t)block_width * 3;
    for (int row = 0; row < block_height; ++row)
        std::memcpy(raster + raster_row * (y + row) + (size_t)x * 3, block + block_row * row,
                    block_row);
    return true;
}
