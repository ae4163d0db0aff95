// Listing PDF pages and rendering them to sheet images through the PDF
// converter. Defined by the document module (ui/documents/pdf_read.h),
// declared here so that the volume layer and the sheet loader can use them.
#pragma once

#include "core/records/pdf_page_info.h"

#include <cstdint>
#include <string>

class wxFrame;
class wxWindow;

// Lists the pages of `pdf_path` through the converter's explore command at
// `resolution` (-1: each page's own) with colour mode 3 when `forced_mode`,
// else `mode`. The layout file is made in `work_folder` (ends with a
// separator); a stale one is deleted first. `responsive` lets the GUI
// process events with its windows usable while the converter runs (and the
// in-yield flag set); otherwise no events are processed. Returns the page
// array (zero-filled, freed by the caller with free()) with *page_count
// set, or null with *page_count 0. *password_needed is 1 when the PDF needs
// a password or `password` is wrong; *first_oversized the first page over
// 6000 square inches, 0 when none. The converter-missing message is shown
// only with a `parent`. With `reason`, a null result sets it to why the
// converter could not read the file, in its own words ("" when it gave
// none).
pdf_page_info* pdf_get_page_info(const char* converter, const char* work_folder, bool responsive,
                                 const char* pdf_path, bool forced_mode, uint8_t mode,
                                 int* page_count, int resolution, int* first_oversized,
                                 const char* log_path, uint8_t* password_needed,
                                 const char* password, wxWindow* parent,
                                 std::string* reason = nullptr);

// Renders pages of `pdf_path` with the converter `converter` into files
// named after `output_base` (a path without extension):
// - `page` > 0: that page (from 1) into output_base + ".jpg", ".tif" or
//   ".kdi" (stale ones are deleted first); true when one of them exists
//   afterwards. The file is a scratch file for the caller to read or copy
//   at once: it is not flushed to disk.
// - `page` 0: every page k from 1 to `page_count` into output_base + "_" +
//   "%04d" of (first_number + k - 1) + ".jpg", ".kdi", ".tif" or ".pdf";
//   all four candidates of every number are deleted first, so no stale file
//   is taken for a new page. With a `status_window` and two or more pages
//   page by page, showing "Converting pdf page to image: %d of %d" in its
//   status bar, and stopping at the first page the converter fails; else in
//   one run. When `pages` (page_count records) is given, each page's
//   image_size and image_sha1 are filled from the file found. True when the
//   converter was run.
// - `page` < 0, or 0 with `first_number` < 1: false without running it.
// The colour mode is 3 when `forced_mode`, else `mode`; `resolution` -1
// renders each page at its own. `password` (may be null) reaches the
// converter on its standard input only. The converter-missing message is
// shown only with a `parent`. `work_folder` is where the converter may put
// scratch files.
bool pdf_fetch_page_image(const char* converter, const char* work_folder, const char* pdf_path,
                          const char* output_base, int page, int first_number, bool forced_mode,
                          int mode, int resolution, int page_count, pdf_page_info* pages,
                          wxFrame* status_window, const char* log_path, const char* password,
                          wxWindow* parent);
