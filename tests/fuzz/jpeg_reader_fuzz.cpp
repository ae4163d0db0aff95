// Fuzzes the JPEG readers: headers, whole and scaled decoding from memory,
// reduced decoding from a file, and decoding into a colour run image.
#include "imaging/jpeg_codec.h"
#include "imaging/rle_rgb_image.h"
#include "tests/fuzz/fuzz_input_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = fuzz_input_file(data, size);
    int mono, width = 0, height = 0, dpi, bits;
    if (!c_jpeg_read_memory_header(data, size, &mono, &width, &height, &dpi))
        return 0;
    c_jpeg_read_header(path, &mono, &width, &height, &dpi);
    if (!fuzz_size_allowed(width, height))
        return 0;
    std::free(c_jpeg_read_memory(data, size, 1, &mono, &width, &height, &dpi, &bits));
    std::free(c_jpeg_read_memory(data, size, 8, &mono, &width, &height, &dpi, &bits));
    std::free(c_jpeg_read_file_reduced(path, 0.3, &mono, &width, &height, &dpi, &bits));
    std::free(c_jpeg_read_file_reduced(path, 0.7, &mono, &width, &height, &dpi, &bits));
    rle_rgb_image* image = rle_rgb_image_from_jpeg(nullptr, data, size);
    rle_rgb_image_free(image);
    std::free(image);
    return 0;
}
