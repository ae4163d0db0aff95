// Fuzzes the CALS reader: the header fields, and (for images of a bounded
// size) the Group 4 data wrapped and decoded through the TIFF layer.
#include "imaging/cals_read.h"
#include "imaging/tiff_io.h"
#include "tests/fuzz/fuzz_input_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    const char* path = fuzz_input_file(data, size);
    int width = 0, height = 0, dpi = 0, bits = 0;
    cals_read_header(path, &width, &height, &dpi);
    if (!fuzz_size_allowed(width, height))
        return 0;
    bool black_white = false;
    std::free(cals_read_raster(path, "", &black_white, &width, &height, &dpi, &bits, 400));
    std::free(cals_read_raster(path, "", &black_white, &width, &height, &dpi, &bits, 100));
    return 0;
}
