// Fuzzes the zoomed extraction of colour sheets with arbitrary sizes,
// origins (negative ones included), grab sizes and zooms. The same window
// cut from the pixel buffer and from the run image of it must agree, and
// neither may read outside the source.
#include "imaging/rle_rgb_extract.h"
#include "imaging/rle_rgb_image.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
struct byte_reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    int16_t half() { return (int16_t)((byte() << 8) | byte()); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    byte_reader in{data, size};
    const int width = 1 + in.byte() % 48, height = 1 + in.byte() % 48;
    const int x = in.half() % 80, y = in.half() % 80;
    const int grab_w = in.half() % 120, grab_h = in.half() % 120;
    static const double zooms[] = {0.01, 0.1, 0.25, 0.3, 0.5, 0.66666, 0.99, 1, 1.5, 2, 3.7, 8};
    const double zoom = zooms[in.byte() % (sizeof zooms / sizeof zooms[0])];
    // Exactly sized, so a read past the end is caught.
    std::vector<uint8_t> pixels((size_t)width * height * 3);
    for (uint8_t& p : pixels)
        p = in.byte() % 3 == 0 ? 255 : in.byte();
    rle_rgb_image* image = rle_rgb_image_from_raw(pixels.data(), width, height, 24, 300);
    if (!image)
        std::abort();
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    unsigned char* a = rle_rgb_image_extract(pixels.data(), nullptr, width, height, zoom, x, y,
                                             grab_w, grab_h, &w1, &h1);
    unsigned char* b = rle_rgb_image_extract(nullptr, image, width, height, zoom, x, y, grab_w,
                                             grab_h, &w2, &h2);
    if ((a == nullptr) != (b == nullptr) || w1 != w2 || h1 != h2)
        std::abort();
    if (a && std::memcmp(a, b, (size_t)w1 * h1 * 3) != 0)
        std::abort();
    std::free(a);
    std::free(b);
    rle_rgb_image_free(image);
    std::free(image);
    return 0;
}
