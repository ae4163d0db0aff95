// Reading the converter's layout file "pdf2image_layout.txt": the page
// count line (or the password line) and two lines per page.
#pragma once

#include "core/records/pdf_page_info.h"

#include <cstdint>
#include <cstdio>

// Area above which a page is oversized, square inches.
constexpr double PDF_OVERSIZED_AREA = 6000.0;

// Reads the layout from `file` (open for reading). Returns the zero-filled
// page array (the caller frees it with free()) with *page_count set, or
// null with *page_count 0. *password_needed is 1 when the first line is
// "password required or incorrect". *first_oversized is the number from 1
// of the first page whose area exceeds PDF_OVERSIZED_AREA, 0 for none; it
// keeps what pages read before a bad line set. Every line is read within
// 509 bytes; a title line may hold at most 206 of them; each page key must
// follow its comma directly; a width, height or resolution of 0 or less
// makes the layout bad.
pdf_page_info* pdf_layout_read(FILE* file, int* page_count, int* first_oversized,
                               uint8_t* password_needed);
