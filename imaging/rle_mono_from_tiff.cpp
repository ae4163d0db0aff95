// Building a mono run image from a Group 4 TIFF by capturing the runs that
// libtiff's fax decoder reports for each row, so that the sheet is never
// expanded to pixels.
//
// libtiff calls the fill routine without any context, so the record being
// filled is reached through a per-thread pointer: the GUI thread and the
// sheet-image thread can both read Group 4 files at the same time.
#include "imaging/image_kind.h"
#include "imaging/rle_mono_image.h"
#include "imaging/tiff_io.h"

#include <cstdlib>

namespace {
struct capture_state {
    rle_mono_image* image;  // the record being filled, null between reads
    bool invert;            // min-is-black file: swap the colours of the runs
};
thread_local capture_state capture = {nullptr, false};
}  // namespace

void rle_mono_fax_fill(unsigned char*, uint32_t* first_run, uint32_t* end_run, uint32_t)
{
    if (!capture.image || end_run < first_run)
        return;
    int count = (int)(end_run - first_run);
    // A refused row is not stored; the image then holds fewer rows.
    if (capture.invert)
        rle_mono_image_append_row_inverted(capture.image, count, first_run);
    else
        rle_mono_image_append_row(capture.image, count, nullptr, first_run);
}

rle_mono_image* rle_mono_image_from_tiff(const char* path)
{
    tiff_read_watch watch = {false, 0};
    TIFF* tiff = tiff_open_path_read(path, &watch);
    if (!tiff)
        return nullptr;
    tiff_tags tags;
    tiff_read_tags(tiff, &tags);
    uint32_t tile_width = 0, tile_length = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_TILEWIDTH, &tile_width);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_TILELENGTH, &tile_length);
    const bool tiled = TIFFIsTiled(tiff) && (tile_width != 0 || tile_length != 0);
    // The fill routine belongs to the fax codec, so it is installed once
    // the compression is known to be Group 4.
    if (tags.compression != COMPRESSION_CCITTFAX4 || tiled || tags.width == 0 ||
        tags.width > IMAGE_MAX_SIDE || tags.height > IMAGE_MAX_SIDE ||
        !TIFFSetField(tiff, TIFFTAG_FAXFILLFUNC, rle_mono_fax_fill)) {
        TIFFClose(tiff);
        return nullptr;
    }
    // The decoder still writes each scan line into a buffer of its full
    // size, which the file's form decides: checked before it is allocated.
    const uint64_t line_bytes = tiff_checked_line_bytes(tiff);
    if (line_bytes == 0) {
        TIFFClose(tiff);
        return nullptr;
    }
    rle_mono_image* image = (rle_mono_image*)std::calloc(1, sizeof(rle_mono_image));
    unsigned char* scratch = (unsigned char*)std::malloc((size_t)line_bytes);
    bool ok = image && scratch &&
              rle_mono_image_init(image, (int)tags.width, (int)tags.height,
                                  tiff_dpi(tags.x_resolution)) == 1;
    if (ok) {
        capture.image = image;
        capture.invert = tags.photometric == PHOTOMETRIC_MINISBLACK;
        watch.decoding = true;
        for (uint32_t row = 0; row < tags.height && ok; ++row)
            ok = TIFFReadScanline(tiff, scratch, row, 0) >= 0 && watch.problems == 0;
        watch.decoding = false;
        capture.image = nullptr;
        capture.invert = false;
    }
    std::free(scratch);
    TIFFClose(tiff);
    if (!ok) {
        rle_mono_image_free(image);
        std::free(image);
        return nullptr;
    }
    return image;
}
