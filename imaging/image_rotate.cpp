// Quarter-turn rotation of raw bitmaps and of strips of colour run images.
#include "imaging/image_rotate.h"

#include "imaging/image_size.h"
#include "imaging/rle_rgb_image.h"

#include <cstdlib>
#include <cstring>

// Source column and row of result pixel (x, y) for a W x H source.
static inline void source_of(int turn, int w, int h, int x, int y, int* sx, int* sy)
{
    // Works backwards from result to source, so each result pixel is filled exactly once. For a 3
    // x 2 source, result pixel (0, 0) comes from (0, 1), the bottom left, for turn 1, from (2, 1)
    // for turn 2 and from (2, 0), the top right, for turn 3.
    switch (turn) {
    case 1: *sx = y; *sy = h - 1 - x; break;
    case 2: *sx = w - 1 - x; *sy = h - 1 - y; break;
    default: *sx = w - 1 - y; *sy = x; break;
    }
}

// The source is only read and stays with the caller. `*width` and `*height` change only on
// success, so after a null return they still describe the source.
unsigned char* image_rotate_raw(const unsigned char* pixels, int* width, int* height, int dpi,
                                int bits, int turn)
{
    (void)dpi;
    if (!pixels || !width || !height || turn < 1 || turn > 3 ||
        (bits != 1 && bits != 8 && bits != 24 && bits != 32))
        return nullptr;
    const int w = *width, h = *height;
    const int new_w = turn == 2 ? w : h, new_h = turn == 2 ? h : w;
    const size_t source_stride = image_row_bytes(w, bits);
    const size_t stride = image_row_bytes(new_w, bits);
    const size_t total = image_buffer_bytes((long long)stride, new_h);
    // The size helpers return 0 for a side below 1 or above IMAGE_MAX_SIDE, so these tests stop
    // bad sizes before anything is allocated.
    if (source_stride == 0 || total == 0 || h < 1)
        return nullptr;
    // The zero fill matters for 1-bit rasters: the loop below only sets bits, so clear pixels and
    // the row padding rely on it.
    unsigned char* out = (unsigned char*)std::calloc(1, total);
    if (!out)
        return nullptr;
    if (bits == 1) {
        for (int y = 0; y < new_h; ++y) {
            unsigned char* row = out + stride * y;
            for (int x = 0; x < new_w; ++x) {
                int sx, sy;
                source_of(turn, w, h, x, y, &sx, &sy);
                // The leftmost pixel is the top bit of its byte: column 10 lies in byte 1 and is
                // shifted down by 5.
                if ((pixels[source_stride * sy + sx / 8] >> (7 - sx % 8)) & 1)
                    row[x / 8] |= (unsigned char)(0x80 >> (x % 8));
            }
        }
    } else {
        const int bpp = bits / 8;
        for (int y = 0; y < new_h; ++y) {
            unsigned char* row = out + stride * y;
            for (int x = 0; x < new_w; ++x) {
                int sx, sy;
                source_of(turn, w, h, x, y, &sx, &sy);
                // Whole pixels are copied, so the fourth byte of a 32-bit pixel travels along
                // unchanged.
                std::memcpy(row + (size_t)x * bpp, pixels + source_stride * sy + (size_t)sx * bpp,
                            (size_t)bpp);
            }
        }
    }
    *width = new_w;
    *height = new_h;
    return out;
}

unsigned char* rle_rgb_image_rotated_strip(const rle_rgb_image* image, int turn, int first_row,
                                           int row_count, int* out_width, int* out_height)
{
    if (!image || !out_width || !out_height || first_row < 0 || row_count <= 0 || turn < 1 ||
        turn > 3 || image->width < 1 || image->height < 1)
        return nullptr;
    const int w = image->width, h = image->height;
    const int turned_height = turn == 2 ? h : w;
    const int strip_width = turn == 2 ? w : h;
    // The sum is taken in 64 bits, so a large `first_row` cannot overflow past the check.
    if (row_count > turned_height || first_row >= turned_height ||
        (long long)first_row + row_count > turned_height)
        return nullptr;
    const size_t stride = (size_t)strip_width * 3;
    const size_t total = image_buffer_bytes((long long)stride, row_count);
    unsigned char* strip = total ? (unsigned char*)std::malloc(total) : nullptr;
    unsigned char* row = (unsigned char*)std::malloc((size_t)w * 3);
    bool ok = strip && row;
    if (ok && turn == 2) {
        // For a half turn, each strip row needs just one source row, read from the bottom up and
        // mirrored. With a height of 100 and `first_row` 10, strip row 0 is source row 89.
        for (int k = 0; k < row_count && ok; ++k) {
            ok = rle_rgb_image_row(image, h - 1 - first_row - k, row);
            unsigned char* out = strip + stride * k;
            for (int x = 0; ok && x < w; ++x)
                std::memcpy(out + (size_t)x * 3, row + (size_t)(w - 1 - x) * 3, 3);
        }
    } else if (ok) {
        // For quarter turns, a source row becomes a column, so every source row is expanded for
        // each strip, however few rows it has. Taller strips therefore mean fewer passes over the
        // image.
        for (int i = 0; i < h && ok; ++i) {
            ok = rle_rgb_image_row(image, i, row);
            const int column = turn == 3 ? i : h - 1 - i;
            for (int k = 0; ok && k < row_count; ++k) {
                // Picks the source column for strip row k. With a width of 100, `first_row` 10 and
                // k = 2, turn 3 reads column 87 and turn 1 column 12.
                const int source = turn == 3 ? w - 1 - first_row - k : first_row + k;
                std::memcpy(strip + stride * k + (size_t)column * 3, row + (size_t)source * 3, 3);
            }
        }
    }
    std::free(row);
    // Also reached when an allocation failed; freeing a null pointer does nothing, so one exit
    // serves every failure.
    if (!ok) {
        std::free(strip);
        return nullptr;
    }
    *out_width = strip_width;
    *out_height = row_count;
    return strip;
}
