// The explore command: the layout file that lists the pages of the PDF,
// "Sheets=" and the count, then for each page a "Title=" line and the line
// "DefaultTitle=...,Width=...,Height=...,Dpi=...,Mono=...,Scaled=...".
#pragma once

struct pdf_document;

// Writes the layout file of `pdf` to `layout_path` for the resolution
// argument `asked_dpi` and `colour_mode`. Numbers are locale-free without
// exponents. The file is written whole or not at all. Returns PDF2IMAGE_OK,
// PDF2IMAGE_BAD_PAGE (a page without a usable size: no file) or
// PDF2IMAGE_WRITE.
int layout_file_write(const pdf_document* pdf, int asked_dpi, int colour_mode,
                      const char* layout_path);
