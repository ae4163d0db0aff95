// Zoomed extraction of a rectangle of a colour sheet. Column mappings are
// worked out once per call; at most one source row of a run image is
// expanded at a time.
#include "imaging/rle_rgb_extract.h"

#include "imaging/image_kind.h"
#include "imaging/image_size.h"
#include "imaging/rle_rgb_image.h"
#include "imaging/view_axis.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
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

// Output pixel (k, j) is the source pixel (columns[k], rows[j]); -1 on
// either axis is white.
void extract_nearest(row_source& source, const std::vector<int>& columns,
                     const std::vector<int>& rows, unsigned char* out)
{
    const size_t out_width = columns.size();
    for (size_t j = 0; j < rows.size(); ++j) {
        unsigned char* target = out + j * out_width * 3;
        if (rows[j] < 0) {
            std::memset(target, 255, out_width * 3);
            continue;
        }
        const unsigned char* row = source.row(rows[j]);
        for (size_t k = 0; k < out_width; ++k) {
            if (columns[k] < 0)
                std::memset(target + k * 3, 255, 3);
            else
                std::memcpy(target + k * 3, row + (size_t)columns[k] * 3, 3);
        }
    }
}

// Output pixel (k, j) is the average of the source box from column
// col_edges[k] and row row_edges[j] to (not including) col_edges[k + 1]
// and row_edges[j + 1]; an empty box is white.
void extract_boxes(row_source& source, const std::vector<int>& col_edges,
                   const std::vector<int>& row_edges, unsigned char* out)
{
    const int out_width = (int)col_edges.size() - 1, out_height = (int)row_edges.size() - 1;
    // Per output column: red, green, blue sums and the pixel count.
    std::vector<uint64_t> sums((size_t)out_width * 4);
    for (int j = 0; j < out_height; ++j) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int r = row_edges[(size_t)j]; r < row_edges[(size_t)j + 1]; ++r) {
            const unsigned char* row = source.row(r);
            uint64_t* sum = sums.data();
            for (int k = 0; k < out_width; ++k, sum += 4) {
                const int s = col_edges[(size_t)k], e = col_edges[(size_t)k + 1];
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
    }
}

// Box edges from `origin` stepping by 1 / zoom, each held to `limit`: the
// edges of the boxes a reduction averages, each the source pixel boundary
// at or before the output pixel's edge (edges only grow, so a box past the
// limit is empty).
std::vector<int> edges_from(int origin, double zoom, int count, int limit)
{
    std::vector<int> edges((size_t)count + 1);
    for (int k = 0; k <= count; ++k) {
        const double e = std::floor(origin + k / zoom);
        edges[(size_t)k] = e < 0 ? 0 : (e > limit ? limit : (int)e);
    }
    return edges;
}

// The source buffers of one extraction: the output buffer and, for a run
// image, the row buffer. False (nothing left allocated) when memory ran out.
bool buffers_for(int ow, int oh, const unsigned char* pixels, const rle_rgb_image* image,
                 int source_width, unsigned char** out, row_source* source)
{
    size_t bytes = image_buffer_bytes((long long)image_row_bytes(ow, 24), oh);
    *out = bytes ? (unsigned char*)std::malloc(bytes) : nullptr;
    if (!*out)
        return false;
    *source = row_source{pixels, image, source_width, nullptr, -1};
    if (!pixels) {
        source->buffer = (unsigned char*)std::malloc((size_t)source_width * 3);
        if (!source->buffer) {
            std::free(*out);
            *out = nullptr;
            return false;
        }
    }
    return true;
}

// Whether the source of an extraction is usable.
bool source_ok(const unsigned char* pixels, const rle_rgb_image* image, int source_width,
               int source_height)
{
    if (source_width < 1 || source_height < 1)
        return false;
    return pixels || (image && image->width == source_width && image->height == source_height);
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
    if (!out_width || !out_height || !(zoom > 0) || !std::isfinite(zoom) ||
        !source_ok(pixels, image, source_width, source_height))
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
    unsigned char* out = nullptr;
    row_source source;
    if (!buffers_for(ow, oh, pixels, image, source_width, &out, &source))
        return nullptr;
    if (zoom >= 1) {
        // Asked beyond the source: its last row or column again.
        std::vector<int> columns((size_t)ow), rows((size_t)oh);
        for (int k = 0; k < ow; ++k)
            columns[(size_t)k] = (int)std::min<long long>(x + (long long)(k / zoom), source_width - 1);
        for (int j = 0; j < oh; ++j)
            rows[(size_t)j] = (int)std::min<long long>(y + (long long)(j / zoom), source_height - 1);
        extract_nearest(source, columns, rows, out);
    } else {
        extract_boxes(source, edges_from(x, zoom, ow, source_width),
                      edges_from(y, zoom, oh, source_height), out);
    }
    std::free(source.buffer);
    *out_width = ow;
    *out_height = oh;
    return out;
}

unsigned char* rle_rgb_image_view(const unsigned char* pixels, const rle_rgb_image* image,
                                  int source_width, int source_height, double zoom, double x,
                                  double y, int width, int height)
{
    if (!(zoom > 0) || !std::isfinite(zoom) || !std::isfinite(x) || !std::isfinite(y) ||
        width < 1 || height < 1 || width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE ||
        !source_ok(pixels, image, source_width, source_height))
        return nullptr;
    unsigned char* out = nullptr;
    row_source source;
    if (!buffers_for(width, height, pixels, image, source_width, &out, &source))
        return nullptr;
    const double step = 1 / zoom;
    if (zoom >= 1)
        extract_nearest(source, view_axis_centres(x, step, width, source_width),
                        view_axis_centres(y, step, height, source_height), out);
    else
        extract_boxes(source, view_axis_edges(x, step, width, source_width),
                      view_axis_edges(y, step, height, source_height), out);
    std::free(source.buffer);
    return out;
}
