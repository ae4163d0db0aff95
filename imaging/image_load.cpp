// Loading image files into raw bitmaps, by kind, with the resolution
// reduction and the colour search.
#include "imaging/image_load.h"

#include "imaging/bmp_read.h"
#include "imaging/cals_read.h"
#include "imaging/color_regions.h"
#include "imaging/image_check.h"
#include "imaging/image_dither.h"
#include "imaging/image_kind.h"
#include "imaging/image_size.h"
#include "imaging/jpeg_codec.h"
#include "imaging/kdi_format.h"
#include "imaging/png_read.h"
#include "imaging/raw_rows.h"
#include "imaging/rle_mono_image.h"
#include "imaging/tiff_image.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The reduction factor the check gives `path` under `dpi_limit` (1 when
// none or when the check fails).
double reduction_factor(const char* path, const char* data_folder, int dpi_limit)
{
    // Only `factor` is kept from this check; the other variables just receive outputs. The call's
    // result is not looked at, so `factor` has to start at 1, which callers take as "read at full
    // size".
    int kind = 0, compression = 0, width = 0, height = 0, dpi = 0;
    bool black_white = false;
    double factor = 1;
    image_check_file(path, data_folder ? data_folder : "", false, &kind, &black_white,
                     &compression, &width, &height, &dpi, nullptr, 0, &factor, dpi_limit);
    return factor;
}

// A Group 4 TIFF reduced through its run image into an 8-bit grey raster.
unsigned char* load_reduced_g4(const char* path, double factor, int* width, int* height,
                               int* dpi, int* bits)
{
    // Null here means only that this route failed: load_tiff then goes on to the general TIFF
    // reader.
    rle_mono_image* image = rle_mono_image_from_tiff(path);
    if (!image)
        return nullptr;
    // The renderer takes the inverse of the factor, so a factor of 0.5 is passed as 2.
    unsigned char* pixels =
        image_mono_render(image, false, 1 / factor, 0, 0, -1, -1, width, height, dpi, bits);
    // Two steps are needed: the first call releases what the image holds, the second the record
    // itself. The rendered pixels are a separate buffer that passes to the caller.
    rle_mono_image_free(image);
    std::free(image);
    return pixels;
}

// Tries the run-image route first, but only for a Group 4 file that must shrink. Everything else,
// including a Group 4 file whose reduction failed, goes to tiff_read_rgb, which gets the DPI
// limit, the search switch and the regions itself, so image_load_raw does no further work on a
// TIFF.
unsigned char* load_tiff(int color_search, color_region_set* regions, const char* path,
                         const char* data_folder, bool* black_white, int* width, int* height,
                         int* dpi, int* bits, int dpi_limit)
{
    if (image_is_g4_tiff(path, data_folder ? data_folder : "")) {
        const double factor = reduction_factor(path, data_folder, dpi_limit);
        if (factor < 1) {
            unsigned char* pixels = load_reduced_g4(path, factor, width, height, dpi, bits);
            if (pixels) {
                *black_white = true;
                return pixels;
            }
        }
    }
    return tiff_read_rgb(color_search != 0, regions, path, nullptr, black_white, width, height,
                         dpi, bits, dpi_limit);
}

unsigned char* load_jpeg(const char* path, const char* data_folder, int* width, int* height,
                         int* dpi, int* bits, int dpi_limit)
{
    // The factor is settled before decoding because it picks the reader: below 1 the reduced one,
    // otherwise a full-size read with divisor 1.
    const double factor = reduction_factor(path, data_folder, dpi_limit);
    int mono = 0;
    if (factor < 1) {
        unsigned char* pixels =
            c_jpeg_read_file_reduced(path, factor, &mono, width, height, dpi, bits);
        // The reduced reader reports the file's own DPI, so it is scaled here to match the smaller
        // raster, rounding up: 600 at factor 0.5 becomes 300, and 301 becomes 151. After a failed
        // read the value is left alone.
        if (pixels)
            *dpi = (int)std::ceil(*dpi * factor);
        return pixels;
    }
    return c_jpeg_read_file(path, 1, &mono, width, height, dpi, bits);
}

// A full-size PNG that its reader marks as mono sets `*black_white`, and that flag makes
// image_load_raw skip its own colour search for it.
unsigned char* load_png(const char* path, const char* data_folder, bool* black_white,
                        int* width, int* height, int* dpi, int* bits, int dpi_limit)
{
    const double factor = reduction_factor(path, data_folder, dpi_limit);
    int mono = 0;
    if (factor < 1) {
        if (!c_png_read_header(path, &mono, width, height, dpi, bits) || *bits != 24)
            return nullptr;
        return c_png_read_file_reduced(path, factor, &mono, width, height, dpi, bits);
    }
    unsigned char* pixels = c_png_read_file(path, &mono, width, height, dpi, bits);
    *black_white = pixels && mono == 1;
    return pixels;
}

}  // namespace

// The kind comes from the file's content, not its extension. The flag is cleared before any reader
// runs, so branches that never touch it, such as KDI and JPEG, report false.
unsigned char* image_load_raw(int color_search, color_region_set* regions, const char* path,
                              const char* data_folder, bool* black_white, int* width,
                              int* height, int* dpi, int* bits, int dpi_limit)
{
    if (!path || !black_white || !width || !height || !dpi || !bits)
        return nullptr;
    *black_white = false;
    unsigned char* pixels = nullptr;
    const int kind = image_type_of_file(path);
    switch (kind) {
    // The KDI reader hands over a whole record; its fields are copied out and ownership of
    // `pixels` moves to the caller. Neither the colour search nor the DPI limit is applied on this
    // branch.
    case IMAGE_KIND_KDI: {
        raw_image image = {};
        if (kdi_read(KDI_READ_RASTER, path, data_folder, &image, nullptr) != 1)
            return nullptr;
        *width = image.width;
        *height = image.height;
        *dpi = image.dpi;
        *bits = image.bits;
        return image.pixels;
    }
    case IMAGE_KIND_TIFF:
        return load_tiff(color_search, regions, path, data_folder, black_white, width, height,
                         dpi, bits, dpi_limit);
    case IMAGE_KIND_JPEG:
        pixels = load_jpeg(path, data_folder, width, height, dpi, bits, dpi_limit);
        break;
    case IMAGE_KIND_PNG:
        pixels = load_png(path, data_folder, black_white, width, height, dpi, bits, dpi_limit);
        break;
    case IMAGE_KIND_BMP:
        return bmp_read(color_search, path, black_white, width, height, dpi, bits);
    case IMAGE_KIND_CALS:
        return cals_read_raster(path, data_folder, black_white, width, height, dpi, bits,
                                dpi_limit);
    default:
        return nullptr;
    }
    // Only JPEG and PNG get here, since the other kinds return from inside the switch. A search
    // that finds no colour regions (0) means black-and-white content. The dithering works in place
    // and `*bits` stays 24, so callers must rely on the flag, not on the bit depth, to know the
    // result is bilevel.
    if (pixels && *bits == 24 && !*black_white && color_search &&
        image_find_color_regions(pixels, *width, *height, 24, regions) == 0) {
        image_dither_mono(*width, *height, pixels, 24);
        *black_white = true;
    }
    return pixels;
}

unsigned char* image_load_raw_rgb(int color_search, color_region_set* regions, const char* path,
                                  const char* data_folder, bool* black_white, int* width,
                                  int* height, int* dpi, int* bits, int dpi_limit)
{
    unsigned char* pixels = image_load_raw(color_search, regions, path, data_folder, black_white,
                                           width, height, dpi, bits, dpi_limit);
    // A raster that already has 24 bits is returned as it is, without a copy.
    if (!pixels || *bits == 24)
        return pixels;
    const int w = *width, h = *height, b = *bits;
    const size_t total = image_buffer_bytes((long long)image_row_bytes(w, 24), h);
    // An unsupported depth or a refused size leaves `rgb` null. The code then skips the
    // conversion, still frees the source below and returns null.
    unsigned char* rgb = (b == 1 || b == 8 || b == 32) && total
                             ? (unsigned char*)std::malloc(total)
                             : nullptr;
    if (rgb) {
        // The source stride may include padding, the output never does: a 1-bit row of 33 pixels
        // takes 8 bytes in and 99 out.
        const size_t stride = image_row_bytes(w, b);
        const size_t out_row = (size_t)w * 3;
        for (int y = 0; y < h; ++y) {
            const unsigned char* in = pixels + stride * y;
            unsigned char* out = rgb + out_row * y;
            if (b == 1) {
                // malloc leaves the row undefined, so it is filled with white before the
                // black-on-white painting.
                std::memset(out, 255, out_row);
                mono_row_paint(w, in, out, false, 0);
            } else {
                for (int x = 0; x < w; ++x) {
                    // The step is 1 byte for grey and 4 for 32-bit pixels, whose fourth byte is
                    // dropped. Grey must repeat p[0], because p[1] would be the next pixel, or lie
                    // past the buffer at the last one.
                    const unsigned char* p = in + (size_t)x * (b / 8);
                    out[x * 3] = p[0];
                    out[x * 3 + 1] = b == 8 ? p[0] : p[1];
                    out[x * 3 + 2] = b == 8 ? p[0] : p[2];
                }
            }
        }
        *bits = 24;
    }
    // The loaded raster is released whether or not the conversion worked, so the caller only ever
    // owns the returned buffer.
    std::free(pixels);
    return rgb;
}

unsigned char* image_load_mono_rows(const char* path, const char* data_folder, int* width,
                                    int* height, int* dpi, int dpi_limit)
{
    if (!path || !width || !height || !dpi || image_type_of_file(path) != IMAGE_KIND_TIFF)
        return nullptr;
    // A Group 4 file reduced by the check, or any file reduced while read,
    // takes the raster route.
    if (image_is_g4_tiff(path, data_folder ? data_folder : "") &&
        reduction_factor(path, data_folder, dpi_limit) < 1)
        return nullptr;
    // Local outputs keep the caller's width, height and DPI untouched when this function returns
    // null.
    int w = 0, h = 0, d = 0;
    unsigned char* rows = tiff_read_mono_rows(path, &w, &h, &d);
    // Rows finer than this margin are given up so that image_load_raw handles the file: with a
    // limit of 300, 397 DPI is still accepted and 398 is not.
    if (rows && d > dpi_limit + 97) {
        std::free(rows);
        return nullptr;
    }
    if (rows) {
        *width = w;
        *height = h;
        *dpi = d;
    }
    return rows;
}
