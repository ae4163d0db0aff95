// Reading TIFF sheets: one-bit rows of bilevel files, and 24-bit rasters of
// any file, reduced while reading when the scan is too fine.
#include "imaging/tiff_image.h"

#include "imaging/color_regions.h"
#include "imaging/image_dither.h"
#include "imaging/image_kind.h"
#include "imaging/image_size.h"
#include "imaging/raw_rows.h"
#include "imaging/tiff_io.h"
#include "imaging/tiff_lines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Sides the readers accept: positive and at most IMAGE_MAX_SIDE.
static bool sides_acceptable(const tiff_tags& tags)
{
    // Both sides end up in int variables and in row sizes, so the callers test this before they
    // trust any size worked out from the tags.
    return tags.width > 0 && tags.height > 0 && tags.width <= IMAGE_MAX_SIDE &&
           tags.height <= IMAGE_MAX_SIDE;
}

// Returns a calloc'ed buffer that the caller frees, or null. The outputs are written only on
// success, so after a null they still hold what the caller put there.
unsigned char* tiff_read_mono_rows(const char* path, int* width, int* height, int* dpi)
{
    tiff_read_watch watch = {false, 0};
    TIFF* tiff = tiff_open_path_read(path, &watch);
    if (!tiff)
        return nullptr;
    tiff_tags tags;
    tiff_read_tags(tiff, &tags);
    size_t stride = image_row_bytes(tags.width, 1);
    size_t total = image_buffer_bytes((long long)stride, tags.height);
    tiff_lines lines;
    // The order matters: tiff_lines_open comes last and frees its own buffers when it fails, so on
    // this path only the TIFF is left to close.
    if (!tags.bilevel || !sides_acceptable(tags) || total == 0 || !tiff_lines_open(&lines, tiff)) {
        TIFFClose(tiff);
        return nullptr;
    }
    // A scan line wider than the row (more samples than the one bit a
    // pixel the rows hold) is refused before the rows are allocated.
    if (lines.line_bytes > stride) {
        tiff_lines_close(&lines);
        TIFFClose(tiff);
        return nullptr;
    }
    // Zeroed because a scan line may be shorter than the stride; the bytes past it then stay
    // white.
    unsigned char* rows = (unsigned char*)std::calloc(1, total);
    unsigned char* line = (unsigned char*)std::malloc(lines.line_bytes);
    bool ok = rows && line;
    // A min-is-black file stores black as 0 bits; the rows handed over are
    // always set-bit-black.
    const bool invert = tags.photometric == PHOTOMETRIC_MINISBLACK;
    // Set only now, so that messages about the tags are not held against the rows.
    watch.decoding = true;
    for (uint32_t y = 0; ok && y < tags.height; ++y) {
        // A row can be returned as read and still have raised a warning, so the count is looked at
        // after each one and a single message rejects the whole file.
        if (!tiff_lines_read(&lines, y, line) || watch.problems) {
            ok = false;
            break;
        }
        unsigned char* row = rows + stride * y;
        std::memcpy(row, line, lines.line_bytes);
        // Whole bytes are flipped, including the unused bits at the end of the row; these are
        // cleared after the loop.
        if (invert)
            for (size_t i = 0; i < lines.line_bytes; ++i)
                row[i] = (unsigned char)~row[i];
    }
    tiff_lines_close(&lines);
    std::free(line);
    TIFFClose(tiff);
    if (!ok) {
        std::free(rows);
        return nullptr;
    }
    // A width that is a multiple of 8 has no spare bits and must be skipped, since the mask would
    // come out as 0 and wipe the last eight pixels.
    if (invert && (tags.width & 7)) {
        // Clear the bits past the last pixel that the inversion set.
        size_t last = (tags.width - 1) / 8;
        // For a width of 13 the last byte is byte 1 and 5 of its bits are pixels: 0xFF shifted
        // left by 3 and cut to a byte is 0xF8, which keeps the top five.
        unsigned char mask = (unsigned char)(0xFF << (8 - (tags.width & 7)));
        for (uint32_t y = 0; y < tags.height; ++y)
            rows[stride * y + last] &= mask;
    }
    *width = (int)tags.width;
    *height = (int)tags.height;
    *dpi = tiff_dpi(tags.x_resolution);
    return rows;
}

// Converts 8-bit single-sample, one-bit and 8-bit three-sample lines. Any other layout leaves
// rgb_row untouched, so the caller must fill it beforehand. The tags are read anew on each call,
// from the directory that is current in `tiff`.
void tiff_row_to_rgb(TIFF* tiff, const unsigned char* scan_line, unsigned char* rgb_row)
{
    tiff_tags tags;
    tiff_read_tags(tiff, &tags);
    const uint32_t width = tags.width;
    // A line shorter than its layout claims (subsampled YCbCr, say) is not
    // converted: it would be read past its end.
    const uint64_t line_bytes = TIFFScanlineSize64(tiff);
    // Rounded up to whole bytes in 64 bits: 13 one-bit pixels need (13 + 7) / 8 = 2 bytes, 100
    // pixels of three 8-bit samples need 300.
    const uint64_t needed = ((uint64_t)width * tags.samples_per_pixel * tags.bits_per_sample + 7) / 8;
    if (width == 0 || line_bytes < needed)
        return;
    if (tags.samples_per_pixel == 1 && tags.bits_per_sample == 8) {
        for (uint32_t x = 0; x < width; ++x)
            rgb_row[x * 3] = rgb_row[x * 3 + 1] = rgb_row[x * 3 + 2] = scan_line[x];
    } else if (tags.samples_per_pixel == 1 && tags.bits_per_sample == 1) {
        std::memset(rgb_row, 255, (size_t)width * 3);
        mono_row_paint((int)width, scan_line, rgb_row,
                       tags.photometric == PHOTOMETRIC_MINISBLACK, 0);
    } else if (tags.samples_per_pixel == 3 && tags.bits_per_sample == 8) {
        std::memcpy(rgb_row, scan_line, (size_t)width * 3);
    }
}

// Takes either a path or an open file; a file given by the caller stays open. Returns a malloc'ed
// 24-bit raster that the caller frees, or null with the outputs unset.
unsigned char* tiff_read_rgb(bool color_search, color_region_set* regions, const char* path,
                             FILE* file, bool* black_white, int* width, int* height, int* dpi,
                             int* bits, int dpi_limit)
{
    // True when both are given as well as when neither is.
    if ((path == nullptr) == (file == nullptr))
        return nullptr;
    tiff_read_watch watch = {false, 0};
    TIFF* tiff = path ? tiff_open_path_read(path, &watch) : tiff_open_stream(file, "r", false, &watch);
    if (!tiff)
        return nullptr;
    tiff_tags tags;
    tiff_read_tags(tiff, &tags);
    char reason[256];
    if (tiff_size_refused(tiff, reason, sizeof reason)) {
        // The reason is passed as an argument, not as the format, so a percent sign in it is
        // printed as it stands.
        TIFFErrorExtR(tiff, TIFFFileName(tiff), "%s", reason);
        TIFFClose(tiff);
        return nullptr;
    }
    const int file_dpi = tiff_dpi(tags.x_resolution);
    int out_width = (int)tags.width, out_height = (int)tags.height, out_dpi = file_dpi;
    double factor = 1;
    // With a limit of 300 a scan of 397 DPI is kept as it is and one of 398 is reduced. A file
    // without a resolution counts as 0 DPI and so is not reduced for any limit from 0 up.
    const bool reduce = file_dpi > dpi_limit + 97;
    if (reduce && sides_acceptable(tags))
        image_dpi_reduction(dpi_limit, (int)tags.width, (int)tags.height, file_dpi, &out_width,
                            &out_height, &out_dpi, &factor);
    const size_t source_row_bytes = image_row_bytes(tags.width, 24);
    const size_t out_row_bytes = image_row_bytes(out_width, 24);
    const size_t total = image_buffer_bytes((long long)out_row_bytes, out_height);
    tiff_lines lines;
    if (!sides_acceptable(tags) || total == 0 || !tiff_lines_open(&lines, tiff)) {
        TIFFClose(tiff);
        return nullptr;
    }
    // Rows that the converter does not understand stay white.
    unsigned char* raster = (unsigned char*)std::malloc(total);
    unsigned char* line = (unsigned char*)std::malloc(lines.line_bytes);
    // Starts as nulls so that the common clean-up can free all three, whether or not they were
    // allocated.
    unsigned char* converted[3] = {};
    const int buffers = factor < 1 ? 3 : 0;
    bool ok = raster && line;
    // Scratch rows have the full source width, because a row is converted first and shrunk in
    // place afterwards.
    for (int i = 0; i < buffers && ok; ++i)
        ok = (converted[i] = (unsigned char*)std::malloc(source_row_bytes)) != nullptr;
    if (ok)
        std::memset(raster, 255, total);
    watch.decoding = true;

    if (ok && factor == 1) {
        for (uint32_t y = 0; y < tags.height && ok; ++y) {
            ok = tiff_lines_read(&lines, y, line) == 1 && watch.problems == 0;
            if (ok)
                tiff_row_to_rgb(tiff, line, raster + out_row_bytes * y);
        }
    } else if (ok) {
        uint32_t next = 0;  // first source row not used yet
        // Should the source rows run out first, the remaining output rows keep their white fill.
        for (int i = 0; i < out_height && next < tags.height && ok; ++i) {
            // Output row i takes the source rows from `next` up to row i / factor, at least one
            // and at most three, one for each scratch buffer. With a factor of 0.4, output row 0
            // takes row 0, row 1 takes rows 1 and 2, and row 2 takes rows 3 to 5.
            long long h = (long long)(i / factor);
            int count = h <= next ? 1 : h == (long long)next + 1 ? 2 : 3;
            // Near the bottom fewer rows may be left; the loop condition guarantees at least one.
            count = (int)std::min<long long>(count, (long long)tags.height - next);
            for (int k = 0; k < count && ok; ++k) {
                ok = tiff_lines_read(&lines, next + k, line) == 1 && watch.problems == 0;
                // The buffer still holds a shrunk row from the previous round, and the converter
                // may leave it unwritten.
                std::memset(converted[k], 255, source_row_bytes);
                tiff_row_to_rgb(tiff, line, converted[k]);
                raw_row_shrink(factor, (int)tags.width, converted[k], 24);
            }
            unsigned char* out = raster + out_row_bytes * i;
            if (count == 1)
                std::memcpy(out, converted[0], out_row_bytes);
            else
                raw_rows_average(out_width, converted[0], converted[1],
                                 count == 3 ? converted[2] : nullptr, out, 24);
            next += (uint32_t)count;
        }
    }
    // Success and failure both come through here, so the buffers and the TIFF are released once,
    // before `ok` is judged.
    tiff_lines_close(&lines);
    std::free(line);
    for (unsigned char* buffer : converted)
        std::free(buffer);
    TIFFClose(tiff);
    if (!ok) {
        std::free(raster);
        return nullptr;
    }
    *black_white = tags.bilevel;
    // A colour or grey scan whose colour is negligible becomes black and
    // white here, so that it can be stored as a Group 4 sheet.
    if (!tags.bilevel && color_search &&
        image_find_color_regions(raster, out_width, out_height, 24, regions) == 0) {
        // Dithered in place: the raster keeps its 24-bit layout and `bits` still says 24, so only
        // black_white tells the caller of the change.
        image_dither_mono(out_width, out_height, raster, 24);
        *black_white = true;
    }
    *width = out_width;
    *height = out_height;
    *dpi = out_dpi;
    *bits = 24;
    return raster;
}
