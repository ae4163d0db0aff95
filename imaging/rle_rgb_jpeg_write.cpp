// Colour run images written as JPEG files: whole (turned strip by strip
// when asked) and as the reduced ".50" and ".25" copies.
#include "imaging/rle_rgb_jpeg.h"

#include "imaging/image_rotate.h"
#include "imaging/jpeg_codec.h"
#include "imaging/rle_rgb_extract.h"
#include "imaging/rle_rgb_image.h"

#include <cstdlib>

namespace {
// Quality of the JPEG of a whole colour run image.
enum { RLE_RGB_JPEG_QUALITY = 85 };

// State kept outside the compressor's locals so that it survives libjpeg's
// jump back to the error point.
struct write_state {
    const rle_rgb_image* image;
    int turns;
    int rows_written;
    int out_height;
    unsigned char* row;    // one expanded row (no turn)
    unsigned char* strip;  // one turned strip
};

// Writes every row of the (turned) image; stops at the first failure.
void write_rows(jpeg_compress_struct* info, write_state* state)
{
    const rle_rgb_image* image = state->image;
    if (state->turns == 0) {
        state->row = (unsigned char*)std::malloc((size_t)image->width * 3 + 3);
        if (!state->row)
            return;
        for (int y = 0; y < image->height; ++y) {
            if (!rle_rgb_image_row(image, y, state->row))
                return;
            JSAMPROW line = state->row;
            if (jpeg_write_scanlines(info, &line, 1) != 1)
                return;
            ++state->rows_written;
        }
        return;
    }
    for (int first = 0; first < state->out_height; first += RLE_RGB_JPEG_STRIP_ROWS) {
        int count = state->out_height - first;
        if (count > RLE_RGB_JPEG_STRIP_ROWS)
            count = RLE_RGB_JPEG_STRIP_ROWS;
        int strip_width = 0, strip_height = 0;
        state->strip = rle_rgb_image_rotated_strip(image, state->turns, first, count,
                                                   &strip_width, &strip_height);
        if (!state->strip)
            return;
        for (int k = 0; k < strip_height; ++k) {
            JSAMPROW line = state->strip + (size_t)k * (size_t)strip_width * 3;
            if (jpeg_write_scanlines(info, &line, 1) != 1)
                return;
            ++state->rows_written;
        }
        std::free(state->strip);
        state->strip = nullptr;
    }
}
}  // namespace

namespace {
// Compresses the (turned) image into the open `file`. True when every row
// was written and the image finished.
bool compress(FILE* file, write_state* state)
{
    const rle_rgb_image* image = state->image;
    const bool sideways = state->turns == 1 || state->turns == 3;
    jpeg_compress_struct info;
    jpeg_error_state errors;
    info.err = c_jpeg_error_setup(&errors);
    volatile bool finished = false;
    if (setjmp(errors.jump) == 0) {
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, file);
        info.image_width = (JDIMENSION)(sideways ? image->height : image->width);
        info.image_height = (JDIMENSION)state->out_height;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, RLE_RGB_JPEG_QUALITY, TRUE);
        info.density_unit = 1;
        info.X_density = (UINT16)(image->dpi > 0 && image->dpi < 65536 ? image->dpi : 0);
        info.Y_density = info.X_density;
        jpeg_start_compress(&info, TRUE);
        write_rows(&info, state);
        // Finishing with rows missing is refused by libjpeg (a jump back).
        if (state->rows_written == state->out_height) {
            jpeg_finish_compress(&info);
            finished = true;
        }
    }
    jpeg_destroy_compress(&info);
    return finished && state->rows_written == state->out_height;
}
}  // namespace

int rle_rgb_image_write_jpeg(const rle_rgb_image* image, const char* path, FILE* file,
                             int quarter_turns)
{
    FILE* opened = nullptr;
    if (path) {
        opened = std::fopen(path, "wb");
        if (!opened) {
            std::printf("Error opening output jpeg file %s\n!", path);
            std::fflush(stdout);
            return 0;
        }
        file = opened;
    }
    // On the heap: the state must keep its values across libjpeg's jump.
    write_state* state = (write_state*)std::calloc(1, sizeof(write_state));
    bool ok = state && file && image && image->width >= 1 && image->height >= 1 &&
              image->width <= 65500 && image->height <= 65500 && quarter_turns >= 0 &&
              quarter_turns <= 3;
    if (ok) {
        state->image = image;
        state->turns = quarter_turns;
        state->out_height = quarter_turns % 2 ? image->width : image->height;
        ok = compress(file, state);
        std::free(state->row);
        std::free(state->strip);
    }
    std::free(state);
    if (opened)
        ok = std::fclose(opened) == 0 && ok;
    else if (ok)
        ok = std::fflush(file) == 0;
    return ok ? 1 : 0;
}

int rle_rgb_image_write_reduced(const rle_rgb_image* image, int divisor, const char* path)
{
    if (!image || !path || (divisor != 2 && divisor != 4))
        return 0;
    const double zoom = divisor == 2 ? 0.5 : 0.25;
    int width = 0, height = 0;
    unsigned char* pixels = rle_rgb_image_extract(nullptr, image, image->width, image->height, zoom,
                                                  0, 0, image->width, image->height, &width,
                                                  &height);
    if (!pixels)
        return 0;
    int ok = c_jpeg_write_file(path, width, height, (int)(image->dpi * zoom), pixels, 24);
    std::free(pixels);
    return ok;
}
