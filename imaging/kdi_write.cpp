// Writing version 2 KDI files: colour regions cut out as JPEGs, the rest
// split into a black and three grey Group 4 layers or dithered to a black
// layer, all gathered behind the header and written over the target in one
// step.
#include "imaging/kdi_format.h"

#include "core/geom_rect.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "imaging/color_regions.h"
#include "imaging/image_dither.h"
#include "imaging/image_scratch.h"
#include "imaging/image_size.h"
#include "imaging/jpeg_codec.h"
#include "imaging/raw_rect.h"
#include "imaging/tiff_image.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// kdi_write_v2 cuts out the regions, whitens them, turns the remaining pixels into one or four
// layers and packs all encoded parts into a single buffer. A part travels as a byte_block whose
// null data means absent, so the directory loops and the copying loops skip it by the same test.
// The pixel buffer is worked on in place, which fixes the order: encode, whiten, then split or
// dither. The blocks belong to kdi_write_v2, which frees them after the last step.
enum { PREFIX_SIZE = 4096 };

// A block of bytes from the C allocator.
struct byte_block {
    unsigned char* data;
    long long length;
};

// Writes one-bit Group 4 TIFF of `pixels` to an unnamed scratch file beside
// the target (`target` + `suffix`) and takes its bytes into `block`.
bool g4_layer(const char* target, const char* suffix, int width, int height, int dpi, int bits,
              const unsigned char* pixels, byte_block* block)
{
    char prefix[PREFIX_SIZE];
    // A name that does not fit together with its ending zero is refused, since a cut one would
    // lose its suffix.
    if (std::strlen(target) + std::strlen(suffix) >= sizeof prefix)
        return false;
    util_strncpy(prefix, target, sizeof prefix);
    util_strncat(prefix, suffix, sizeof prefix);
    FILE* file = image_scratch_open(prefix, nullptr, 0);
    if (!file)
        return false;
    bool ok = tiff_write_g4_rows(nullptr, file, width, height, dpi, bits, 0, pixels) &&
              std::fflush(file) == 0 && std::fseek(file, 0, SEEK_END) == 0;
    // The stream stands at its end here, so the position is the file's length. The flush before it
    // brings late write errors to light, and an empty file counts as a failure below.
    long length = ok ? std::ftell(file) : -1;
    ok = ok && length > 0 && std::fseek(file, 0, SEEK_SET) == 0;
    block->data = ok ? (unsigned char*)std::malloc((size_t)length) : nullptr;
    ok = ok && block->data && std::fread(block->data, 1, (size_t)length, file) == (size_t)length;
    block->length = ok ? length : 0;
    std::fclose(file);
    // A failed call hands back null data, so half a layer never reaches the directory.
    if (!ok) {
        std::free(block->data);
        block->data = nullptr;
    }
    return ok;
}

// Where a pixel goes when the image is split into grey layers.
enum grey_class { GREY_WHITE, GREY_LIGHT, GREY_MEDIUM, GREY_DARK, GREY_BLACK };

// The colour limits work on the sum of three channels and match the grey ones for neutral colours:
// grey 145 and colour (145, 145, 145), sum 435, are both light, while 144 and sum 432 are both
// medium. Other colours go by the plain sum, so (200, 100, 60) with 360 is medium.
grey_class classify(const unsigned char* p, int bits)
{
    if (bits == 8) {
        const int v = p[0];
        return v > 219 ? GREY_WHITE : v >= 145 ? GREY_LIGHT : v >= 75 ? GREY_MEDIUM
                                                 : v >= 35 ? GREY_DARK : GREY_BLACK;
    }
    const int s = p[0] + p[1] + p[2];
    return s > 659 ? GREY_WHITE : s >= 435 ? GREY_LIGHT : s >= 225 ? GREY_MEDIUM
                                : s >= 105 ? GREY_DARK : GREY_BLACK;
}

// Splits `pixels` into the black line work (left in `pixels`) and the
// light, medium and dark layers (new buffers of the pixels' size, 255 with
// marked pixels 0). False for bits other than 8, 24 or 32 or short memory.
bool split_grey(unsigned char* pixels, int width, int height, int bits, unsigned char* layers[3])
{
    if (bits != 8 && bits != 24 && bits != 32)
        return false;
    const int bpp = bits / 8;
    const size_t total = image_buffer_bytes((long long)image_row_bytes(width, bits), height);
    for (int i = 0; i < 3; ++i) {
        layers[i] = total ? (unsigned char*)std::malloc(total) : nullptr;
        // Layers allocated before the failure stay in the array for the caller to free.
        if (!layers[i])
            return false;
        std::memset(layers[i], 255, total);
    }
    // With 32 bits the fourth byte of a pixel is left as it is.
    const int colour_bytes = bpp == 1 ? 1 : 3;
    for (size_t i = 0; i < total; i += (size_t)bpp) {
        unsigned char* p = pixels + i;
        const grey_class c = classify(p, bits);
        // The enum order supplies the index: light 0, medium 1, dark 2. An 8-bit value of 100 is
        // medium, so layers[1] gets 0 there and the pixel itself turns to 255.
        if (c == GREY_LIGHT || c == GREY_MEDIUM || c == GREY_DARK)
            std::memset(layers[c - GREY_LIGHT] + i, 0, (size_t)colour_bytes);
        std::memset(p, c == GREY_BLACK ? 0 : 255, (size_t)colour_bytes);
    }
    return true;
}

}  // namespace

bool kdi_encode_region(unsigned char** out, unsigned long* out_size, geom_rect* rect, int width,
                       int height, int dpi, const unsigned char* pixels, int bits)
{
    if (!out || !out_size || !rect || !pixels)
        return false;
    *out = nullptr;
    *out_size = 0;
    if (rect->x < 0 || rect->y < 0 || rect->width <= 0 || rect->height <= 0 ||
        (long long)rect->x + rect->width > width || (long long)rect->y + rect->height > height)
        return false;
    // In an image 100 wide, x 10 and width 20 become x 9 and width 21, then width 22. A rectangle
    // that already fills the width stays as it is. The caller's rectangle is changed because
    // kdi_write_v2 whitens and records the grown one, the same area that the JPEG covers.
    if (rect->x > 0) {
        --rect->x;
        ++rect->width;
    }
    if (rect->x + rect->width < width)
        ++rect->width;
    if (rect->y > 0) {
        --rect->y;
        ++rect->height;
    }
    if (rect->y + rect->height < height)
        ++rect->height;
    if (!c_jpeg_write_region_memory(out, out_size, width, height, rect->x, rect->y, rect->width,
                                    rect->height, dpi, pixels, bits))
        return false;
    if (*out_size == 0) {
        std::free(*out);
        *out = nullptr;
        return false;
    }
    return true;
}

bool kdi_write(const char* path, int width, int height, int dpi, unsigned char* pixels, int bits,
               color_region_set* regions)
{
    if (!regions)
        return false;
    return kdi_write_v2(path, width, height, dpi, pixels, bits, regions);
}

bool kdi_write_v2(const char* path, int width, int height, int dpi, unsigned char* pixels,
                  int bits, color_region_set* regions)
{
    if (!path || !*path || !pixels || !regions || width < 1 || height < 1)
        return false;
    // Zeroed so that the freeing loops at the end can run over all slots, whichever step failed.
    byte_block jpeg[KDI_REGIONS] = {};
    byte_block layer[KDI_LAYERS] = {};
    unsigned char* grey_layers[3] = {};  // light, medium, dark
    bool ok = true;

    for (int k = 0; ok && k < KDI_REGIONS; ++k) {
        if (geom_rect_is_empty(&regions->regions[k]))
            continue;
        unsigned long size = 0;
        ok = kdi_encode_region(&jpeg[k].data, &size, &regions->regions[k], width, height, dpi,
                               pixels, bits);
        jpeg[k].length = (long long)size;
    }
    // A separate pass after all encoding: whitening each region at once would blot out pixels of
    // an overlapping region still to be encoded. It also keeps region content out of the layers.
    for (int k = 0; ok && k < KDI_REGIONS; ++k)
        if (!geom_rect_is_empty(&regions->regions[k]))
            ok = raw_fill_rect(pixels, width, height, dpi, bits, &regions->regions[k], 255, 255,
                               255);
    // Either way pixels ends up black and white, ready for layer 1. Without grey content the other
    // three blocks stay empty.
    if (ok && regions->has_grey)
        ok = split_grey(pixels, width, height, bits, grey_layers);
    else if (ok)
        ok = image_dither_mono(width, height, pixels, bits) == 1;

    ok = ok && g4_layer(path, ".tmp_blk", width, height, dpi, bits, pixels, &layer[0]);
    if (regions->has_grey) {
        // Layers 2, 3, 4 are dark, medium, light; grey_layers holds them the
        // other way round.
        static const char* const suffix[3] = {".tmp_lt", ".tmp_md", ".tmp_dk"};
        for (int i = 2; ok && i >= 0; --i) {
            ok = g4_layer(path, suffix[i], width, height, dpi, bits, grey_layers[i],
                          &layer[3 - i]);
            // Freed once encoded to keep memory use down; the null stops the last loop from
            // freeing it again.
            std::free(grey_layers[i]);
            grey_layers[i] = nullptr;
        }
    }

    kdi_header header = {};
    header.version = 2;
    long long offset = KDI_HEADER_BYTES;
    // Offsets run on without gaps, regions before layers: with two JPEGs of 1000 and 500 bytes
    // they are 450 and 1450, and the black layer starts at 1950. The copying below must keep the
    // same order.
    for (int k = 0; ok && k < KDI_REGIONS; ++k)
        if (jpeg[k].data) {
            header.regions[k] = {true, offset, jpeg[k].length, regions->regions[k].x,
                                 regions->regions[k].y, 0};
            offset += jpeg[k].length;
        }
    static const int greys[KDI_LAYERS] = {KDI_GREY_BLACK, KDI_GREY_DARK, KDI_GREY_MEDIUM,
                                          KDI_GREY_LIGHT};
    for (int k = 0; ok && k < KDI_LAYERS; ++k)
        if (layer[k].data) {
            header.layers[k] = {true, offset, layer[k].length, 0, 0, greys[k]};
            offset += layer[k].length;
        }
    // The extra byte guarantees room for the 451 bytes that kdi_header_format writes, and the
    // limit keeps the total within the int passed to util_write_file.
    unsigned char* file = ok && offset < INT_MAX ? (unsigned char*)std::malloc((size_t)offset + 1)
                                                  : nullptr;
    ok = file && kdi_header_format(&header, (char*)file);
    if (ok) {
        // The first block overwrites the terminating zero that follows the header.
        long long at = KDI_HEADER_BYTES;
        for (const byte_block& block : jpeg)
            if (block.data) {
                std::memcpy(file + at, block.data, (size_t)block.length);
                at += block.length;
            }
        for (const byte_block& block : layer)
            if (block.data) {
                std::memcpy(file + at, block.data, (size_t)block.length);
                at += block.length;
            }
        ok = util_write_file(path, (int)offset, file) == (int)offset;
    }
    std::free(file);
    for (byte_block& block : jpeg)
        std::free(block.data);
    for (byte_block& block : layer)
        std::free(block.data);
    // Holds buffers only if splitting or encoding stopped part-way.
    for (unsigned char* buffer : grey_layers)
        std::free(buffer);
    return ok;
}
