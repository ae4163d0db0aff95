// Judging a TIFF for the image check: size, compression, bilevel or not,
// resolution, and what the program must do with it.
#include "imaging/tiff_image.h"

#include "imaging/image_kind.h"
#include "imaging/tiff_io.h"

#include <cstdio>

// Opens a TIFF, copies its tags, closes it, and derives a verdict from compression, bit depth and
// resolution. Refusals for size come first; after that a chain of cases either returns a verdict
// or sets a message and falls through to the closing resolution test, which decides between
// conversion and refusal.
static void set_message(char* message, int size, const char* text)
{
    if (message && size > 0)
        std::snprintf(message, (size_t)size, "%s", text);
}

int tiff_check(const char* path, bool* bilevel, int* compression, int* width, int* height,
               int* dpi, char* message, int message_size, int dpi_limit)
{
    TIFF* tiff = tiff_open_path_read(path);
    if (!tiff)
        return TIFF_CHECK_REFUSED;
    tiff_tags tags;
    tiff_read_tags(tiff, &tags);
    // Needs the open handle, so it runs before TIFFClose; the tags are copies and stay valid
    // afterwards.
    const bool size_refused = tiff_size_refused(tiff, message, message_size);
    TIFFClose(tiff);
    if (tags.width > IMAGE_MAX_SIDE || tags.height > IMAGE_MAX_SIDE)
        return TIFF_CHECK_REFUSED;

    *bilevel = tags.bilevel;
    *compression = tags.compression;
    *width = (int)tags.width;
    *height = (int)tags.height;
    *dpi = tiff_dpi(tags.x_resolution);
    if (size_refused)
        return TIFF_CHECK_REFUSED;  // the message says why

    // The limit has a tolerance of 97: with a limit of 300, a file at 397 is left alone and one at
    // 398 counts as above.
    const float threshold = (float)(dpi_limit + 97);
    const bool above = tags.x_resolution > threshold;
    if (tags.compression == COMPRESSION_NONE) {
        set_message(message, message_size, "Adding Compression");
    } else if (tags.compression == COMPRESSION_CCITTFAX4 && !above) {
        if (!tags.bilevel)
            return TIFF_CHECK_COLOR;
        // tiff_size_refused lets Group 4 files and zero sides pass, so an empty image has to be
        // caught here.
        if (tags.width == 0 || tags.height == 0)
            return TIFF_CHECK_REFUSED;
        return TIFF_CHECK_USABLE;
    } else if (tags.compression != COMPRESSION_CCITTFAX4 && tags.bilevel) {
        set_message(message, message_size, "Changing Compression");
    } else if (tags.compression != COMPRESSION_CCITTFAX4 && !above) {
        return TIFF_CHECK_COLOR;
    } else if (message && message_size > 0) {
        // Only compressed files above the threshold get here, either Group 4 or not bilevel.
        int new_width, new_height, new_dpi;
        double factor;
        image_dpi_reduction(dpi_limit, *width, *height, *dpi, &new_width, &new_height, &new_dpi,
                            &factor);
        std::snprintf(message, (size_t)message_size, "Reducing DPI from %d to %d", *dpi, new_dpi);
    }
    // Above the threshold only 1-bit and 8-bit samples can be converted; a 16-bit file is refused
    // whatever its compression.
    if (above)
        return tags.bits_per_sample == 1 || tags.bits_per_sample == 8 ? TIFF_CHECK_CONVERT
                                                                      : TIFF_CHECK_REFUSED;
    return TIFF_CHECK_CONVERT;
}
