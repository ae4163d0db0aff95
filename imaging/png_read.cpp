// Reading PNG sheets through libpng, whole or reduced while reading.
#include "imaging/png_read.h"

#include "imaging/image_kind.h"
#include "imaging/image_size.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <png.h>

namespace {
// An open PNG read: the file and libpng's structures, closed together.
struct png_reading {
    FILE* file;
    png_structp png;
    png_infop info;
    // Set by read_info as plain values, so they can still be read after close_reading has cleared
    // the pointers.
    int width, height, dpi, bits;
    // A one-bit palette of black then white: its 0 bits are black, and
    // libpng inverts only grey images, so the rows are inverted after reading.
    bool invert_palette_bits;
};

// Accepts a partly built record: each handle is tested first, and the info pointer is passed on
// only if it was made. Clearing the fields makes a second call do nothing.
void close_reading(png_reading* reading)
{
    if (reading->png)
        png_destroy_read_struct(&reading->png, reading->info ? &reading->info : nullptr, nullptr);
    if (reading->file)
        std::fclose(reading->file);
    reading->png = nullptr;
    reading->info = nullptr;
    reading->file = nullptr;
}

// Opens `path`, checks the signature, makes the structures. The caller sets
// its own jump point before calling libpng further. 1, or 0 (all closed).
int open_structures(png_reading* reading, const char* path)
{
    *reading = png_reading{};
    reading->file = path ? std::fopen(path, "rb") : nullptr;
    if (!reading->file)
        return 0;
    // These eight bytes are consumed from the file here, so read_info must tell libpng not to
    // expect them again.
    unsigned char signature[8];
    if (std::fread(signature, 1, 8, reading->file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        close_reading(reading);
        return 0;
    }
    // The null handlers leave libpng's own error handling in place: it prints the message and
    // jumps to the point set with setjmp.
    reading->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (reading->png)
        reading->info = png_create_info_struct(reading->png);
    if (!reading->png || !reading->info) {
        close_reading(reading);
        return 0;
    }
    // The program's own side limit applies before any row is allocated.
    png_set_user_limits(reading->png, IMAGE_MAX_SIDE, IMAGE_MAX_SIDE);
    // From here the caller owns the open file and both structures, and must end with close_reading
    // on every path. A side over the limit shows up only in png_read_info, as an error that lands
    // at the caller's jump point.
    return 1;
}

// Whether a one-bit palette holds exactly black and white; `white_first`
// says in which order.
bool black_and_white_palette(png_structp png, png_infop info, bool* white_first)
{
    png_colorp palette = nullptr;
    int count = 0;
    // The count is tested before entries 0 and 1 are read. A one-bit image with a single-entry
    // palette therefore fails here and is expanded to RGB instead.
    if (png_get_PLTE(png, info, &palette, &count) != PNG_INFO_PLTE || count != 2)
        return false;
    auto is = [](const png_color& c, int v) { return c.red == v && c.green == v && c.blue == v; };
    if (is(palette[0], 0) && is(palette[1], 255)) {
        *white_first = false;
        return true;
    }
    if (is(palette[0], 255) && is(palette[1], 0)) {
        *white_first = true;
        return true;
    }
    return false;
}

// A palette image is read as its colours (8-bit RGB, or RGBA with a tRNS
// chunk): its indices read as grey would paint another picture. A one-bit
// black-and-white palette stays a one-bit sheet, 1 bits black.
void expand_palette(png_reading* reading)
{
    if (png_get_color_type(reading->png, reading->info) != PNG_COLOR_TYPE_PALETTE)
        return;
    bool white_first = false;
    if (png_get_bit_depth(reading->png, reading->info) == 1 &&
        black_and_white_palette(reading->png, reading->info, &white_first)) {
        // With black first, index 0 is black and the bits are the reverse of the promised "1 is
        // black". With white first, index 1 is already black and nothing needs flipping.
        reading->invert_palette_bits = !white_first;
        return;
    }
    png_set_palette_to_rgb(reading->png);
    // Must come before png_read_update_info, which fixes the row transformations. Without it an
    // interlaced palette image would not have its passes combined.
    png_set_interlace_handling(reading->png);
    // Makes the later queries describe the expanded rows: a 4-bit palette image without tRNS then
    // reports 3 channels of 8 bits, which is 24, and so qualifies for the reduced reader.
    png_read_update_info(reading->png, reading->info);
}

// Reads the header after the caller's jump point is set.
void read_info(png_reading* reading)
{
    png_init_io(reading->png, reading->file);
    // Without this libpng would look for the signature at byte 8 and reject the file.
    png_set_sig_bytes(reading->png, 8);
    png_read_info(reading->png, reading->info);
    // Runs before the fields below are filled, because channels, depth and row size can change
    // with the expansion.
    expand_palette(reading);
    reading->width = (int)png_get_image_width(reading->png, reading->info);
    reading->height = (int)png_get_image_height(reading->png, reading->info);
    png_uint_32 per_metre = png_get_pixels_per_meter(reading->png, reading->info);
    // libpng returns 0 when the unit is not the metre or when x and y differ; 0 and 1 both become
    // "unknown". For example 11811 / 39.37 is just under 300 and rounds to 300.
    reading->dpi = per_metre > 1 ? (int)std::lround(per_metre / 39.37) : 0;
    reading->bits = png_get_channels(reading->png, reading->info) *
                    png_get_bit_depth(reading->png, reading->info);
}
}  // namespace

int c_png_read_header(const char* path, int* mono, int* width, int* height, int* dpi, int* bits)
{
    png_reading reading;
    if (!open_structures(&reading, path))
        return 0;
    // The jump point must lie in a function that is still running, so each reader sets its own.
    // The cleanup uses only the file and structure pointers, which were set before setjmp and not
    // changed since.
    if (setjmp(png_jmpbuf(reading.png))) {
        close_reading(&reading);
        return 0;
    }
    read_info(&reading);
    close_reading(&reading);
    *mono = reading.bits == 1;
    *width = reading.width;
    *height = reading.height;
    *dpi = reading.dpi;
    *bits = reading.bits;
    return 1;
}

unsigned char* c_png_read_file(const char* path, int* mono, int* width, int* height, int* dpi,
                               int* bits)
{
    png_reading reading;
    if (!open_structures(&reading, path))
        return nullptr;
    // Kept in a record: locals changed after setjmp are not reliable.
    struct buffers {
        unsigned char* pixels;
        png_bytep* rows;
    };
    // Zero-filled, so the failure branch can free both members whether or not they were allocated
    // yet.
    buffers* held = (buffers*)std::calloc(1, sizeof(buffers));
    if (!held) {
        close_reading(&reading);
        return nullptr;
    }
    if (setjmp(png_jmpbuf(reading.png))) {
        close_reading(&reading);
        std::free(held->pixels);
        std::free(held->rows);
        std::free(held);
        return nullptr;
    }
    read_info(&reading);
    char reason[256];
    // png_error does not return: here and below it serves as the single failure exit, jumping to
    // the branch above that releases everything.
    if (image_declared_size_refused(reading.width, reading.height, 0, 0, reason, sizeof reason))
        png_error(reading.png, reason);
    const bool one_bit = reading.bits == 1;
    if (one_bit)
        png_set_invert_mono(reading.png);
    // One-bit rows use the program's padded size instead of libpng's: 33 pixels take 8 bytes, not
    // 5.
    size_t row_bytes = one_bit ? image_row_bytes(reading.width, 1)
                               : (size_t)png_get_rowbytes(reading.png, reading.info);
    size_t total = image_buffer_bytes((long long)row_bytes, reading.height);
    if (total == 0)
        png_error(reading.png, "image too large");
    held->pixels = (unsigned char*)std::malloc(total);
    held->rows = (png_bytep*)std::malloc((size_t)reading.height * sizeof(png_bytep));
    if (!held->pixels || !held->rows)
        png_error(reading.png, "out of memory");
    // The row pointers all lead into one block, which puts the image in one contiguous buffer with
    // row_bytes from row to row.
    for (int y = 0; y < reading.height; ++y)
        held->rows[y] = held->pixels + row_bytes * (size_t)y;
    // Takes all rows at once because an interlaced image visits them in several passes.
    png_read_image(reading.png, held->rows);
    // Flips the whole buffer, padding included: a byte 0x0F, four black pixels then four white,
    // becomes 0xF0.
    if (reading.invert_palette_bits)
        for (size_t i = 0; i < total; ++i)
            held->pixels[i] = (unsigned char)~held->pixels[i];
    close_reading(&reading);
    unsigned char* pixels = held->pixels;
    std::free(held->rows);
    std::free(held);
    *mono = one_bit;
    *width = reading.width;
    *height = reading.height;
    *dpi = reading.dpi;
    *bits = reading.bits;
    return pixels;
}

// Works in place because each output pixel uses up at least one source pixel, so writing never
// overtakes reading. `zoom` must be above 0. At zoom 0.5 a row of 6 pixels gives groups of 1, 1, 2
// and 2; the last group lies beyond the 3 pixels a caller uses.
void c_png_reduce_row(double zoom, int source_width, unsigned char* row)
{
    int b = 0;
    for (int k = 0; b < source_width; ++k) {
        long long c = std::min<long long>(source_width, (long long)(k / zoom)) - b;
        // The minimum of 1 keeps the loop moving when k / zoom is not yet past b, as for k = 0.
        int n = (int)std::max<long long>(1, std::min<long long>(c, 4));
        n = std::min(n, source_width - b);
        unsigned char* out = row + (size_t)k * 3;
        const unsigned char* source = row + (size_t)b * 3;
        for (int i = 0; i < 3; ++i) {
            int sum = 0;
            for (int p = 0; p < n; ++p)
                sum += source[p * 3 + i];
            out[i] = (unsigned char)(sum / n);
        }
        b += n;
    }
}

void c_png_average_rows(int width, const unsigned char* a, const unsigned char* b,
                        const unsigned char* c, unsigned char* destination)
{
    size_t bytes = (size_t)std::max(width, 0) * 3;
    // Each byte is read before the same index is written, so `destination` may be one of the input
    // rows; the reduced reader relies on this.
    for (size_t i = 0; i < bytes; ++i)
        destination[i] = (unsigned char)(c ? (a[i] + b[i] + c[i]) / 3 : (a[i] + b[i]) / 2);
}

unsigned char* c_png_read_file_reduced(const char* path, double zoom, int* mono, int* width,
                                       int* height, int* dpi, int* bits)
{
    // Written as a negated test so that a NaN zoom is refused too.
    if (!(zoom > 0 && zoom < 1))
        return nullptr;
    png_reading reading;
    if (!open_structures(&reading, path))
        return nullptr;
    struct buffers {
        unsigned char* pixels;
        unsigned char* rows[4];
    };
    buffers* held = (buffers*)std::calloc(1, sizeof(buffers));
    if (!held) {
        close_reading(&reading);
        return nullptr;
    }
    if (setjmp(png_jmpbuf(reading.png))) {
        close_reading(&reading);
        std::free(held->pixels);
        for (unsigned char* row : held->rows)
            std::free(row);
        std::free(held);
        return nullptr;
    }
    read_info(&reading);
    char reason[256];
    if (image_declared_size_refused(reading.width, reading.height, 0, 0, reason, sizeof reason))
        png_error(reading.png, reason);
    // Rows are read once, top to bottom, which an interlaced file does not allow. The averaging
    // assumes three one-byte samples per pixel.
    if (png_get_interlace_type(reading.png, reading.info) != PNG_INTERLACE_NONE ||
        reading.bits != 24)
        png_error(reading.png, "only non-interlaced 24-bit images are read reduced");
    const int out_width = (int)(reading.width * zoom), out_height = (int)(reading.height * zoom);
    const size_t out_row = image_row_bytes(out_width, 24);
    const size_t total = image_buffer_bytes((long long)out_row, out_height);
    const size_t source_row = (size_t)png_get_rowbytes(reading.png, reading.info);
    // The reducer touches width * 3 bytes of every working row, so a shorter libpng row is
    // refused.
    if (total == 0 || source_row < (size_t)reading.width * 3)
        png_error(reading.png, "nothing to read");
    held->pixels = (unsigned char*)std::malloc(total);
    for (unsigned char*& row : held->rows)
        if (!(row = (unsigned char*)std::malloc(source_row)))
            png_error(reading.png, "out of memory");
    if (!held->pixels)
        png_error(reading.png, "out of memory");

    int v = 0;  // next source row to read
    for (int i = 0; i < out_height; ++i) {
        if (v >= reading.height)
            break;
        long long g = (long long)(i / zoom);
        // Takes rows v up to and including g, at most four. At zoom 0.5 and height 8 the counts
        // are 1, 2, 2, 2 and row 7 is left over. Columns differ: c_png_reduce_row stops before
        // trunc(k / zoom).
        int count = v >= g ? 1 : (int)(std::min<long long>(g, (long long)v + 3) - v + 1);
        count = std::min(count, reading.height - v);
        for (int k = 0; k < count; ++k) {
            png_read_row(reading.png, held->rows[k], nullptr);
            // Narrowing each row at once means the averaging below handles only out_width pixels.
            c_png_reduce_row(zoom, reading.width, held->rows[k]);
        }
        unsigned char* out = held->pixels + out_row * (size_t)i;
        if (count == 1) {
            std::memcpy(out, held->rows[0], out_row);
        } else if (count == 2 || count == 3) {
            c_png_average_rows(out_width, held->rows[0], held->rows[1],
                               count == 3 ? held->rows[2] : nullptr, out);
        } else {
            // Four rows are averaged in pairs, overwriting rows 0 and 2, and each step rounds
            // down. Bytes 0, 1, 0, 3 give 0 and 1, then 0, where a single division would give 1.
            c_png_average_rows(out_width, held->rows[0], held->rows[1], nullptr, held->rows[0]);
            c_png_average_rows(out_width, held->rows[2], held->rows[3], nullptr, held->rows[2]);
            c_png_average_rows(out_width, held->rows[0], held->rows[2], nullptr, out);
        }
        v += count;
    }
    // Rows after the last output row are read and dropped.
    for (; v < reading.height; ++v)
        png_read_row(reading.png, held->rows[0], nullptr);
    close_reading(&reading);
    unsigned char* pixels = held->pixels;
    for (unsigned char* row : held->rows)
        std::free(row);
    std::free(held);
    *mono = 0;
    *width = out_width;
    *height = out_height;
    *dpi = (int)std::ceil(reading.dpi * zoom);
    *bits = 24;
    // The caller frees this block. The reported dpi is rounded up, so 75 at zoom 0.5 becomes 38,
    // while an unknown 0 stays 0.
    return pixels;
}
