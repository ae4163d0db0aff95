// The CALS reader: two header fields, and the Group 4 data wrapped in a
// TIFF in a private scratch file so that the TIFF reader can decode it.
#include "imaging/cals_read.h"

#include "core/util_file.h"
#include "imaging/image_kind.h"
#include "imaging/image_scratch.h"
#include "imaging/image_size.h"
#include "imaging/tiff_image.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// Turns a CALS raster into pixels by leaving the Group 4 decoding to the TIFF code. Text fields at
// fixed offsets give the size and density, the declared size is weighed against the file's length,
// and the bytes after the header go unchanged into a scratch TIFF that is read back as the result.
// The header has to be parsed first, because Group 4 data does not carry its own dimensions and
// both the size check and the TIFF wrapper need them.
bool cals_read_field(FILE* file, long offset, const char* key, char* buffer)
{
    if (!file || !key || !buffer)
        return false;
    const size_t length = std::strlen(key);
    char found[32];
    if (length >= sizeof found || std::fseek(file, offset, SEEK_SET) != 0 ||
        std::fread(found, 1, length, file) != length || std::memcmp(found, key, length) != 0)
        return false;
    const size_t got = std::fread(buffer, 1, 20, file);
    // A short read still leaves a terminated string, but counts as a failure.
    buffer[got] = 0;
    return got == 20;
}

// The decimal number at the start of `text` (leading blanks allowed), held
// within the int range; 0 when there is none.
static int number_of(const char* text)
{
    errno = 0;
    long value = std::strtol(text, nullptr, 10);
    // Where long is wider than int, the cast below could otherwise turn a huge number into an
    // ordinary-looking size.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return (int)value;
}

bool cals_read_header(const char* path, int* width, int* height, int* dpi)
{
    *width = *height = 0;
    *dpi = CALS_DEFAULT_DPI;
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file)
        return false;
    char text[CALS_FIELD_TEXT];
    bool size = cals_read_field(file, CALS_SIZE_FIELD_OFFSET, "rpelcnt:", text);
    // For "002550,003300" the width parse stops at the comma and gives 2550, and the text after it
    // gives 3300. Without a comma the height is 0, which cals_read_raster rejects.
    if (size) {
        *width = number_of(text);
        const char* comma = std::strchr(text, ',');
        *height = comma ? number_of(comma + 1) : 0;
    }
    bool density = cals_read_field(file, CALS_DENSITY_FIELD_OFFSET, "rdensty:", text);
    if (density && number_of(text) > 0)
        *dpi = number_of(text);
    std::fclose(file);
    return size && density;
}

bool cals_size_refused(const char* path, char* reason, int reason_size)
{
    if (reason && reason_size > 0)
        reason[0] = 0;
    int w = 0, h = 0, d = 0;
    // The result can be ignored: a missing density does not spoil the size, and a size that could
    // not be read stays 0 and fails the next test.
    cals_read_header(path, &w, &h, &d);
    if (w < 1 || h < 1 || w > IMAGE_MAX_SIDE || h > IMAGE_MAX_SIDE)
        return false;
    // One bit a line, rounded up to whole bytes: 3,300 lines need at least 3307 / 8 = 413 bytes.
    const unsigned long long least = ((unsigned long long)h + 7) / 8;
    return image_declared_size_refused(w, h, least, util_file_size(path) - CALS_HEADER_BYTES,
                                       reason, reason_size);
}

unsigned char* cals_read_raster(const char* path, const char* data_folder, bool* black_white,
                                int* width, int* height, int* dpi, int* bits, int dpi_limit)
{
    int w, h, d;
    if (!cals_read_header(path, &w, &h, &d) || w < 1 || h < 1 || w > IMAGE_MAX_SIDE ||
        h > IMAGE_MAX_SIDE)
        return nullptr;
    const long long size = util_file_size(path);
    if (size <= CALS_HEADER_BYTES || cals_size_refused(path, nullptr, 0))
        return nullptr;
    int length = 0;
    char* data = util_read_file(path, &length);
    // Covers a failed read and a file that shrank after its size was taken; the data length passed
    // on below must be positive.
    if (!data || length <= CALS_HEADER_BYTES) {
        std::free(data);
        return nullptr;
    }
    char prefix[4096];
    FILE* file = image_scratch_prefix(data_folder, "pdf", prefix, sizeof prefix)
                     ? image_scratch_open(prefix, nullptr, 0)
                     : nullptr;
    unsigned char* raster = nullptr;
    if (file && tiff_write_g4_rows(nullptr, file, w, h, d, 1, length - CALS_HEADER_BYTES,
                                   (const unsigned char*)data + CALS_HEADER_BYTES)) {
        // The TIFF was just written through this same handle, so reading has to go back to its
        // start.
        std::rewind(file);
        raster = tiff_read_rgb(false, nullptr, nullptr, file, black_white, width, height, dpi,
                               bits, dpi_limit);
    }
    if (file)
        std::fclose(file);
    std::free(data);
    return raster;
}
