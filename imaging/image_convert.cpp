// The import's conversion of an image file into the fitting sheet format:
// Group 4 TIFF, KDI or JPEG.
#include "imaging/image_convert.h"

#include "core/util_path.h"
#include "imaging/color_regions.h"
#include "imaging/image_dither.h"
#include "imaging/image_load.h"
#include "imaging/jpeg_codec.h"
#include "imaging/kdi_format.h"
#include "imaging/tiff_image.h"

#include <cstdlib>
#include <strings.h>

// Gives `target` the extension `extension` (with its point); false when it
// does not fit the buffer.
static bool set_extension(char* target, int target_size, const char* extension)
{
    if (!target)
        return false;
    util_set_extension(target, target_size, extension);
    // Success is judged by reading the name back: if the extension was cut short or left off, it
    // does not match. The + 1 skips the point, which util_extension leaves out of its result.
    const char* now = util_extension(target);
    return now && strcasecmp(now, extension + 1) == 0;
}

bool image_convert_and_save(int color_search, const char* source, const char* data_folder,
                            char* target, int target_size, int* format, bool* black_white,
                            bool force_black_white, int dpi_limit)
{
    if (!format || !black_white)
        return false;
    color_region_set regions = {};
    // Regions are collected only for the region search. In other modes the loader gets null, and
    // the test of own further down keeps the KDI branch closed.
    color_region_set* own = color_search == IMAGE_SEARCH_REGIONS ? &regions : nullptr;
    int width = 0, height = 0, dpi = 0, bits = 0;
    // The raster belongs to this function from here on; each path after the null test must reach
    // the free at the end.
    unsigned char* pixels = image_load_raw(color_search, own, source, data_folder, black_white,
                                           &width, &height, &dpi, &bits, dpi_limit);
    if (!pixels)
        return false;
    // Dithering keeps the size and bits of the raster and changes only its values, so the same
    // buffer goes to the TIFF writer. Setting the flag is what selects that branch.
    if (force_black_white && !*black_white) {
        image_dither_mono(width, height, pixels, bits);
        *black_white = true;
    }
    bool ok = false;
    if (!*black_white) {
        if (own && (regions.regions_valid || regions.has_grey)) {
            *format = SHEET_FORMAT_KDI;
            // The writer runs only after the name has been set, so nothing is written under a
            // wrong extension. The format is already stored by then and stays set when the write
            // fails.
            ok = set_extension(target, target_size, ".kdi") &&
                 kdi_write_v2(target, width, height, dpi, pixels, bits, &regions);
        } else {
            *format = SHEET_FORMAT_JPEG;
            ok = set_extension(target, target_size, ".jpg") &&
                 c_jpeg_write_file(target, width, height, dpi, pixels, bits) == 1;
        }
    } else {
        *format = SHEET_FORMAT_TIFF;
        ok = set_extension(target, target_size, ".tif") &&
             tiff_write_g4_rows(target, nullptr, width, height, dpi, bits, 0, pixels);
    }
    std::free(pixels);
    return ok;
}
