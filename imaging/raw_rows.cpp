// Shrinking, averaging and one-bit painting of raster rows.
#include "imaging/raw_rows.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

// Reduces and blends 24- or 32-bit rows byte by byte, and paints grey through one-bit masks. The
// functions keep no state and allocate nothing, so callers own every buffer and its size. Whole
// bitmaps go through mono_rows_paint, which locates each pair of rows and leaves the pixels to
// mono_row_paint.
void raw_row_shrink(double factor, int source_width, unsigned char* row, int bits)
{
    if ((bits != 24 && bits != 32) || !row || factor <= 0)
        return;
    const int channels = bits / 8;
    int d = 0;  // first source pixel not used yet
    for (int k = 0; d < source_width; ++k) {
        long long limit = std::min<long long>((long long)(k / factor), source_width);
        // At least one pixel is taken, so d advances on every pass and never falls behind k, which
        // keeps the in-place writes off unread pixels. With factor 0.4, output pixels 0 to 3 take
        // 1, 1, 3 and 2 source pixels.
        int n = (int)std::max<long long>(1, std::min<long long>(3, limit - d));
        n = std::min(n, source_width - d);
        const unsigned char* source = row + (size_t)d * channels;
        unsigned char* out = row + (size_t)k * channels;
        assert(out <= source);
        for (int c = 0; c < channels; ++c) {
            int sum = 0;
            for (int i = 0; i < n; ++i)
                sum += source[i * channels + c];
            out[c] = (unsigned char)(sum / n);
        }
        d += n;
    }
}

void raw_rows_average(int count, const unsigned char* a, const unsigned char* b,
                      const unsigned char* c, unsigned char* out, int bits)
{
    if ((bits != 24 && bits != 32) || count <= 0)
        return;
    size_t bytes = (size_t)count * (bits / 8);
    if (c) {
        for (size_t i = 0; i < bytes; ++i)
            out[i] = (unsigned char)((a[i] + b[i] + c[i]) / 3);
    } else {
        for (size_t i = 0; i < bytes; ++i)
            out[i] = (unsigned char)((a[i] + b[i]) / 2);
    }
}

void mono_row_paint(int count, const unsigned char* mono_row, unsigned char* rgb_row,
                    bool invert, unsigned char grey)
{
    for (int x = 0; x < count; ++x) {
        // Pixel 10 is bit 5 of byte 1.
        bool set = (mono_row[x >> 3] >> (7 - (x & 7))) & 1;
        if (set != invert) {
            unsigned char* pixel = rgb_row + (size_t)x * 3;
            pixel[0] = pixel[1] = pixel[2] = grey;
        }
    }
}

void mono_rows_paint(unsigned char* raster, const unsigned char* rows, int width, int height,
                     unsigned char grey)
{
    if (!raster || !rows || width <= 0 || height <= 0)
        return;
    // Only the one-bit rows are padded: width 33 gives 8 bytes here, while a raster row takes 99.
    size_t stride = (size_t)(width + 31) / 32 * 4;
    for (int y = 0; y < height; ++y)
        mono_row_paint(width, rows + stride * y, raster + (size_t)width * 3 * y, false, grey);
}
