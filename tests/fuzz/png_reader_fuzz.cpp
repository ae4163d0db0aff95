// Fuzzes the PNG readers (header, whole, reduced) and the kind test by
// content.
#include "imaging/image_kind.h"
#include "imaging/png_read.h"
#include "tests/fuzz/fuzz_input_file.h"

#include <cstdlib>

// Checks the bytes in memory, then writes them to a file for the readers that take a path. The
// header must be read and its size allowed before any pixels are decoded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    image_type_by_magic(data, size);
    const char* path = fuzz_input_file(data, size);
    image_type_of_file(path);
    int mono, width = 0, height = 0, dpi, bits;
    if (!c_png_read_header(path, &mono, &width, &height, &dpi, &bits))
        return 0;
    if (!fuzz_size_allowed(width, height))
        return 0;
    // free accepts null, so a refused decode needs no branch.
    std::free(c_png_read_file(path, &mono, &width, &height, &dpi, &bits));
    std::free(c_png_read_file_reduced(path, 0.5, &mono, &width, &height, &dpi, &bits));
    std::free(c_png_read_file_reduced(path, 0.2, &mono, &width, &height, &dpi, &bits));
    return 0;
}
