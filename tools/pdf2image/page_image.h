// Rendering one page into a sheet image file: a black-and-white page as a
// one-bit Group 4 TIFF (".tif"), a colour page as a JPEG (".jpg"), each
// with its resolution recorded in the file, through the program's own
// image writers.
#pragma once

#include <poppler/cpp/poppler-image.h>

namespace poppler {
class page;
}
struct page_plan;

// A page rendered and waiting to be written.
struct page_raster {
    poppler::image image;  // one-bit (a set bit black after page_image_render) or RGB
    int width = 0;         // pixels of the page; a one-bit image may be wider
    int dpi = 0;
    bool mono = false;
    int page_number = 0;   // from 1, for messages
};

// Renders `page` as `plan` says into `raster`. Returns PDF2IMAGE_OK, or
// PDF2IMAGE_BAD_PAGE when poppler gives no image of the planned size.
int page_image_render(const poppler::page* page, const page_plan* plan, int page_number,
                      page_raster* raster);

// Writes `raster` to `base` followed by ".tif" (black and white) or ".jpg"
// (colour). The file is written whole or not at all; afterwards the other
// image files of the same base (".jpg", ".kdi", ".tif") are removed, so a
// reader that tests the extensions in turn never takes a stale one. Touches
// nothing but the raster and the files, so it may run on a thread of its
// own while the next page renders. Returns PDF2IMAGE_OK or PDF2IMAGE_WRITE.
int page_image_save(page_raster* raster, const char* base);
