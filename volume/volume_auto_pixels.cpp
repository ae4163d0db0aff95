// Pixel operations that prepare region images for the OCR engine, and the
// edge search over a profile of dark pixels. Buffers hold 3 bytes per
// pixel, rows back to back; black is (0,0,0) and white (255,255,255).
#include "volume/volume_auto.h"

#include <cstring>

namespace {

// Gives the whole-image operations their shared precondition: a null buffer or an empty size makes
// them do nothing or return a default. volume_auto__binarize takes its cut from
// volume_auto__mono_threshold and leaves pure black and white, the form in which the speck removal
// and the black count, which test the first channel for exactly 0, see all dark pixels. Scaling
// and copying write to a separate target that the caller allocates. The margin search works on a
// profile of doubles instead of pixels.
bool usable(const unsigned char* buffer, int width, int height)
{
    return buffer && width >= 1 && height >= 1;
}

// No bounds are checked here. The arithmetic is in size_t so that large images do not overflow
// int; width 10, x 2, y 1 gives byte 36.
inline unsigned char* pixel(unsigned char* buffer, int width, int x, int y)
{
    return buffer + ((size_t)y * (size_t)width + (size_t)x) * 3;
}

inline const unsigned char* pixel(const unsigned char* buffer, int width, int x, int y)
{
    return buffer + ((size_t)y * (size_t)width + (size_t)x) * 3;
}

inline void set_grey(unsigned char* p, unsigned char v)
{
    p[0] = p[1] = p[2] = v;
}

// The place of source coordinate `c` scaled by `scale`, held inside
// 0..size - 1.
inline int scaled(int c, double scale, int size)
{
    int v = (int)(c * scale);
    return v >= size ? size - 1 : (v < 0 ? 0 : v);
}

void scale_mono(const unsigned char* source, int width, int height, unsigned char* target,
                int target_width, int target_height, double x_scale, double y_scale, bool inverted)
{
    if (!usable(source, width, height) || !usable(target, target_width, target_height))
        return;
    memset(target, inverted ? 0 : 255, (size_t)target_width * (size_t)target_height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // `inverted` swaps background and painted tone, not the colours: dark source pixels
            // end black and light ones white in both modes. It decides which wins when several
            // source pixels share a target pixel: dark normally, light when inverted. When
            // enlarging, target pixels that no source pixel maps to keep the background.
            bool dark = pixel(source, width, x, y)[0] <= 126;
            if (dark == inverted)
                continue;
            set_grey(pixel(target, target_width, scaled(x, x_scale, target_width),
                           scaled(y, y_scale, target_height)),
                     inverted ? 255 : 0);
        }
}

} // namespace

void volume_auto__remove_specks(unsigned char* buffer, int width, int height)
{
    if (!usable(buffer, width, height))
        return;
    // The outermost pixels are skipped so that all eight neighbours exist. Working in place is
    // sound because a cleared pixel had no black neighbour whose own test could change.
    for (int y = 1; y < height - 1; ++y)
        for (int x = 1; x < width - 1; ++x) {
            unsigned char* p = pixel(buffer, width, x, y);
            if (p[0] != 0)
                continue;
            bool alone = true;
            for (int dy = -1; dy <= 1 && alone; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dx || dy) && pixel(buffer, width, x + dx, y + dy)[0] == 0) {
                        alone = false;
                        break;
                    }
            if (alone)
                set_grey(p, 255);
        }
}

void volume_auto__scale_to_mono(const unsigned char* source, int width, int height,
                                unsigned char* target, int target_width, int target_height,
                                double scale)
{
    scale_mono(source, width, height, target, target_width, target_height, scale, scale, false);
}

void volume_auto__scale_to_mono_inverted(const unsigned char* source, int width, int height,
                                         unsigned char* target, int target_width,
                                         int target_height, double x_scale, double y_scale)
{
    scale_mono(source, width, height, target, target_width, target_height, x_scale, y_scale,
               true);
}

long long volume_auto__count_black(int width, int height, const unsigned char* buffer)
{
    if (!usable(buffer, width, height))
        return 0;
    long long count = 0;
    const size_t pixels = (size_t)width * (size_t)height;
    for (size_t i = 0; i < pixels; ++i)
        if (buffer[i * 3] == 0)
            ++count;
    return count;
}

int volume_auto__mono_threshold(const unsigned char* buffer, int width, int height)
{
    if (!usable(buffer, width, height))
        return 100;
    long long buckets[11] = {0};
    const size_t pixels = (size_t)width * (size_t)height;
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned char* p = buffer + i * 3;
        // The channel sum runs from 0 to 765, so the index runs from 0 to 10 and bucket k starts
        // at a mean grey of 25 * k.
        buckets[(p[0] + p[1] + p[2]) / 75]++;
    }
    double share[11];
    for (int k = 0; k < 11; ++k)
        share[k] = 100.0 * (double)buckets[k] / (double)pixels;
    double previous = share[10], best = 100;
    // Walks from bright to dark, following the paper peak while shares rise. A drop of more than
    // 25 points below the peak gives 25 * k - 50: shares of 60 then 20 in buckets 10 and 9 give
    // 175. A gentler fall runs on until it levels out or drops under 1.5 percent: 20, 8, 8.5 in
    // buckets 10 to 8 give 200.
    for (int k = 9; k >= 4; --k) {
        if (share[k] >= previous) {
            previous = share[k];
        } else if (share[k] < previous - 25) {
            return 25 * k - 50;
        } else if (share[k] >= best - 0.1 || share[k] < 1.5) {
            return 25 * k;
        } else {
            best = share[k];
        }
    }
    return 100;
}

void volume_auto__binarize(unsigned char* buffer, int width, int height)
{
    if (!usable(buffer, width, height))
        return;
    // The threshold must be taken before the loop changes the buffer. A mean equal to it becomes
    // black.
    const int threshold = volume_auto__mono_threshold(buffer, width, height);
    const size_t pixels = (size_t)width * (size_t)height;
    for (size_t i = 0; i < pixels; ++i) {
        unsigned char* p = buffer + i * 3;
        set_grey(p, (p[0] + p[1] + p[2]) / 3 > threshold ? 255 : 0);
    }
}

void volume_auto__copy_row(int row, int shift, int source_width, const unsigned char* source,
                           int target_width, unsigned char* target)
{
    // `row` is not checked against either height, so the caller must keep it inside both images.
    if (!source || !target || row < 0 || shift < 0 || source_width < 1 || shift >= target_width)
        return;
    int count = source_width;
    // Cuts what would run into the next target row: 10 source pixels at shift 5 in a width of 12
    // copy 7.
    if (shift + count > target_width)
        count = target_width - shift;
    memcpy(pixel(target, target_width, shift, row), pixel(source, source_width, 0, row),
           (size_t)count * 3);
}

void volume_auto__copy_rotated(int column, int shift, int source_width, int source_height,
                               const unsigned char* source, int target_width, int target_height,
                               unsigned char* target)
{
    if (!source || !target || column < 0 || column >= source_width || column >= target_width ||
        shift < 0 || source_height < 1)
        return;
    // Copies one column aligned to the bottom, raised by `shift`. With source height 3, target
    // height 5 and shift 1, rows 2, 1, 0 land on 3, 2, 1. A source that is too tall loses its top
    // rows.
    for (int sy = source_height - 1, ty = target_height - 1 - shift; sy >= 0 && ty >= 0;
         --sy, --ty)
        memcpy(pixel(target, target_width, column, ty), pixel(source, source_width, column, sy),
               3);
}

int volume_auto__find_margin_edge(const double* profile, int length)
{
    if (!profile || length < 20)
        return 19;
    // Compares the mean of the latest 5 values with that of the 15 before them, so 19 is the first
    // index with a full window. If the profile jumps from 0 to 1 at index 30, the recent mean
    // there is 0.2, which reaches 0.18 and returns 30. A result equal to `length` means no edge
    // was found.
    for (int i = 19; i < length; ++i) {
        double recent = 0, before = 0;
        for (int j = i - 4; j <= i; ++j)
            recent += profile[j];
        for (int j = i - 19; j <= i - 5; ++j)
            before += profile[j];
        double rise = recent / 5 - before / 15;
        if (rise > 0 && rise >= 0.18)
            return i;
    }
    return length;
}
