// The document of a print job: a PDF 1.4 file of paper-sized pages, each
// holding one picture (24-bit RGB, Flate) placed at a given spot, written
// page by page without knowing the number of pages in advance. Nothing here
// shows a message: the job reports.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct print_pdf {
    std::FILE* file = nullptr;
    uint64_t offset = 0;               // bytes written so far
    std::vector<uint64_t> objects;     // offset of object n at n - 1; 0 until written
    std::vector<uint32_t> pages;       // page object numbers
    bool failed = false;
};

// Starts the document at `path` (created or truncated, mode 0600). False
// when the file cannot be made.
bool print_pdf_open(print_pdf* pdf, const char* path);

// Adds a page of `page_w` x `page_h` points showing `rgb` (`height` rows of
// `width` pixels, red, green, blue, unpadded) in the box of `box_w` x
// `box_h` points whose top left corner lies `box_x` points from the left
// and `box_y` points from the top edge. Without pixels the page is empty.
bool print_pdf_add_page(print_pdf* pdf, double page_w, double page_h, const uint8_t* rgb,
                        int32_t width, int32_t height, double box_x, double box_y, double box_w,
                        double box_h);

// Writes the page tree, the catalogue and the cross-reference table and
// closes the file. True when every byte was written and flushed.
bool print_pdf_close(print_pdf* pdf);
