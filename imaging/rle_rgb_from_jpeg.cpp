// Decoding a JPEG straight into a colour run image, one scan line at a
// time, so that a colour sheet is never held at full 24-bit size.
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_decode.h"
#include "imaging/rle_rgb_image.h"

#include <cstdlib>

namespace {
// Builds a colour run image from a JPEG file or a memory buffer, through two callbacks that share
// one run_build record. build_begin has to come before build_line, as it creates the image each
// row is appended to. The two fill cursors live in the record because every append continues where
// the previous row ended.
struct run_build {
    rle_rgb_image* image;
    int32_t run_fill, pixel_fill;
};

int build_begin(void* context, int width, int height, int dpi)
{
    run_build* build = (run_build*)context;
    build->image = (rle_rgb_image*)std::calloc(1, sizeof(rle_rgb_image));
    return build->image && rle_rgb_image_init(build->image, width, height, dpi) == 1;
}

int build_line(void* context, int index, const unsigned char* rgb)
{
    run_build* build = (run_build*)context;
    int count = 0;
    uint16_t* pairs = rle_rgb_encode_row(rgb, build->image->width, &count);
    int ok = pairs && rle_rgb_image_append_row(build->image, pairs, count, rgb, index,
                                               &build->run_fill, &build->pixel_fill);
    std::free(pairs);
    return ok;
}
}  // namespace

rle_rgb_image* rle_rgb_image_from_jpeg(const char* path, const unsigned char* data, size_t size)
{
    FILE* file = nullptr;
    if (path) {
        file = std::fopen(path, "rb");
        if (!file) {
            std::printf("Error opening jpeg file: '%s'!\n", path);
            return nullptr;
        }
    } else if (!data || size < 1) {
        return nullptr;
    }
    run_build build = {};
    jpeg_decode_reader reader = {1, false, build_begin, build_line, &build};
    int ok = jpeg_decode_run(file, data, size, &reader, nullptr, nullptr, nullptr);
    if (file)
        std::fclose(file);
    // The image is null when the failure came before build_begin, which both calls accept;
    // otherwise its blocks must go before the record that points to them.
    if (!ok) {
        rle_rgb_image_free(build.image);
        std::free(build.image);
        return nullptr;
    }
    return build.image;
}
