// Print fit and scale: how large a sheet comes out on the chosen printer's
// page, whether it is printed turned, and the texts the print dialog shows.
// None of these texts is translated.
#pragma once

#include "core/records/print_info.h"
#include "core/records/view.h"

#include <cstdint>

// What is printed of the sheet of `sheet_view`, in sheet pixels of the
// stored orientation: the whole sheet, or (include_view 1) what the window
// shows. The centre outputs are filled only when both are given: the sheet
// point under the middle of what is printed. A zoom of 0 or less gives an
// empty extent.
void print_get_extent(const print_info* info, const view* sheet_view, int32_t* width,
                      int32_t* height, int32_t* centre_x, int32_t* centre_y);

// Sets `scale` for `scale_choice` (for Fit to Page also `rotated`) and
// writes its percentage ("%.1f") into `text` of `size` bytes. The text is
// empty without a printer (nothing else changes), for a scale of 0, and
// when the page or the extent has no size (scale 0 then).
void print_scale_text(print_info* info, const view* sheet_view, char* text, int size);

// Writes the printed size ("Scaled Sheet: ...") and the fit verdict for the
// current `scale`; for a set scale within range also decides `rotated`.
// Both texts are empty without a printer, and when the page or the extent
// has no size.
void print_fit_text(print_info* info, const view* sheet_view, char* size_text, int size_size,
                    char* verdict, int verdict_size);

// For one sheet of a print-sheets run: with a DPI and a set scale decides
// `rotated` for that scale; otherwise switches to Fit to Page and sets
// `scale` and `rotated`.
void print_fit_sheet(print_info* info, const view* sheet_view);

// Prepares `print_view` to render a region of `width` x `height` pixels at
// quarter turn `rotation`: client sizes, content scale 1, the zoom fitting
// the image into the region (at most 1), centred.
void print_view_fit(view* print_view, int32_t width, int32_t height, int32_t rotation);
