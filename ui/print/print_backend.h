// The print backend seam: what the printing code asks of the system's
// printers. CUPS serves the program; a folder of printer files serves the
// tests (print_backend_use_folder). Beside the system's printers the list
// offers our own file destination, which writes the printed pages to a
// PDF file the user chooses, unless the system already lists a destination
// that writes files: printing never needs an installed printer.
#pragma once

#include "core/records/print_info.h"

#include <string>
#include <vector>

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

// The printers the system offers, in its order, and the default printer's
// name ("" when there is none). CUPS: the scheduler's destinations; a
// driverless printer named by its address in the PRINTER environment
// variable is offered too and is then the default. Folder: every
// "<name>.printer" file, by name; the file "default" holds the default
// printer's name. The file destination comes last unless a listed
// destination writes files; it is the default when nothing else is listed.
// Returns 1; when the system's list cannot be obtained the file
// destination is still offered alone.
int print_backend_list(std::vector<std::string>* names, std::string* default_name);

// The name of our file destination, as listed and as saved in the
// configuration (shown translated).
extern const char print_file_destination[];

// 1 when `printer` is our file destination, else 0.
int print_backend_is_file_destination(const char* printer);

// 1 when a destination whose device address is `device_uri` writes files
// rather than paper (CUPS's own PDF writer "cups-pdf:", a "file:" device),
// else 0 (also for null).
int print_device_writes_files(const char* device_uri);

// The paper our file destination starts with: the system's default paper
// (PAPERSIZE, else /etc/papersize) when it is A4, else Letter. Fills
// `media` with no margins.
void print_file_destination_paper(print_media* media);

// 1 when `printer` can be reached for its settings now, else 0.
int print_backend_opens(const char* printer);

// The media the page of `settings` lies on (upright), as
// print_backend_measure finds it, with the printer's resolution. Returns 1
// with the outputs filled, else 0.
int print_backend_media(const char* printer, double size_w_in, double size_h_in,
                        print_media* media, double* dpi_x, double* dpi_y);

// The stages of a job that the printer can refuse.
enum print_job_stage {
    PRINT_STAGE_CREATE,
    PRINT_STAGE_START_DOC,
    PRINT_STAGE_START_PAGE,
    PRINT_STAGE_END_PAGE,
    PRINT_STAGE_END_DOC,
};

// 1 when `printer` takes the job stage `stage` (the folder backend's
// printer files may refuse one with a line "fail <stage>", for tests).
int print_backend_accepts(const char* printer, print_job_stage stage);

// Sends the finished PDF `path` to `printer` as one job titled `title`.
// Returns 1 when the printer took the whole document.
int print_backend_submit(const char* printer, const char* path, const char* title);
