// One sheet's Auto-Type result as the margin and region code keep it: the
// two region images cut from the sheet and the offsets (inches, stored
// image orientation) by which each region moves on that sheet.
#pragma once

class wxImage;

struct autotype_result {
    wxImage* num_image;      // owned: the number region image; null when none
    wxImage* desc_image;     // owned: the description region image; null when none
    double num_offset[2];    // (x, y) of the number region
    double desc_offset[2];   // (x, y) of the description region
};
