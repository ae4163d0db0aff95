// One page of the page list that the PDF converter reports for a PDF
// document. Arrays of it are allocated zero-filled with the C allocator in
// one block, indexed by page number - 1, and freed with free() by whoever
// takes the list over.
#pragma once

#include <cstdint>

struct pdf_page_info {
    char title[201];         // the page's title, at most 200 bytes; first field
    double width;            // page width, inches
    double height;           // page height, inches
    int32_t dpi;             // the resolution the page will be rendered at
    uint8_t mono;            // the page is black and white
    uint8_t scaled;          // the converter lowered the resolution of a very large page
    uint8_t default_title;   // the title is a default one
    int32_t image_size;      // bytes of the rendered page image; 0 until rendered
    char image_sha1[41];     // lower-case hexadecimal SHA-1 of that image; "" until rendered
    char import_text[41];    // the import's own use
};
