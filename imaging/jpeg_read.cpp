// Decoding JPEG files and memory blocks into 24-bit buffers, whole, scaled
// by libjpeg, or reduced by any zoom while decoding; header reading.
#include "imaging/image_size.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_decode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// A whole decoded image, filled line by line.
struct whole_image {
    // Allocated in whole_begin. decode_whole frees it when the decode fails and otherwise passes
    // ownership to its caller.
    unsigned char* pixels;
    size_t row_bytes;
    int width, height, dpi;
};

int whole_begin(void* context, int width, int height, int dpi)
{
    whole_image* image = (whole_image*)context;
    image->row_bytes = image_row_bytes(width, 24);
    size_t total = image_buffer_bytes((long long)image->row_bytes, height);
    // A total of 0 means the size is unusable, and returning 0 stops the decode before a line
    // arrives.
    if (total == 0)
        return 0;
    image->pixels = (unsigned char*)std::malloc(total);
    image->width = width;
    image->height = height;
    image->dpi = dpi;
    return image->pixels != nullptr;
}

int whole_line(void* context, int index, const unsigned char* rgb)
{
    whole_image* image = (whole_image*)context;
    std::memcpy(image->pixels + image->row_bytes * index, rgb, image->row_bytes);
    return 1;
}

int scale_denominator(int divisor)
{
    // Other divisors fall back to full size: 3 decodes at 1/1.
    return divisor == 2 || divisor == 4 || divisor == 8 ? divisor : 1;
}

FILE* open_input(const char* path)
{
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file)
        std::printf("Error opening jpeg file: '%s'!\n", path ? path : "");
    return file;
}

unsigned char* decode_whole(FILE* file, const unsigned char* data, size_t size, int divisor,
                            int* mono, int* width, int* height, int* dpi, int* bits)
{
    // Zeroed so that the free below is harmless when the decode fails before whole_begin has
    // allocated.
    whole_image image = {};
    jpeg_decode_reader reader = {scale_denominator(divisor), false, whole_begin, whole_line, &image};
    // The caller's outputs are written only after success and keep their old values on failure.
    if (!jpeg_decode_run(file, data, size, &reader, nullptr, nullptr, nullptr)) {
        std::free(image.pixels);
        return nullptr;
    }
    *mono = 0;
    *bits = 24;
    *width = image.width;
    *height = image.height;
    *dpi = image.dpi;
    return image.pixels;
}
}  // namespace

unsigned char* c_jpeg_read_file(const char* path, int divisor, int* mono, int* width,
                                int* height, int* dpi, int* bits)
{
    FILE* file = open_input(path);
    if (!file)
        return nullptr;
    unsigned char* pixels = decode_whole(file, nullptr, 0, divisor, mono, width, height, dpi, bits);
    std::fclose(file);
    return pixels;
}

unsigned char* c_jpeg_read_memory(const unsigned char* data, size_t size, int divisor, int* mono,
                                  int* width, int* height, int* dpi, int* bits)
{
    if (!data || size < 1)
        return nullptr;
    return decode_whole(nullptr, data, size, divisor, mono, width, height, dpi, bits);
}

// Shrinks an RGB row in place, taking one source pixel or the mean of two for each output pixel.
// Six pixels at factor 0.5 give pixel 0, pixel 1, the mean of 2 and 3, and the mean of 4 and 5.
// The loop runs until the source is used up, so it can produce more pixels than width * factor;
// the callers here keep only the first out_width.
void c_jpeg_reduce_row(double factor, int source_width, unsigned char* row)
{
    int b = 0;
    for (int k = 0; b < source_width; ++k) {
        // How far the ideal source position k / factor lies ahead of b, the next unread pixel. A
        // lead of two or more is caught up by merging two pixels.
        long long c = std::min<long long>(source_width, (long long)(k / factor)) - b;
        // b grows by at least one per step, so k never passes b and no unread pixel is
        // overwritten.
        unsigned char* out = row + (size_t)k * 3;
        const unsigned char* source = row + (size_t)b * 3;
        if (c >= 2 && b + 1 < source_width) {
            for (int i = 0; i < 3; ++i)
                out[i] = (unsigned char)((source[i] + source[i + 3]) >> 1);
            b += 2;
        } else {
            std::memmove(out, source, 3);
            b += 1;
        }
    }
}

namespace {
// Reduction by a factor while decoding: at most two lines per output row.
struct reduced_image {
    unsigned char* pixels;
    unsigned char* lines[2];  // lines[0] may hold a line waiting for its partner
    bool waiting;
    // Applies to the size libjpeg delivers, which may already be halved, not to the size stored in
    // the file.
    double factor;
    int source_height, out_width, out_height, dpi;
    // Length of one decoded line before reduction; reduced_line derives the source width from it.
    size_t line_bytes;
    int next_row;  // next output row
};

int reduced_begin(void* context, int width, int height, int dpi)
{
    reduced_image* image = (reduced_image*)context;
    image->source_height = height;
    image->out_width = (int)(width * image->factor);
    image->out_height = (int)(height * image->factor);
    image->dpi = dpi;
    size_t total = image_buffer_bytes((long long)image_row_bytes(image->out_width, 24),
                                      image->out_height);
    image->line_bytes = image_row_bytes(width, 24);
    if (total == 0 || image->line_bytes == 0)
        return 0;
    image->pixels = (unsigned char*)std::malloc(total);
    image->lines[0] = (unsigned char*)std::malloc(image->line_bytes);
    image->lines[1] = (unsigned char*)std::malloc(image->line_bytes);
    // Blocks already taken when another allocation fails stay in the context, where
    // c_jpeg_read_file_reduced frees them.
    return image->pixels && image->lines[0] && image->lines[1];
}

int reduced_line(void* context, int index, const unsigned char* rgb)
{
    reduced_image* image = (reduced_image*)context;
    const int source_width = (int)(image->line_bytes / 3);
    const size_t out_bytes = (size_t)image->out_width * 3;
    unsigned char* out = image->pixels + out_bytes * image->next_row;
    // No row limit is needed here: it was checked when the first line of the pair was stored, and
    // next_row has not moved since.
    if (image->waiting) {
        std::memcpy(image->lines[1], rgb, image->line_bytes);
        c_jpeg_reduce_row(image->factor, source_width, image->lines[0]);
        c_jpeg_reduce_row(image->factor, source_width, image->lines[1]);
        for (size_t i = 0; i < out_bytes; ++i)
            out[i] = (unsigned char)((image->lines[0][i] + image->lines[1][i]) / 2);
        image->waiting = false;
        image->next_row++;
        return 1;
    }
    if (image->next_row >= image->out_height)
        return 1;  // lines after the last output row are dropped
    const int read = index + 1;
    // Copied because the reduction works in place and rgb is read-only.
    std::memcpy(image->lines[0], rgb, image->line_bytes);
    // Waits when the ideal source position is still ahead of the lines read. The last source line
    // never waits, since no partner would follow and its row would be lost.
    if (read < (int)(image->next_row / image->factor) && read < image->source_height) {
        image->waiting = true;
        return 1;
    }
    c_jpeg_reduce_row(image->factor, source_width, image->lines[0]);
    std::memcpy(out, image->lines[0], out_bytes);
    image->next_row++;
    return 1;
}
}  // namespace

unsigned char* c_jpeg_read_file_reduced(const char* path, double zoom, int* mono, int* width,
                                        int* height, int* dpi, int* bits)
{
    // These zooms are scales libjpeg can apply itself, so no reduction pass is needed.
    if (zoom == 1 || zoom == 0.5 || zoom == 0.25)
        return c_jpeg_read_file(path, zoom == 1 ? 1 : zoom == 0.5 ? 2 : 4, mono, width, height,
                                dpi, bits);
    // Written as a negated range so that NaN is refused too.
    if (!(zoom > 0 && zoom < 1))
        return nullptr;
    FILE* file = open_input(path);
    if (!file)
        return nullptr;
    reduced_image image = {};
    // Below 0.334 libjpeg halves the image first and the factor brings it to about a third: 1200
    // pixels decode to 600 and end as 399.
    image.factor = zoom < 0.334 ? 0.66666 : zoom;
    jpeg_decode_reader reader = {zoom < 0.334 ? 2 : 1, false, reduced_begin, reduced_line, &image};
    int ok = jpeg_decode_run(file, nullptr, 0, &reader, nullptr, nullptr, nullptr);
    std::fclose(file);
    // The line buffers are only working space and go on success as well as failure; those never
    // allocated are null.
    std::free(image.lines[0]);
    std::free(image.lines[1]);
    if (!ok) {
        std::free(image.pixels);
        return nullptr;
    }
    *mono = 0;
    *bits = 24;
    *width = image.out_width;
    *height = image.out_height;
    *dpi = image.dpi;
    return image.pixels;
}

int c_jpeg_read_header(const char* path, int* mono, int* width, int* height, int* dpi)
{
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) {
        std::printf("Error opening jpeg file %s!\n", path ? path : "");
        return 0;
    }
    // The callbacks can be null because header_only returns before they are used.
    jpeg_decode_reader reader = {1, true, nullptr, nullptr, nullptr};
    int ok = jpeg_decode_run(file, nullptr, 0, &reader, width, height, dpi);
    std::fclose(file);
    // Set only on success, so a failed read leaves the caller's value alone.
    if (ok)
        *mono = 0;
    return ok;
}

int c_jpeg_read_memory_header(const unsigned char* data, size_t size, int* mono, int* width,
                              int* height, int* dpi)
{
    if (!data || size < 1)
        return 0;
    // As for files, the header alone is read, so the reported size is the full one and the side
    // limit does not apply.
    jpeg_decode_reader reader = {1, true, nullptr, nullptr, nullptr};
    int ok = jpeg_decode_run(nullptr, data, size, &reader, width, height, dpi);
    if (ok)
        *mono = 0;
    return ok;
}
