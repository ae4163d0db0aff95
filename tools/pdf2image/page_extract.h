// The extract and extract_all commands: pages rendered to image files.
#pragma once

struct pdf_document;

// Renders page `page_number` (from 1) of `pdf` to `base` plus the image
// extension, at `asked_dpi` (-1: the page's own) in `colour_mode`. Returns
// an exit code of pdf2image_status.h (PDF2IMAGE_BAD_PAGE for a page the
// document lacks).
int page_extract_one(const pdf_document* pdf, int page_number, int asked_dpi, int colour_mode,
                     const char* base);

// Renders every page k (from 1) of `pdf` to `base`, "_", the number
// first_number + k - 1 printed as "%04d", and the image extension. A page
// that cannot be rendered does not stop the others; a write error stops
// the run. While a black-and-white page is written, the next one renders.
// Returns PDF2IMAGE_OK, the first page failure, or PDF2IMAGE_WRITE.
int page_extract_all(const pdf_document* pdf, int first_number, int asked_dpi, int colour_mode,
                     const char* base);
