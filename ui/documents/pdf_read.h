// The PDF operations of the program, each one run of the converter
// `pdf2image` (ui/documents/pdf_converter.h): the page list, one page as a
// PDF of its own, and the positioned characters of the text. Rendering
// pages to images is declared in imaging/pdf_fetch_page.h, for the sheet
// loader's sake. GUI thread only.
#pragma once

#include "imaging/pdf_fetch_page.h"
#include "core/records/pdf_page_info.h"

#include <cstdint>

class wxWindow;

// Names of the files the converter writes into the work folder.
extern const char* const PDF_LAYOUT_FILE;  // "pdf2image_layout.txt"
extern const char* const PDF_WORDS_FILE;   // "pdf.txt"

// pdf_get_page_info (the page list of a PDF) is declared with the page
// rendering in imaging/pdf_fetch_page.h, for the sheet loader and the shell.

// Writes page `page` (from 1) of `pdf_path` as the one-page PDF
// `output_pdf`. True when the converter reported success (whether the file
// exists is the caller's to check); false at once for a page below 1.
bool pdf_split_page(const char* converter, const char* work_folder, const char* pdf_path,
                    const char* output_pdf, int page, const char* log_path, const char* password,
                    wxWindow* parent);

// Has the converter write the words file of `pdf_path` (boxes in pixels at
// `resolution`) into `work_folder` and returns its content, NUL-terminated,
// allocated with malloc (the caller frees it), with *text_length its size in
// bytes. Null with *text_length 0 when there is no converter, no words
// file, a file under 10 bytes, one that does not begin with a page line, or
// the password line.
char* pdf_extract_text(const char* converter, const char* work_folder, const char* pdf_path,
                       int resolution, int32_t* text_length, const char* log_path,
                       const char* password, wxWindow* parent);
