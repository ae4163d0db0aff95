// Reading KDI files: the size check, the display form (a colour run image)
// and the raster form (a 24-bit bitmap).
//
// The whole file is read into memory and its directory checked first. Each
// Group 4 layer is decoded from a private scratch file made with mkstemp
// for this one call, so that two threads reading at once never share one;
// the scratch files are removed before the call returns, on every path.
#include "imaging/kdi_format.h"

#include "core/util_file.h"
#include "imaging/image_scratch.h"
#include "imaging/image_size.h"
#include "imaging/jpeg_codec.h"
#include "imaging/raw_rect.h"
#include "imaging/raw_rows.h"
#include "imaging/rle_convert.h"
#include "imaging/rle_mono_image.h"
#include "imaging/rle_rgb_image.h"
#include "imaging/tiff_image.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Each read goes through one kdi_reading record. kdi_read fills it in a fixed order: file bytes,
// directory, region sizes, then the layers' scratch files; one of read_size, read_raster and
// read_display then builds the result. These drop a scratch file as soon as they have used it, and
// finish clears whatever an early return left behind. The image size comes from the black layer,
// since the directory holds none, so the regions can be checked against it only inside those
// three.
enum { SCRATCH_PATH = 4096 };

// One read: the file, its directory, the layers' scratch files and the
// sizes of the colour regions.
struct kdi_reading {
    // Owned by the record and released by finish. The part offsets count from its start, so it
    // must stay until the last region is decoded.
    unsigned char* data;
    long long size;
    kdi_header header;
    char layer_path[KDI_LAYERS][SCRATCH_PATH];  // empty when not written
    // Taken from the region's own JPEG header, because a directory line gives a position but no
    // size; zero for an absent region.
    int region_width[KDI_REGIONS];
    int region_height[KDI_REGIONS];
};

// Clearing the path makes a second call for the same layer do nothing, so the readers can remove a
// file early and finish can still go over all layers.
void remove_layer(kdi_reading* reading, int k)
{
    if (reading->layer_path[k][0]) {
        unlink(reading->layer_path[k]);
        reading->layer_path[k][0] = 0;
    }
}

// Works after a failure at any step: unwritten layers have empty paths, and free accepts a null
// pointer. The record itself is left for kdi_read to free.
void finish(kdi_reading* reading)
{
    for (int k = 0; k < KDI_LAYERS; ++k)
        remove_layer(reading, k);
    std::free(reading->data);
    reading->data = nullptr;
}

// Writes the data of every present layer to its own scratch file.
bool write_layers(kdi_reading* reading, const char* data_folder)
{
    for (int k = 0; k < KDI_LAYERS; ++k) {
        const kdi_part& part = reading->header.layers[k];
        if (!part.present)
            continue;
        char name[32], prefix[SCRATCH_PATH];
        std::snprintf(name, sizeof name, "parse_kdi_tiff%d", k + 1);
        // The pointer arithmetic relies on kdi_header_parse having accepted the entry. On failure
        // the files of earlier layers stay listed in layer_path, where finish finds them.
        if (!image_scratch_prefix(data_folder, name, prefix, sizeof prefix) ||
            !image_scratch_write(prefix, reading->data + part.offset, part.length,
                                 reading->layer_path[k], SCRATCH_PATH))
            return false;
    }
    return true;
}

// Reads the header of every present colour region.
bool read_region_headers(kdi_reading* reading)
{
    for (int k = 0; k < KDI_REGIONS; ++k) {
        const kdi_part& part = reading->header.regions[k];
        if (!part.present)
            continue;
        int mono, dpi;
        if (!c_jpeg_read_memory_header(reading->data + part.offset, (size_t)part.length, &mono,
                                       &reading->region_width[k], &reading->region_height[k],
                                       &dpi))
            return false;
    }
    return true;
}

// Every present colour region must lie inside the width x height image.
bool regions_inside(const kdi_reading* reading, int width, int height)
{
    for (int k = 0; k < KDI_REGIONS; ++k) {
        const kdi_part& part = reading->header.regions[k];
        // The sums are made in 64 bits, since a large position plus a width could overflow an int.
        // A region may touch the edge: in an image 1000 wide, x 900 with width 100 gives 1000 and
        // passes, while width 101 is refused.
        if (part.present &&
            (part.x < 0 || part.y < 0 || reading->region_width[k] < 1 ||
             reading->region_height[k] < 1 ||
             (long long)part.x + reading->region_width[k] > width ||
             (long long)part.y + reading->region_height[k] > height))
            return false;
    }
    return true;
}

// Decodes colour region k at full size; null unless it gives 24 bits of
// the size its header announced. The caller frees the pixels.
unsigned char* decode_region(const kdi_reading* reading, int k)
{
    const kdi_part& part = reading->header.regions[k];
    int mono, width, height, dpi, bits;
    unsigned char* pixels = c_jpeg_read_memory(reading->data + part.offset, (size_t)part.length,
                                               1, &mono, &width, &height, &dpi, &bits);
    // The callers paste with the sizes kept in the record, so a smaller buffer or another depth
    // would make them read beyond its end.
    if (pixels && (bits != 24 || width != reading->region_width[k] ||
                   height != reading->region_height[k])) {
        std::free(pixels);
        pixels = nullptr;
    }
    return pixels;
}

// Verdict and DPI are overwritten by each present layer, so the last one decides both, while the
// black layer sets the size that the others must match. The parser insists on a black layer, so
// the loop sets all of them at least once.
int read_size(kdi_reading* reading, raw_image* image)
{
    int verdict = KDI_READ_FAILED, width = 0, height = 0, dpi = 0;
    for (int k = 0; k < KDI_LAYERS; ++k) {
        if (!reading->header.layers[k].present)
            continue;
        bool bilevel = false;
        int compression = 0, w = 0, h = 0, d = 0;
        verdict = tiff_check(reading->layer_path[k], &bilevel, &compression, &w, &h, &d, nullptr,
                             0, 400);
        remove_layer(reading, k);
        // Only one-bit layers belong in the file.
        if (verdict == TIFF_CHECK_REFUSED || !bilevel || verdict == TIFF_CHECK_COLOR)
            return KDI_READ_FAILED;
        if (k == 0) {
            width = w;
            height = h;
        } else if (w != width || h != height) {
            return KDI_READ_FAILED;
        }
        dpi = d;
    }
    if (!regions_inside(reading, width, height))
        return KDI_READ_FAILED;
    // Filled in only after all checks, so a failed call leaves the caller's image as it was.
    image->pixels = nullptr;
    image->width = width;
    image->height = height;
    image->dpi = dpi;
    image->bits = 24;
    return verdict;
}

// Starts from a white raster, pastes the regions, then paints the layers: where a region and a
// layer mark the same pixel, the layer's grey stays. The DPI is the black layer's.
int read_raster(kdi_reading* reading, raw_image* image)
{
    int width = 0, height = 0, dpi = 0;
    unsigned char* rows = tiff_read_mono_rows(reading->layer_path[0], &width, &height, &dpi);
    remove_layer(reading, 0);
    const size_t total = image_buffer_bytes((long long)image_row_bytes(width, 24), height);
    // The tests run left to right, so no memory is requested until the black layer is decoded, the
    // byte count is nonzero and the regions fit. Otherwise raster stays null, which counts as
    // failure below.
    unsigned char* raster = rows && total && regions_inside(reading, width, height)
                                ? (unsigned char*)std::malloc(total)
                                : nullptr;
    bool ok = raster != nullptr;
    if (ok)
        std::memset(raster, 255, total);
    for (int k = 0; ok && k < KDI_REGIONS; ++k) {
        const kdi_part& part = reading->header.regions[k];
        if (!part.present)
            continue;
        unsigned char* pixels = decode_region(reading, k);
        ok = pixels && raw_paste_rgb(raster, height, width, pixels, reading->region_width[k],
                                     reading->region_height[k], part.x, part.y);
        std::free(pixels);
    }
    if (ok)
        mono_rows_paint(raster, rows, width, height,
                        (unsigned char)reading->header.layers[0].grey);
    // Released here even after a failure; the variable is then used again for each grey layer.
    std::free(rows);
    for (int k = 1; ok && k < KDI_LAYERS; ++k) {
        if (!reading->header.layers[k].present)
            continue;
        int w = 0, h = 0, d = 0;
        rows = tiff_read_mono_rows(reading->layer_path[k], &w, &h, &d);
        remove_layer(reading, k);
        // The painting uses the black layer's width and height, so rows of another size would be
        // misread.
        ok = rows && w == width && h == height;
        if (ok)
            mono_rows_paint(raster, rows, width, height,
                            (unsigned char)reading->header.layers[k].grey);
        std::free(rows);
    }
    if (!ok) {
        std::free(raster);
        return KDI_READ_FAILED;
    }
    image->pixels = raster;
    image->width = width;
    image->height = height;
    image->dpi = dpi;
    image->bits = 24;
    return 1;
}

void free_mono(rle_mono_image* mono)
{
    rle_mono_image_free(mono);
    std::free(mono);
}

void free_rgb(rle_rgb_image* image)
{
    rle_rgb_image_free(image);
    std::free(image);
}

// Starts from the black layer, adds the grey layers and pastes the regions last, the reverse of
// the order in read_raster.
int read_display(kdi_reading* reading, rle_rgb_image** out)
{
    rle_mono_image* mono = rle_mono_image_from_tiff(reading->layer_path[0]);
    remove_layer(reading, 0);
    if (!mono)
        return KDI_READ_FAILED;
    rle_rgb_image* image = rle_rgb_image_from_mono(mono, reading->header.layers[0].grey);
    free_mono(mono);
    bool ok = image && regions_inside(reading, image->width, image->height);
    for (int k = 1; ok && k < KDI_LAYERS; ++k) {
        if (!reading->header.layers[k].present)
            continue;
        mono = rle_mono_image_from_tiff(reading->layer_path[k]);
        remove_layer(reading, k);
        rle_rgb_image* next =
            mono ? rle_rgb_image_add_mono(image, mono, reading->header.layers[k].grey) : nullptr;
        free_mono(mono);
        // image moves on only when the step succeeded; otherwise it keeps the last good picture,
        // which the failure branch below frees.
        ok = next != nullptr;
        if (ok)
            image = next;
    }
    for (int k = 0; ok && k < KDI_REGIONS; ++k) {
        const kdi_part& part = reading->header.regions[k];
        if (!part.present)
            continue;
        unsigned char* pixels = decode_region(reading, k);
        rle_rgb_image* next =
            pixels ? rle_rgb_image_paste(image, pixels, reading->region_width[k],
                                         reading->region_height[k], part.x, part.y)
                   : nullptr;
        std::free(pixels);
        ok = next != nullptr;
        if (ok)
            image = next;
    }
    if (!ok) {
        free_rgb(image);
        return KDI_READ_FAILED;
    }
    *out = image;
    return 1;
}

}  // namespace

int kdi_read(int mode, const char* path, const char* data_folder, raw_image* image,
             rle_rgb_image** out)
{
    if (mode < KDI_READ_SIZE || mode > KDI_READ_RASTER || !path)
        return KDI_READ_FAILED;
    // The readers write through these pointers without testing them, so the one that the mode
    // needs is checked here.
    if ((mode == KDI_READ_DISPLAY && !out) || (mode != KDI_READ_DISPLAY && !image))
        return KDI_READ_FAILED;
    if (util_file_size(path) < KDI_MIN_FILE_BYTES)
        return KDI_READ_FAILED;
    // The four path buffers alone take 16384 bytes, hence the heap. Zeroing leaves the paths empty
    // and the data pointer null, which finish depends on when a step fails early.
    kdi_reading* reading = (kdi_reading*)std::calloc(1, sizeof(kdi_reading));
    if (!reading)
        return KDI_READ_FAILED;
    int length = 0;
    reading->data = (unsigned char*)util_read_file(path, &length);
    reading->size = length;
    int result = KDI_READ_FAILED;
    // The later steps follow offsets that kdi_header_parse must have accepted first. The chain
    // stops at the first failure, so a bad directory or region header costs no scratch files.
    if (reading->data && kdi_header_parse(reading->data, reading->size, &reading->header) &&
        read_region_headers(reading) && write_layers(reading, data_folder)) {
        if (mode == KDI_READ_SIZE)
            result = read_size(reading, image);
        else if (mode == KDI_READ_RASTER)
            result = read_raster(reading, image);
        else
            result = read_display(reading, out);
    }
    // Reached after success and failure alike, and needed before the record is freed, because it
    // reads the paths stored there.
    finish(reading);
    std::free(reading);
    return result;
}
