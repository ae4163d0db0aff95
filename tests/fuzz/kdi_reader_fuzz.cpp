// Fuzzes the KDI reader: the directory parser, the size mode, and (for
// images of a bounded size) the display and raster modes.
#include "imaging/kdi_format.h"
#include "imaging/rle_rgb_image.h"
#include "imaging/tiff_io.h"
#include "tests/fuzz/fuzz_input_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    kdi_header header;
    kdi_header_parse(data, (long long)size, &header);
    const char* path = fuzz_input_file(data, size);
    raw_image image = {};
    if (kdi_read(KDI_READ_SIZE, path, "", &image, nullptr) == KDI_READ_FAILED)
        return 0;
    if (!fuzz_size_allowed(image.width, image.height))
        return 0;
    rle_rgb_image* display = nullptr;
    if (kdi_read(KDI_READ_DISPLAY, path, "", nullptr, &display) == 1) {
        rle_rgb_image_free(display);
        std::free(display);
    }
    raw_image raster = {};
    if (kdi_read(KDI_READ_RASTER, path, "", &raster, nullptr) == 1)
        std::free(raster.pixels);
    return 0;
}
