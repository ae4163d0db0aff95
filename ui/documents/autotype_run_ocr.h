// One OCR run of Auto-Type over the region images of a page of sheets
// (up to eight): each image turned, cleaned, framed and saved in the cache
// folder, one engine start over their list, and the readings copied back.
#pragma once

#include "volume/autotype_ocr_entry.h"

#include <cstdint>

class wxImage;
class wxWindow;
struct session_info;


// Reads `count` entries in one engine run named `name` ("num" or "desc"):
// files "tess_<name>_<n>.tif" or ".png", "tess_<name>_list.txt",
// "tess_command.txt" and the output "tess_<name>.tsv" in the cache folder.
// Each image is turned by `orientation`, cleaned at `fill_level` (bilevel
// images only) and framed by 40 white pixels; `phantom_spaces` joins the
// close words of a line. True when every entry got its reading. Failures
// show "Unexpected Auto-Type error (11)" (no cache folder), "(12)" (an
// entry without an image), "(13)" (a turn outside 0..3), "(14)" (an image
// file that could not be written), "(15)" and "(15b)" (the list or the
// command file), "(16)" (no output) or "(17)" (an output that is not one
// reading per image) over `parent`, and return false with the entries'
// readings unchanged.
bool autotype_run_ocr(session_info* s, int orientation, int fill_level, bool phantom_spaces,
                      const char* name, int count, autotype_ocr_entry* entries, wxWindow* parent);
