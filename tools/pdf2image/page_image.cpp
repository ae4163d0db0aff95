// One rendered page into a Group 4 TIFF or a JPEG file.
#include "tools/pdf2image/page_image.h"

#include "imaging/image_size.h"
#include "imaging/jpeg_codec.h"
#include "imaging/tiff_image.h"
#include "tools/pdf2image/output_file.h"
#include "tools/pdf2image/page_plan.h"
#include "tools/pdf2image/pdf2image_status.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <cstdlib>
#include <cstring>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {
const char* const IMAGE_EXTENSIONS[] = {".jpg", ".kdi", ".tif"};

// Turns poppler's one-bit rows (a set bit is paper) into the TIFF writer's
// (a set bit black), in place. The image is whole 32-pixel words wide, so
// its rows are already padded as the writer reads them; the columns past
// the page become white padding.
void invert_mono_rows(poppler::image* image)
{
    size_t total = (size_t)image->bytes_per_row() * (size_t)image->height();
    unsigned char* data = (unsigned char*)image->data();
    for (size_t i = 0; i < total; ++i)
        data[i] = (unsigned char)~data[i];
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

// The part of the heap's free top below its first 2 MB boundary, held so
// that the renderings are cut from the marked memory above it. Never
// written, so it takes no memory.
void* below_boundary = nullptr;

// Marks the memory for a rendering whose bitmap (and poppler's copy of it)
// take `image_bytes` each for huge pages. Large blocks live in the heap
// (see main), so a block taken and given back here becomes the free top of
// the heap that the rendering's blocks are then cut from, from its low end.
void prepare_render_memory(size_t image_bytes)
{
    std::free(below_boundary);
    below_boundary = nullptr;
    const size_t slack = (size_t)8 << 20;
    const size_t bytes = 2 * image_bytes + slack;
    void* block = std::malloc(bytes);
    if (!block)
        return;
    const uintptr_t huge = (uintptr_t)2 << 20;
    const uintptr_t start = ((uintptr_t)block + huge - 1) / huge * huge;
    const uintptr_t end = ((uintptr_t)block + bytes) / huge * huge;
    if (end <= start || madvise((void*)start, end - start, MADV_HUGEPAGE) != 0) {
        std::free(block);
        return;
    }
    std::free(block);
    // The small bitmaps come first (the colour test's): below the boundary
    // they would fault 4 KB at a time. A block up to just past the boundary
    // moves the next ones onto it.
    below_boundary = std::malloc(start - (uintptr_t)block + 32);
}

// Removes the other image files of `base` once `target` is written, so a
// reader that tests the extensions in turn never takes a stale one.
void remove_other_images(const char* base, const std::string& target)
{
    for (const char* extension : IMAGE_EXTENSIONS) {
        std::string other = std::string(base) + extension;
        if (other != target)
            unlink(other.c_str());
    }
}

// A colour page rendered a band of rows at a time, as the JPEG encoder
// asks for its rows: only one band is held, never the whole page.
struct colour_bands {
    const poppler::page* page;
    const page_plan* plan;
    poppler::page_renderer renderer;
    poppler::image band;
    int top = 0;   // the first row the band holds
    int rows = 0;  // rows it holds
    int band_rows; // rows of a full band
    bool failed = false;
};

// Row `index` of the page, rendering the band that holds it when it is not
// held; null when poppler gives no band of the planned size.
const unsigned char* colour_row(void* context, int index)
{
    colour_bands* b = static_cast<colour_bands*>(context);
    if (index < b->top || index >= b->top + b->rows) {
        const int width = b->plan->pixel_width;
        const int rows = std::min(b->band_rows, b->plan->pixel_height - index);
        b->band = poppler::image();  // the old band goes before the next is made
        b->rows = 0;
        try {
            b->band = b->renderer.render_page(b->page, b->plan->dpi, b->plan->dpi, 0, index, width,
                                              rows);
        } catch (const std::exception&) {
            b->band = poppler::image();
        }
        if (!b->band.is_valid() || b->band.width() != width || b->band.height() != rows ||
            b->band.format() != poppler::image::format_rgb24) {
            b->band = poppler::image();
            b->failed = true;
            return nullptr;
        }
        b->top = index;
        b->rows = rows;
    }
    return (const unsigned char*)b->band.const_data() +
           (size_t)(index - b->top) * (size_t)b->band.bytes_per_row();
}

}  // namespace

void page_image_prepare_memory(const page_plan* plan)
{
    // The one-bit rendering's rows: whole 32-pixel words (see page_image_render).
    const size_t row_bytes = ((size_t)plan->pixel_width + 31) / 32 * 4;
    prepare_render_memory(row_bytes * (size_t)plan->pixel_height);
}

int page_image_colour_band_rows(int pixel_width)
{
    const long long row_bytes = (long long)std::max(pixel_width, 1) * 3;
    return (int)std::max(1LL, std::min<long long>(INT_MAX, COLOUR_BAND_BYTES / row_bytes));
}

int page_image_write_colour(const poppler::page* page, const page_plan* plan, int page_number,
                            const char* base)
{
    std::string target = std::string(base) + ".jpg";
    colour_bands bands{page, plan, poppler::page_renderer(), poppler::image(), 0, 0,
                       page_image_colour_band_rows(plan->pixel_width)};
    bands.renderer.set_image_format(poppler::image::format_rgb24);
    bands.renderer.set_render_hints(poppler::page_renderer::antialiasing |
                                    poppler::page_renderer::text_antialiasing);
    output_file out;
    if (!output_file_begin(&out, target.c_str()))
        return pdf2image_fail(PDF2IMAGE_WRITE, "cannot write %s", target.c_str());
    int ok = c_jpeg_write_stream_rows(out.file, plan->pixel_width, plan->pixel_height, plan->dpi,
                                      24, colour_row, &bands);
    bands.band = poppler::image();
    if (!ok || bands.failed) {
        output_file_discard(&out);
        if (bands.failed)
            return pdf2image_fail(PDF2IMAGE_BAD_PAGE, "cannot render page %d", page_number);
        return pdf2image_fail(PDF2IMAGE_WRITE, "cannot write %s", target.c_str());
    }
    if (!output_file_commit(&out))
        return pdf2image_fail(PDF2IMAGE_WRITE, "cannot write %s", target.c_str());
    remove_other_images(base, target);
    return PDF2IMAGE_OK;
}

int page_image_render(const poppler::page* page, const page_plan* plan, int page_number,
                      page_raster* raster)
{
    poppler::page_renderer renderer;
    int width = plan->pixel_width;
    if (plan->mono) {
        renderer.set_image_format(poppler::image::format_mono);
        // poppler pads one-bit rows to 32 bits while it renders but hands
        // them over as if unpadded; a width of whole 32-pixel words keeps
        // both the same. The columns past the page are paper.
        width = (plan->pixel_width + 31) / 32 * 32;
    } else {
        renderer.set_image_format(poppler::image::format_rgb24);
        renderer.set_render_hints(poppler::page_renderer::antialiasing |
                                  poppler::page_renderer::text_antialiasing);
    }
    raster->image =
        renderer.render_page(page, plan->dpi, plan->dpi, 0, 0, width, plan->pixel_height);
    raster->width = plan->pixel_width;
    raster->dpi = plan->dpi;
    raster->mono = plan->mono;
    raster->page_number = page_number;
    const poppler::image& image = raster->image;
    if (!image.is_valid() || image.width() != width || image.height() != plan->pixel_height ||
        (plan->mono && (size_t)image.bytes_per_row() != image_row_bytes(plan->pixel_width, 1))) {
        raster->image = poppler::image();
        return pdf2image_fail(PDF2IMAGE_BAD_PAGE, "cannot render page %d", page_number);
    }
    if (plan->mono)
        invert_mono_rows(&raster->image);
    return PDF2IMAGE_OK;
}

int page_image_save(page_raster* raster, const char* base)
{
    poppler::image& image = raster->image;
    std::string target = std::string(base) + (raster->mono ? ".tif" : ".jpg");
    output_file out;
    if (!output_file_begin(&out, target.c_str()))
        return pdf2image_fail(PDF2IMAGE_WRITE, "cannot write %s", target.c_str());
    int ok;
    if (raster->mono) {
        ok = tiff_write_g4_rows(nullptr, out.file, raster->width, image.height(), raster->dpi, 1,
                                0, (const unsigned char*)image.const_data());
    } else {
        // The JPEG writer opens its file by name: it fills the temporary
        // file under its private name.
        pack_rgb_rows(&image);
        ok = output_file_close_stream(&out) &&
             c_jpeg_write_file(out.replacement.temp_path, image.width(), image.height(), raster->dpi,
                               (const unsigned char*)image.const_data(), 24);
    }
    if (!ok || !output_file_commit(&out)) {
        output_file_discard(&out);
        return pdf2image_fail(PDF2IMAGE_WRITE, "cannot write %s", target.c_str());
    }
    remove_other_images(base, target);
    return PDF2IMAGE_OK;
}
