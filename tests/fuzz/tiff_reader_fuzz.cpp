// Fuzzes the TIFF layer: the check, the one-bit and 24-bit readers (plain
// and reducing) and the Group 4 run capture with its window extraction.
#include "imaging/rle_mono_image.h"
#include "imaging/tiff_image.h"
#include "imaging/tiff_io.h"
#include "tests/fuzz/fuzz_input_file.h"

#include <cstdlib>

// Lets tiff_check look at the file first and decodes pixels only when the size it reported is
// allowed. The buffers are freed unread, since the decoding itself is under test; the run image is
// built once and rendered in two ways.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    const char* path = fuzz_input_file(data, size);
    bool bilevel = false;
    int compression = 0, width = 0, height = 0, dpi = 0;
    char message[64];
    int verdict = tiff_check(path, &bilevel, &compression, &width, &height, &dpi, message,
                             sizeof message, 400);
    // A refusal that still reported a width goes on to the readers, so they meet files the check
    // turns down.
    if (verdict == TIFF_CHECK_REFUSED && width == 0)
        return 0;
    if (!fuzz_size_allowed(width, height))
        return 0;
    int w, h, d, bits;
    bool black_white;
    std::free(tiff_read_mono_rows(path, &w, &h, &d));
    std::free(tiff_read_rgb(false, nullptr, path, nullptr, &black_white, &w, &h, &d, &bits, 400));
    std::free(tiff_read_rgb(false, nullptr, path, nullptr, &black_white, &w, &h, &d, &bits, 100));
    rle_mono_image* image = rle_mono_image_from_tiff(path);
    if (image) {
        std::free(image_mono_render(image, true, 1, 3, 2, -1, -1, &w, &h, &d, &bits));
        std::free(image_mono_render(image, false, 2.5, 0, 0, -1, -1, &w, &h, &d, &bits));
        // This releases what the image holds; the struct is freed after it.
        rle_mono_image_free(image);
        std::free(image);
    }
    return 0;
}
