// One rendered page into a Group 4 TIFF or a JPEG file.
#include "tools/pdf2image/page_image.h"

#include "imaging/image_size.h"
#include "imaging/jpeg_codec.h"
#include "imaging/tiff_image.h"
#include "tools/pdf2image/output_file.h"
#include "tools/pdf2image/page_plan.h"
#include "tools/pdf2image/pdf2image_status.h"

#include <cstdlib>
#include <cstring>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
#include <string>
#include <unistd.h>

namespace {
const char* const IMAGE_EXTENSIONS[] = {".jpg", ".kdi", ".tif"};

// The first `width` pixels of poppler's one-bit rows (a set bit is paper)
// as the TIFF writer's rows: padded to 32-bit words, a set bit black. Null
// when memory is short.
unsigned char* mono_rows(const poppler::image& image, int width)
{
    size_t row_bytes = image_row_bytes(width, 1);
    size_t total = image_buffer_bytes((long long)row_bytes, image.height());
    if (total == 0)
        return nullptr;
    unsigned char* rows = (unsigned char*)std::calloc(total, 1);
    if (!rows)
        return nullptr;
    const unsigned char* source = (const unsigned char*)image.const_data();
    size_t used = ((size_t)width + 7) / 8;
    for (int y = 0; y < image.height(); ++y) {
        const unsigned char* in = source + (size_t)y * image.bytes_per_row();
        unsigned char* out = rows + (size_t)y * row_bytes;
        for (size_t i = 0; i < used; ++i)
            out[i] = (unsigned char)~in[i];
        // Bits past the last pixel stay white.
        int spare = (int)(used * 8 - (size_t)width);
        if (spare > 0)
            out[used - 1] &= (unsigned char)(0xff << spare);
    }
    return rows;
}

// Moves poppler's RGB rows together so that they follow each other without
// padding, as the JPEG writer reads them. Rows only move towards the start.
void pack_rgb_rows(poppler::image* image)
{
    size_t row = (size_t)image->width() * 3;
    size_t stride = (size_t)image->bytes_per_row();
    if (stride == row)
        return;
    char* data = image->data();
    for (int y = 1; y < image->height(); ++y)
        std::memmove(data + (size_t)y * row, data + (size_t)y * stride, row);
}

int write_mono(const poppler::image& image, int width, int dpi, output_file* out)
{
    unsigned char* rows = mono_rows(image, width);
    if (!rows)
        return 0;
    bool ok = tiff_write_g4_rows(nullptr, out->file, width, image.height(), dpi, 1, 0, rows);
    std::free(rows);
    return ok ? 1 : 0;
}
}  // namespace

int page_image_write(const poppler::page* page, const page_plan* plan, int page_number,
                     const char* base)
{
    poppler::page_renderer renderer;
    int width = plan->pixel_width;
    if (plan->mono) {
        renderer.set_image_format(poppler::image::format_mono);
        // poppler pads one-bit rows to 32 bits while it renders but hands
        // them over as if unpadded; a width of whole 32-pixel words keeps
        // both the same. The columns past the page are paper and dropped.
        width = (plan->pixel_width + 31) / 32 * 32;
    } else {
        renderer.set_image_format(poppler::image::format_rgb24);
        renderer.set_render_hints(poppler::page_renderer::antialiasing |
                                  poppler::page_renderer::text_antialiasing);
    }
    poppler::image image =
        renderer.render_page(page, plan->dpi, plan->dpi, 0, 0, width, plan->pixel_height);
    if (!image.is_valid() || image.width() != width || image.height() != plan->pixel_height)
        return pdf2image_fail(PDF2IMAGE_BAD_PAGE, "cannot render page %d", page_number);

    std::string target = std::string(base) + (plan->mono ? ".tif" : ".jpg");
    output_file out;
    if (!output_file_begin(&out, target.c_str()))
        return pdf2image_fail(PDF2IMAGE_WRITE, "cannot write %s", target.c_str());
    int ok;
    if (plan->mono) {
        ok = write_mono(image, plan->pixel_width, plan->dpi, &out);
    } else {
        // The JPEG writer opens its file by name: it fills the temporary
        // file under its private name.
        pack_rgb_rows(&image);
        ok = output_file_close_stream(&out) &&
             c_jpeg_write_file(out.temp_path, image.width(), image.height(), plan->dpi,
                               (const unsigned char*)image.const_data(), 24);
    }
    if (!ok || !output_file_commit(&out)) {
        output_file_discard(&out);
        return pdf2image_fail(PDF2IMAGE_WRITE, "cannot write %s", target.c_str());
    }
    for (const char* extension : IMAGE_EXTENSIONS) {
        std::string other = std::string(base) + extension;
        if (other != target)
            unlink(other.c_str());
    }
    return PDF2IMAGE_OK;
}
