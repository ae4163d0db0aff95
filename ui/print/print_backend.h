// The print backend seam: what the printing code asks of the system's
// printers. CUPS serves the program; a folder of printer files serves the
// tests (print_backend_use_folder).
#pragma once

#include "core/records/print_info.h"

// One paper size a printer offers, in hundredths of a millimetre, with its
// unprintable margins.
struct print_media {
    char name[128];            // the localized name, else the PWG name (UTF-8)
    int width;                 // portrait width and length
    int length;
    int bottom;
    int left;
    int right;
    int top;
};

// The page of a printer for given settings, as the sheet lies on it.
struct print_page_measure {
    double dpi_x;              // resolution across and along the page
    double dpi_y;
    double width_in;           // printable width and height in inches
    double height_in;
};

// Measures the page of printer `printer` (UTF-8) for `settings`: the media
// of `size_w_in` x `size_h_in` (portrait; -1 when not known), else the
// printer's default media; the printable page is the media less its
// margins, turned when the settings ask for landscape. Returns 1 with `out`
// filled, 0 when the printer or its media cannot be found (`out` then
// unchanged). A 0 in `out` means the printer reported no such measure.
int print_backend_measure(const char* printer, const print_devmode* settings,
                          double size_w_in, double size_h_in, print_page_measure* out);

// The printer's default media. Returns 1 with `out` filled, else 0.
int print_backend_default_media(const char* printer, print_media* out);

// From now on the printers are the files of `folder` (see
// print_backend_folder.cpp for their lines); null or "" returns to CUPS.
void print_backend_use_folder(const char* folder);

// The page measure of `media` at `dpi_x` x `dpi_y` (used by every
// backend): printable = size less margins, page and margins turned when
// `landscape`. Sizes below 0 count as 0.
void print_measure_of_media(const print_media* media, int landscape, double dpi_x, double dpi_y,
                            print_page_measure* out);

// Fills `settings` from a media: form name (cut at 32 characters), the
// lowest paper code whose size matches within 1 mm, and the size in tenths
// of a millimetre when it fits the settings' 16-bit fields.
void print_devmode_from_media(const print_media* media, print_devmode* settings);
