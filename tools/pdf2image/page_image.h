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

// Readies the heap for the renderings of the page of the sized `plan`, its
// colour test first: the memory their bitmaps (and poppler's copies of
// them) will be carved from is marked for huge pages, so that their first
// writes fault in 2 MB at a time instead of 4 KB (the faults cost more than
// the rendering's own writes to fresh memory). Nothing is kept; a failure
// changes nothing.
void page_image_prepare_memory(const page_plan* plan);

// Renders `page` as `plan` says into `raster`. Returns PDF2IMAGE_OK, or
// PDF2IMAGE_BAD_PAGE when poppler gives no image of the planned size.
int page_image_render(const poppler::page* page, const page_plan* plan, int page_number,
                      page_raster* raster);

// Colour pages are rendered and written in bands of rows of at most this
// many bytes, so that the converter never holds a large colour page whole
// (a whole-page render holds it twice: once as poppler draws it and once
// as poppler hands it over). A page that fits one band renders whole.
// poppler places a band by its own offset, so an antialiased edge in a
// band may differ by a level or two from the same edge rendered whole.
const long long COLOUR_BAND_BYTES = 32LL << 20;

// The rows of one band of a colour page `pixel_width` pixels wide: at
// least 1.
int page_image_colour_band_rows(int pixel_width);

// Renders the colour page `page` as `plan` says, band by band into the
// JPEG encoder, to `base` followed by ".jpg" (for a page of one band the
// very file page_image_save writes for it). Whole or not at all, and the
// other image files of the base are removed after, as page_image_save
// does. Returns PDF2IMAGE_OK, PDF2IMAGE_BAD_PAGE when poppler gives no band
// of the planned size, or PDF2IMAGE_WRITE.
int page_image_write_colour(const poppler::page* page, const page_plan* plan, int page_number,
                            const char* base);

// Writes `raster` to `base` followed by ".tif" (black and white) or ".jpg"
// (colour). The file is written whole or not at all; afterwards the other
// image files of the same base (".jpg", ".kdi", ".tif") are removed, so a
// reader that tests the extensions in turn never takes a stale one. Touches
// nothing but the raster and the files, so it may run on a thread of its
// own while the next page renders. Returns PDF2IMAGE_OK or PDF2IMAGE_WRITE.
int page_image_save(page_raster* raster, const char* base);
