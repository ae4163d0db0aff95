// What kind of image a file holds, the raw bitmap record that every loader
// hands over, and the rule by which too fine a resolution is reduced.
//
// Nothing here changes a file.
#pragma once

#include <cstddef>
#include <cstdint>

// Kind codes shared by the whole image layer.
enum image_kind {
    IMAGE_KIND_UNKNOWN = -1,    // not recognised
    IMAGE_KIND_KDI = 1,         // the program's own container, version 1 or 2
    IMAGE_KIND_TIFF = 2,
    IMAGE_KIND_JPEG = 3,
    IMAGE_KIND_PNG = 4,
    IMAGE_KIND_BMP = 5,
    IMAGE_KIND_CALS = 6,        // text header whose first record is "srcdocid:"
    IMAGE_KIND_BY_EXTENSION = 7,  // an image named so by its extension only
    IMAGE_KIND_PDF = 8,
    IMAGE_KIND_PROJECT_LINK = 9,  // set by the whole-file check only
    IMAGE_KIND_ZIP = 10,
    IMAGE_KIND_CANNOT_OPEN = 11,
    IMAGE_KIND_TOO_SHORT = 12,  // fewer than 10 bytes
};

// A raw bitmap, top row first. `pixels` comes from the C allocator and
// belongs to whoever receives the record, who frees it.
// Rows: 8, 24 and 32 bits take width * bits / 8 bytes, unpadded (24-bit
// pixels red, green, blue; 32-bit ones carry a fourth byte nobody reads;
// 8-bit pixels are grey, 0 black). A 1-bit row takes (width + 31) / 32 * 4
// bytes, most significant bit first, a set bit black.
struct raw_image {
    unsigned char* pixels;
    int32_t width;   // pixels per row
    int32_t height;  // rows
    int32_t dpi;     // same in both directions
    int32_t bits;    // 1, 8, 24 or 32
};

// The largest side, in pixels, that the program accepts for a sheet image.
enum { IMAGE_MAX_SIDE = 65000 };

// The most pixels in one image that the readers which size a raster from
// a file's header accept: a header declaring more is refused before
// anything is allocated. No drawing sheet comes near it (36 x 48 inches
// scanned at 600 dpi is 622 million pixels), so every real sheet still
// reads; a tiny file cannot ask for more than a few gigabytes.
enum : long long { IMAGE_PIXEL_BUDGET = 1000000000 };

// Kind by the extension of `path` (compared without regard to case):
// tif, tiff, jpg, jpeg, kdi, png, bmp give IMAGE_KIND_BY_EXTENSION, pdf gives
// IMAGE_KIND_PDF, anything else or no extension IMAGE_KIND_UNKNOWN.
int image_type_by_extension(const char* path);

// Kind by content: `bytes` holds the first `length` bytes of a file (or the
// whole file). Below 10 bytes gives IMAGE_KIND_TOO_SHORT.
int image_type_by_magic(const unsigned char* bytes, size_t length);

// Kind of the file at `path` from its first 10 bytes: IMAGE_KIND_CANNOT_OPEN
// when it cannot be opened, IMAGE_KIND_TOO_SHORT when it is shorter.
int image_type_of_file(const char* path);

// Writes the extension that fits the content of `path` (no dot, bounded by
// `size`): "kdi", "tif", "jpg", "png" or "pdf". Returns false, writing
// nothing, for every other kind.
bool image_extension_by_content(const char* path, char* extension, int size);

// The resolution reduction rule for a DPI limit. The outputs start as the
// inputs with factor 1; a resolution above what the limit allows gets a
// factor below 1 and the new size and resolution (rounded up).
void image_dpi_reduction(int dpi_limit, int width, int height, int dpi,
                         int* new_width, int* new_height, int* new_dpi, double* factor);
