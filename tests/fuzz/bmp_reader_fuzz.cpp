// Fuzzes the BMP reader: the header and palette, and (for images of a
// bounded size) the rows with and without the colour search.
#include "imaging/bmp_read.h"
#include "tests/fuzz/fuzz_input_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = fuzz_input_file(data, size);
    bool black_white = false;
    int width = 0, height = 0, dpi = 0, bits = 0;
    if (!bmp_read_info(path, &black_white, &width, &height, &dpi))
        return 0;
    if (!fuzz_size_allowed(width, height))
        return 0;
    std::free(bmp_read(0, path, &black_white, &width, &height, &dpi, &bits));
    std::free(bmp_read(1, path, &black_white, &width, &height, &dpi, &bits));
    return 0;
}
