// The layout of one printed page: which region of the sheet is rendered, at
// which reduction, and how large it lands on the printable page. Plain
// arithmetic, in page orientation once `rotated` has been applied.
#pragma once

#include <cstdint>

struct print_layout_input {
    int32_t image_w, image_h;       // the sheet image, stored orientation
    int32_t extent_w, extent_h;     // what is printed (print_get_extent), stored orientation
    int32_t centre_x, centre_y;     // its centre, stored orientation
    double sheet_dpi;               // S
    double scale;                   // for Full, Half and Custom Scale
    int32_t scale_choice;           // 0 Fit to Page, else scale printing
    int32_t include_view;           // 1 Current View
    int32_t rotated;                // 1: the sheet's width runs along the page's height
    int32_t device_w, device_h;     // printable page in device pixels (D, E)
    double dpi_x, dpi_y;            // device pixels per inch across and along the page
};

struct print_layout {
    int32_t per_inch;               // N: sheet pixels per printed inch
    double reduction;               // u: the zoom of the print view, at most 1
    int32_t region_w, region_h;     // the region before clipping
    int32_t left, top, right, bottom;  // the clipped region on the sheet, page orientation
    int32_t view_w, view_h;         // the print view's client size
    double pan_x, pan_y;            // the print view's pan fractions
    int32_t sheet_w, sheet_h;       // the sheet in page orientation (W, H)
};

// Lays out the page. False when the page, the sheet or the region has no
// size, or scale printing lacks a DPI or a scale.
bool print_layout_page(const print_layout_input& in, print_layout* out);

// The size on the device, in device pixels, of a rendered image of
// `rendered_w` x `rendered_h` pixels for the layout.
void print_layout_destination(const print_layout_input& in, const print_layout& layout,
                              int32_t rendered_w, int32_t rendered_h, int32_t* dest_w,
                              int32_t* dest_h);
