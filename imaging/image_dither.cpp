// Floyd and Steinberg error diffusion to black and white, in place.
#include "imaging/image_dither.h"

#include <cstddef>

// Adds `share` to the pixel: a grey pixel's first byte, or all three colour
// bytes of a 24- or 32-bit pixel, which become the grey m + share.
static void spread(unsigned char* p, int bytes_per_pixel, int share)
{
    // A colour pixel is reduced to the mean of its three bytes before the share is added, so
    // colour is lost as soon as a neighbour spreads into it.
    int level = bytes_per_pixel >= 3 ? (p[0] + p[1] + p[2]) / 3 : p[0];
    level += share;
    // Without the clamp the narrowing to a byte would wrap: 250 with a share of 10 would become 4,
    // not 255.
    if (level < 0)
        level = 0;
    if (level > 255)
        level = 255;
    p[0] = (unsigned char)level;
    if (bytes_per_pixel >= 3)
        p[1] = p[2] = (unsigned char)level;
}

int image_dither_mono(int width, int height, unsigned char* pixels, int bits)
{
    if (!pixels || (bits != 8 && bits != 16 && bits != 24 && bits != 32) || width < 1 ||
        height < 1)
        return 0;
    const int bpp = bits / 8;
    // Rows are packed with no padding, so a raster with aligned rows would be misread.
    const size_t row_bytes = (size_t)width * bpp;
    for (int y = 0; y < height; ++y) {
        unsigned char* row = pixels + row_bytes * y;
        unsigned char* below = y + 1 < height ? row + row_bytes : nullptr;
        for (int x = 0; x < width; ++x) {
            unsigned char* p = row + (size_t)x * bpp;
            int error;
            if (bpp >= 3) {
                const int s = p[0] + p[1] + p[2];
                const int m = s / 3;
                // The threshold matches the grey branch: a sum of 513 is level 171 and turns white
                // with error -84, while 512 is level 170 and turns black with error 170.
                const unsigned char value = s > 512 ? 255 : 0;
                error = s > 512 ? m - 255 : m;
                p[0] = p[1] = p[2] = value;
                if (error >= -2 && error <= 2)
                    continue;
            } else {
                const int v = p[0];
                error = v <= 170 ? v : v - 255;
                p[0] = v <= 170 ? 0 : 255;
                // These are the levels with an error of -2 to 2, the same range the colour branch
                // skips.
                if (v < 3 || v > 252)
                    continue;
            }
            // Each share is cut towards zero: an error of 170 gives 74 to the right, then 10, 53
            // and 31 below, 168 in all. Shares that would fall outside the image are dropped.
            if (x + 1 < width)
                spread(p + bpp, bpp, error * 7 / 16);
            if (below) {
                unsigned char* b = below + (size_t)x * bpp;
                if (x + 1 < width)
                    spread(b + bpp, bpp, error * 1 / 16);
                spread(b, bpp, error * 5 / 16);
                if (x > 0)
                    spread(b - bpp, bpp, error * 3 / 16);
            }
        }
    }
    return 1;
}
