// The job of one print on the chosen printer: our PDF document of
// paper-sized pages, sent to the printer as one job when it ends, or for
// the file destination written to the file the user chose. Each stage
// reports whether the printer took it; the page rendering and the
// messages are print_page.h's.
#pragma once

#include "core/records/print_info.h"
#include "ui/print/print_pdf.h"

#include <cstdint>
#include <string>
#include <vector>

struct print_job {
    std::string printer;          // as the printer listing named it
    std::string output_file;      // the file destination's chosen PDF; empty for a printer
    char folder[1024];            // private scratch folder of the document
    std::string path;             // the document in it
    print_pdf pdf;
    double paper_w_pt, paper_h_pt;   // the whole sheet of paper, as it lies
    double origin_x_pt, origin_y_pt; // the printable area's top left corner
    int32_t device_w, device_h;   // printable page in device pixels
    double dpi_x, dpi_y;
    bool page_open;
    std::vector<uint8_t> pixels;  // the picture of the open page (RGB)
    int32_t pixels_w, pixels_h;
    int32_t dest_w, dest_h;       // its size on the device
};

// The name of the printer at `printer_index` as the listing gave it; ""
// when none is listed there.
const char* print_chosen_printer(const print_info* info);

enum print_open_result { PRINT_OPEN_OK, PRINT_OPEN_NO_DEVICE, PRINT_OPEN_NO_DOCUMENT };

// Opens the job on the printer of `info` (at `printer_index`) into
// `info->job`; `output_file` is where the file destination's document goes
// (null for a printer). NO_DEVICE: the printer or its page cannot be
// reached; NO_DOCUMENT: the printer or the file refused the document, or
// the file destination was given no file.
print_open_result print_job_open(print_info* info, const char* output_file);

// Starts and ends a page of the open job; false when refused.
bool print_job_start_page(print_info* info);
bool print_job_end_page(print_info* info);

// The picture of the open page: `rgb` (rows of `width` pixels) shown at
// `dest_w` x `dest_h` device pixels from the printable area's corner.
void print_job_place(print_info* info, std::vector<uint8_t>&& rgb, int32_t width, int32_t height,
                     int32_t dest_w, int32_t dest_h);

// Closes the document and sends it, or writes it over the chosen file
// whole or not at all; true when the printer took it or the file holds it,
// and when no page reached the document (nothing is sent or written then).
// The job is released either way.
bool print_job_finish(print_info* info);

// Releases the job without sending anything.
void print_job_discard(print_info* info);
