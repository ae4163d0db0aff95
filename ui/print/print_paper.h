// The paper of the chosen printer: its one-line description and its
// printable page.
#pragma once

#include "core/records/print_info.h"

// Words the paper of `info->devmode` into `paper_text` (the settings' form
// name, else the paper code's name, else its size; then its size in inches
// in brackets) and measures the printer's page through the print backend:
// `printer_dpi`, `paper_width_in` and `paper_height_in` (the page as it
// lies). The printer is the entry of `printer_list` at `printer_index`,
// else `printer_name`. Returns 1 when all four are set; 0 when the page
// cannot be measured: without a printer or its media nothing changes; with
// a resolution or page of 0 or less the measures read are kept and
// `paper_text` keeps its previous contents.
int print_paper_name(print_info* info);
