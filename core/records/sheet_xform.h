// The image geometry of a sheet view: the sheet's size, resolution, display
// rotation, zoom and pan, as the geometry helpers and the painters read it.
#pragma once

#include <cstdint>

// Embedded in the view record; handed by pointer to the drawing helpers,
// which never keep it.
struct sheet_xform {
    int32_t image_w;       // full-resolution sheet width in pixels, image orientation
    int32_t image_h;       // full-resolution sheet height in pixels, image orientation
    uint32_t dpi;          // sheet resolution; below 2 counts as 150 for sizing
    int32_t rotation;      // quarter turns clockwise on the screen, 0 to 3
    double zoom;           // canvas pixels per sheet pixel
    double pan_x;          // 0 left edge shown .. 1 right edge shown, 0.5 centred
    double pan_y;          // 0 top edge shown .. 1 bottom edge shown
    double pan_range_x;    // scaled sheet width (view orientation) minus the shown width, canvas pixels
    double pan_range_y;    // the same for the height
    unsigned char wide_lines; // outlines at least 2.5 canvas pixels wide when set, else 1.5
};
