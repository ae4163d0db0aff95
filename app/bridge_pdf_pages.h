// What the shell's document loading needs of the PDF module: the page list
// of a PDF. Declared here so the shell never includes the documents
// module's headers; that module defines it.
#pragma once

#include "core/records/pdf_page_info.h"

#include <cstdint>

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
// only with a `parent`.
pdf_page_info* pdf_get_page_info(const char* converter, const char* work_folder, bool responsive,
                                 const char* pdf_path, bool forced_mode, uint8_t mode,
                                 int* page_count, int resolution, int* first_oversized,
                                 const char* log_path, uint8_t* password_needed,
                                 const char* password, wxWindow* parent);
