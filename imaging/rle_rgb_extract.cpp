// Zoomed extraction of a rectangle of a colour sheet. Column mappings are
// worked out once per call; at most one source row of a run image is
// expanded at a time.
#include "imaging/rle_rgb_extract.h"

#include "imaging/image_kind.h"
#include "imaging/image_size.h"
#include "imaging/rle_rgb_image.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Where the source rows come from: a pixel buffer read in place, or a run
// image expanded into one row buffer (the last row expanded is kept).
struct row_source {
    const unsigned char* pixels;
    const rle_rgb_image* image;
    int width;
    unsigned char* buffer;
    int expanded;  // row held in buffer, -1 none

    const unsigned char* row(int index)
    {
        if (pixels)
            return pixels + (size_t)index * (size_t)width * 3;
        if (index != expanded) {
            if (!rle_rgb_image_row(image, index, buffer))
                std::memset(buffer, 255, (size_t)width * 3);
            expanded = index;
        }
        return buffer;
    }
};

void extract_nearest(row_source& source, int source_width, int source_height, double zoom,
                     int x, int y, int out_width, int out_height, unsigned char* out)
{
    std::vector<int> columns((size_t)out_width);
    for (int k = 0; k < out_width; ++k) {
        long long c = x + (long long)(k / zoom);
        columns[(size_t)k] = (int)(c < source_width - 1 ? c : source_width - 1);
    }
    for (int j = 0; j < out_height; ++j) {
        long long r = y + (long long)(j / zoom);
        // A window moved from a negative origin may reach below the last row.
        const unsigned char* row = source.row((int)(r < source_height - 1 ? r : source_height - 1));
        unsigned char* target = out + (size_t)j * (size_t)out_width * 3;
        for (int k = 0; k < out_width; ++k)
            std::memcpy(target + (size_t)k * 3, row + (size_t)columns[(size_t)k] * 3, 3);
    }
}

// End (exclusive) of box k of a reduction that starts at `origin`.
inline int box_end(int origin, int k, double zoom, int limit)
{
    long long end = origin + (long long)((k + 1) / zoom);
    return (int)(end < limit ? end : limit);
}

void extract_boxes(row_source& source, int source_width, int source_height, double zoom, int x,
                   int y, int out_width, int out_height, unsigned char* out)
{
    std::vector<int> starts((size_t)out_width), ends((size_t)out_width);
    for (int k = 0, s = x; k < out_width; ++k) {
        starts[(size_t)k] = s;
        ends[(size_t)k] = box_end(x, k, zoom, source_width);
        s = ends[(size_t)k];
    }
    // Per output column: red, green, blue sums and the pixel count.
    std::vector<uint64_t> sums((size_t)out_width * 4);
    for (int j = 0, t = y; j < out_height; ++j) {
        const int u = box_end(y, j, zoom, source_height);
        std::fill(sums.begin(), sums.end(), 0);
        for (int r = t; r < u; ++r) {
            const unsigned char* row = source.row(r);
            uint64_t* sum = sums.data();
            for (int k = 0; k < out_width; ++k, sum += 4) {
                const int s = starts[(size_t)k], e = ends[(size_t)k];
                if (s >= e)
                    continue;
                uint64_t red = 0, green = 0, blue = 0;
                for (const unsigned char *p = row + (size_t)s * 3, *end = row + (size_t)e * 3;
                     p < end; p += 3) {
                    red += p[0];
                    green += p[1];
                    blue += p[2];
                }
                sum[0] += red;
                sum[1] += green;
                sum[2] += blue;
                sum[3] += (uint64_t)(e - s);
            }
        }
        unsigned char* target = out + (size_t)j * (size_t)out_width * 3;
        const uint64_t* sum = sums.data();
        for (int k = 0; k < out_width; ++k, sum += 4, target += 3) {
            if (sum[3] == 0) {
                std::memset(target, 255, 3);
                continue;
            }
            target[0] = (unsigned char)(sum[0] / sum[3]);
            target[1] = (unsigned char)(sum[1] / sum[3]);
            target[2] = (unsigned char)(sum[2] / sum[3]);
        }
        t = u > t ? u : t;
    }
}
}  // namespace

unsigned char* rle_rgb_image_extract(const unsigned char* pixels, const rle_rgb_image* image,
                                     int source_width, int source_height, double zoom, int x,
                                     int y, int grab_width, int grab_height, int* out_width,
                                     int* out_height)
{
    if (out_width)
        *out_width = 0;
    if (out_height)
        *out_height = 0;
    if (!out_width || !out_height || !(zoom > 0) || !std::isfinite(zoom) || source_width < 1 ||
        source_height < 1)
        return nullptr;
    if (!pixels && (!image || image->width != source_width || image->height != source_height))
        return nullptr;
    long long grab_w = grab_width, grab_h = grab_height;
    if (source_width < (long long)x + grab_w)
        grab_w = (long long)source_width - x;
    if (source_height < (long long)y + grab_h)
        grab_h = (long long)source_height - y;
    const double wide = std::trunc((double)grab_w * zoom), high = std::trunc((double)grab_h * zoom);
    if (wide < 1 || high < 1 || wide > IMAGE_MAX_SIDE || high > IMAGE_MAX_SIDE)
        return nullptr;
    const int ow = (int)wide, oh = (int)high;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    if (x >= source_width || y >= source_height)
        return nullptr;
    size_t bytes = image_buffer_bytes((long long)image_row_bytes(ow, 24), oh);
    unsigned char* out = bytes ? (unsigned char*)std::malloc(bytes) : nullptr;
    if (!out)
        return nullptr;
    row_source source = {pixels, image, source_width, nullptr, -1};
    if (!pixels) {
        source.buffer = (unsigned char*)std::malloc((size_t)source_width * 3);
        if (!source.buffer) {
            std::free(out);
            return nullptr;
        }
    }
    if (zoom >= 1)
        extract_nearest(source, source_width, source_height, zoom, x, y, ow, oh, out);
    else
        extract_boxes(source, source_width, source_height, zoom, x, y, ow, oh, out);
    std::free(source.buffer);
    *out_width = ow;
    *out_height = oh;
    return out;
}
