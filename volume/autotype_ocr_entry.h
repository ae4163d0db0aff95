// One entry of an Auto-Type OCR request: the region image to read and the
// reading the run fills in. Plain record shared by the OCR runner
// (ui/documents) and the Auto-Type dialog (ui/sheets).
#pragma once

#include "volume/volume_auto.h"

#include <cstdint>

class wxImage;

// One region image of a run: the image (not owned), the sheet's
// resolution, whether it is saved as a 1-bit Group 4 TIFF (else PNG, and
// no clean-up), and the reading the run fills in.
struct autotype_ocr_entry {
    const wxImage* image;
    int32_t dpi;
    uint8_t bilevel;
    ocr_line_text reading;
};
