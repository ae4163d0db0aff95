// The table of paper codes: name and size of each standard paper code that
// printer settings carry.
#pragma once

#include <cstdint>

struct print_paper_row {
    uint16_t code;
    const char* name;          // English; translated where it is shown
    double width_in;           // as listed: some papers are wider than high
    double height_in;
};

// The row of paper code `code`, or null when the code has none (0, 48, 49,
// 59, 62 and every code above 118).
const print_paper_row* print_paper_row_of(uint16_t code);

// The lowest paper code whose row measures `width_mm` x `height_mm` within
// 1 mm on each side, in the orientation given; 0 when no row does.
uint16_t print_paper_code_for_size(double width_mm, double height_mm);
