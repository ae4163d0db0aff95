// The pixel budget of a page's images. poppler decodes an image at the
// size its dictionary declares, whatever the size it is drawn at, so a
// tiny hostile file whose image claims trillions of pixels would hold a
// render for its whole time bound. Before a page is rendered, the declared
// Width x Height of every image it can draw (its resources, form XObjects,
// patterns, Type 3 fonts, soft masks, annotation appearances) are read
// with qpdf, from the dictionaries alone, nothing decoded, and a page
// whose images add up to more than the budget is refused.
//
// The budget is the environment setting PDF2IMAGE_IMAGE_PIXELS (a whole
// number, at least 1), else IMAGE_PIXELS_DEFAULT: over six times an
// ARCH E sheet (36 x 48 in) scanned at 600 dpi, so no real drawing meets it.
#pragma once

struct pdf_document;

enum : long long { IMAGE_PIXELS_DEFAULT = 4000000000LL };

// The budget in pixels, from the setting or the default.
long long page_image_budget();

// Checks page `page_number` (from 1) of `pdf`. Returns PDF2IMAGE_OK, or
// PDF2IMAGE_BAD_PAGE with its one line when the page's images declare more
// pixels than the budget. A file or page qpdf cannot read is left to the
// render and its time bound.
int page_image_budget_check(const pdf_document* pdf, int page_number);
