// The shared JPEG decoding loop with its error jump point.
#include "imaging/jpeg_decode.h"

#include "imaging/image_kind.h"
#include "imaging/jpeg_codec.h"

// Runs one libjpeg decode from a file or a memory block: it reads the header, reports size and
// dpi, then passes RGB scan lines one at a time to the reader's callbacks. A libjpeg error jumps
// back to the setjmp branch, which destroys the decoder and returns 0. Density unit 2 means dots
// per centimetre and is converted with the fraction cut off, so 118 becomes 299 dpi.
static int density_dpi(const jpeg_decompress_struct& info)
{
    if (info.density_unit == 2)
        return (int)(info.X_density * 2.54);
    return info.X_density;
}

int jpeg_decode_run(FILE* file, const unsigned char* data, size_t size,
                    jpeg_decode_reader* reader, int* full_width, int* full_height, int* dpi)
{
    jpeg_decompress_struct info;
    jpeg_error_state errors;
    info.err = c_jpeg_error_setup(&errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    jpeg_create_decompress(&info);
    if (file)
        jpeg_stdio_src(&info, file);
    else
        jpeg_mem_src(&info, data, (unsigned long)size);
    jpeg_read_header(&info, TRUE);
    if (full_width)
        *full_width = (int)info.image_width;
    if (full_height)
        *full_height = (int)info.image_height;
    if (dpi)
        *dpi = density_dpi(info);
    // Leaves before the side limit is tested, so the header of an oversized image can still be
    // read, and before a callback is needed.
    if (reader->header_only) {
        jpeg_destroy_decompress(&info);
        return 1;
    }
    if (info.image_width > IMAGE_MAX_SIDE || info.image_height > IMAGE_MAX_SIDE) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    info.out_color_space = JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = (unsigned)reader->denominator;
    jpeg_start_decompress(&info);
    // The scaled output size is settled by jpeg_start_decompress, so begin cannot be called
    // earlier.
    if (info.output_components != 3 ||
        !reader->begin(reader->context, (int)info.output_width, (int)info.output_height,
                       density_dpi(info))) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    JSAMPARRAY line = (*info.mem->alloc_sarray)((j_common_ptr)&info, JPOOL_IMAGE,
                                                info.output_width * 3, 1);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        int index = (int)info.output_scanline;
        if (jpeg_read_scanlines(&info, line, 1) != 1 ||
            !reader->line(reader->context, index, line[0])) {
            jpeg_destroy_decompress(&info);
            return 0;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return 1;
}
