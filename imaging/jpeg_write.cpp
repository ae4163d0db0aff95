// Encoding rasters as JPEG files and memory blocks at quality 88 with the
// JFIF density in dots per inch.
#include "imaging/jpeg_codec.h"

#include "imaging/image_size.h"

#include <cstdlib>

namespace {
// Where the rows to encode come from: row i of the output starts at
// pixels + (row_width * (first_row + i) + x) * components, or, with
// `row_at`, where row_at(context, i) says.
struct encode_source {
    const unsigned char* pixels;
    int row_width, x, first_row, end_row;
    int width, height, dpi, bits;
    int components;       // set by encode from bits
    J_COLOR_SPACE space;  // likewise
    jpeg_row_source row_at = nullptr;
    void* context = nullptr;
    bool to_memory = false;  // set by encode once libjpeg's memory destination is attached
};

// Leaves the caller's pointer on the block libjpeg holds now. The memory
// destination moves its output into a larger block as it grows, freeing the
// smaller one, but tells the caller only when the image is finished; after a
// failure the caller would free a block already freed and lose the live one.
void hand_back_memory(jpeg_compress_struct* info, const encode_source& source)
{
    if (source.to_memory)
        info->dest->term_destination(info);
}

// Encodes `source` into the destination already set on `info` by `attach`.
// Returns 1, or 0 after cleaning up.
int encode(encode_source& source, FILE* file, unsigned char** out, unsigned long* out_size)
{
    // Kept in the record, not in locals, across the jump point.
    switch (source.bits) {
    case 32: source.components = 4; source.space = JCS_EXT_RGBX; break;
    case 24: source.components = 3; source.space = JCS_RGB; break;
    case 8: source.components = 1; source.space = JCS_GRAYSCALE; break;
    default: return 0;
    }
    if ((!source.pixels && !source.row_at) || source.width <= 0 || source.height <= 0 || source.width > 65500 ||
        source.height > 65500 || source.dpi < 0 || source.dpi > 65535)
        return 0;
    jpeg_compress_struct info;
    jpeg_error_state errors;
    info.err = c_jpeg_error_setup(&errors);
    if (setjmp(errors.jump)) {
        hand_back_memory(&info, source);
        jpeg_destroy_compress(&info);
        return 0;
    }
    jpeg_create_compress(&info);
    if (file) {
        jpeg_stdio_dest(&info, file);
    } else {
        jpeg_mem_dest(&info, out, out_size);
        source.to_memory = true;
    }
    info.image_width = (JDIMENSION)source.width;
    info.image_height = (JDIMENSION)source.height;
    info.input_components = source.components;
    info.in_color_space = source.space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, JPEG_WRITE_QUALITY, TRUE);
    info.density_unit = 1;
    info.X_density = (UINT16)source.dpi;
    info.Y_density = (UINT16)source.dpi;
    jpeg_start_compress(&info, TRUE);
    int written = 0;
    for (long long i = source.first_row; written < source.height && i < source.end_row; ++i) {
        JSAMPROW row;
        if (source.row_at) {
            row = (JSAMPROW)source.row_at(source.context, written);
            if (!row) {
                hand_back_memory(&info, source);
                jpeg_destroy_compress(&info);
                return 0;
            }
        } else {
            row = (JSAMPROW)(source.pixels +
                             ((size_t)source.row_width * (size_t)i + (size_t)source.x) *
                                 (size_t)source.components);
        }
        jpeg_write_scanlines(&info, &row, 1);
        ++written;
    }
    // libjpeg refuses to finish an image with rows missing: that jumps back.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return 1;
}
}  // namespace

int c_jpeg_write_file(const char* path, int width, int height, int dpi,
                      const unsigned char* pixels, int bits)
{
    FILE* file = path ? std::fopen(path, "wb") : nullptr;
    if (!file) {
        std::printf("Error opening output jpeg file %s!\n", path ? path : "");
        return 0;
    }
    encode_source source = {pixels, width, 0, 0, height, width, height, dpi, bits, 0, JCS_UNKNOWN};
    int ok = encode(source, file, nullptr, nullptr);
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

int c_jpeg_write_stream_rows(FILE* file, int width, int height, int dpi, int bits,
                             jpeg_row_source row_at, void* context)
{
    if (!file || !row_at)
        return 0;
    encode_source source = {nullptr, width, 0, 0, height, width, height, dpi, bits, 0, JCS_UNKNOWN,
                            row_at, context};
    return encode(source, file, nullptr, nullptr);
}

int c_jpeg_write_region_memory(unsigned char** out, unsigned long* out_size, int row_width,
                               int end_row, int x, int first_row, int width, int height, int dpi,
                               const unsigned char* pixels, int bits)
{
    if (!out || !out_size)
        return 0;
    *out = nullptr;
    *out_size = 0;
    if (x < 0 || first_row < 0 || row_width < width || (long long)x + width > row_width)
        return 0;
    encode_source source = {pixels, row_width, x, first_row, end_row, width, height, dpi, bits, 0, JCS_UNKNOWN};
    int ok = encode(source, nullptr, out, out_size);
    if (!ok) {
        // Whatever libjpeg last held, freed once.
        std::free(*out);
        *out = nullptr;
        *out_size = 0;
    }
    return ok;
}
