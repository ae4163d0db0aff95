// The KDI container: the program's own sheet image format. A 450-byte text
// header (the magic text and a directory of fixed-width lines) followed by
// up to three JPEG colour regions and up to four one-bit Group 4 TIFF
// layers (black, then dark, medium and light grey). Version 2 is written
// and read; version 1 (one region, one black layer) is only read.
//
// Nothing here shows a message; failures are result codes.
#pragma once

#include "imaging/image_kind.h"

struct color_region_set;
struct geom_rect;
struct rle_rgb_image;

enum {
    KDI_HEADER_BYTES = 450,
    KDI_MAGIC_BYTES = 79,
    KDI_REGION_LINE_BYTES = 58,
    KDI_LAYER_LINE_BYTES = 49,
    KDI_MIN_FILE_BYTES = 120,   // shorter files are refused unopened
    KDI_V1_REGION_OFFSET = 120, // a version 1 region's JPEG starts here
    KDI_REGIONS = 3,
    KDI_LAYERS = 4,
};

// The magic text that opens every version 2 file.
extern const char kdi_magic_v2[];

// Grey levels of the layers (black, dark, medium, light).
enum { KDI_GREY_BLACK = 0, KDI_GREY_DARK = 55, KDI_GREY_MEDIUM = 125, KDI_GREY_LIGHT = 165 };

// Read modes of kdi_read.
enum { KDI_READ_SIZE = 1, KDI_READ_DISPLAY = 2, KDI_READ_RASTER = 3 };

// Result of kdi_read on failure.
enum { KDI_READ_FAILED = 4 };

// One part of the file as its directory line gives it.
struct kdi_part {
    bool present;
    long long offset;  // absolute byte offset of the data; 0 when absent
    long long length;  // bytes of data; 0 when absent
    int x;             // regions: top-left pixel in the full image
    int y;
    int grey;          // layers: grey level the layer is drawn in
};

// The parsed text header of a KDI file.
struct kdi_header {
    int version;                    // 1 or 2
    kdi_part regions[KDI_REGIONS];  // JPEG colour regions 1 to 3
    kdi_part layers[KDI_LAYERS];    // layer 1 black, then the grey layers
};

// Parses the header at the start of the `size` bytes of a whole file into
// `header`, and checks every entry: the black layer present with a nonzero
// offset and length, every present part non-empty and lying within the
// file, grey levels 0 to 255. 1 when the file can be read, else 0.
int kdi_header_parse(const unsigned char* data, long long size, kdi_header* header);

// Writes the 450 bytes of the version 2 header of `header` into `out` (at
// least 451 bytes; a terminating zero follows). 1, or 0 when an offset or
// length needs more than 10 digits, a position more than 6 or a grey level
// is outside 0 to 255.
int kdi_header_format(const kdi_header* header, char* out);

// Reads the KDI file at `path`. `data_folder` (ending in a separator; the
// private temporary folder when null or empty) receives the private scratch
// files through which the layers are decoded. Mode 1 (size): `image` gets
// no pixels, the image's width and height, the layers' DPI and 24 bits; the
// result is the layers' TIFF verdict, 1 at or below 497 DPI or 2 above.
// Mode 2 (display): *out gets a new colour run image (rle_rgb_image_free
// then free(), by the caller); result 1. Mode 3 (raster): `image` gets a
// 24-bit raster whose pixels the caller frees; result 1. Any other mode and
// every failure, damaged or hostile files included, give 4.
int kdi_read(int mode, const char* path, const char* data_folder, raw_image* image,
             rle_rgb_image** out);

// Writes a version 2 KDI file: false when `regions` is null, else the
// result of kdi_write_v2 with the same arguments.
bool kdi_write(const char* path, int width, int height, int dpi, unsigned char* pixels, int bits,
               color_region_set* regions);

// Writes `pixels` (`bits` 8, 24 or 32) of `width` x `height` at `dpi` as a
// version 2 KDI file at `path`: the non-empty rectangles of `regions` as
// JPEG colour regions (each first grown by a pixel on every side that has
// room), then the rest as a black layer and, when regions->has_grey, three
// grey layers; without grey content the rest is dithered to black and white.
// The pixels are changed (regions whitened, then split or dithered) and the
// rectangles grown; both stay the caller's. The target is replaced in one
// step. True on success.
bool kdi_write_v2(const char* path, int width, int height, int dpi, unsigned char* pixels,
                  int bits, color_region_set* regions);

// Grows `rect` by one pixel on each side that has room in the `width` x
// `height` image and encodes that rectangle of `pixels` (`bits` 8, 24 or
// 32) as a JPEG of quality 88 with density `dpi` into a new memory block
// (*out, freed by the caller with free(); *out_size its length). True when
// a non-empty JPEG was produced; false for a rectangle not inside the image.
bool kdi_encode_region(unsigned char** out, unsigned long* out_size, geom_rect* rect, int width,
                       int height, int dpi, const unsigned char* pixels, int bits);
