// Rendering one page into a sheet image file: a black-and-white page as a
// one-bit Group 4 TIFF (".tif"), a colour page as a JPEG (".jpg"), each
// with its resolution recorded in the file, through the program's own
// image writers.
#pragma once

namespace poppler {
class page;
}
struct page_plan;

// Renders `page` as `plan` says and writes `base` followed by ".tif" or
// ".jpg". The file is written whole or not at all; afterwards the other
// image files of the same base (".jpg", ".kdi", ".tif") are removed, so a
// reader that tests the extensions in turn never takes a stale one.
// `page_number` (from 1) names the page in messages. Returns PDF2IMAGE_OK,
// PDF2IMAGE_BAD_PAGE when the page cannot be rendered, or PDF2IMAGE_WRITE.
int page_image_write(const poppler::page* page, const page_plan* plan, int page_number,
                     const char* base);
