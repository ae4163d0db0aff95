// Sheet margins for Auto-Type's auto-adjust: how far the drawing border
// lies from the sheet's right and bottom edges as shown, measured in two
// bands beside the regions (autotype_measure_margins is declared with the
// core's bridges, core/bridge_autotype_margins.h).
#pragma once

#include "core/bridge_autotype_margins.h"
#include "core/records/geom_types.h"

class wxImage;

// For each row of `image`, the share (0..1) of its pixels darker than the
// threshold of the whole image (volume_auto__mono_threshold); `rows` holds
// one value per row. Nothing for an invalid image.
void autotype_dark_row_profile(const wxImage& image, double* rows);

// The two bands of a W x H sheet for `rotation` (0..3) around the regions'
// union `u`, m = int(0.4 * min(W, H)) and thicknesses a (right band) and b
// (bottom band), in stored pixels, with the quarter turns (0..3) that put
// each band's first row on the sheet's edge. False for another rotation.
bool autotype_margin_bands(int rotation, int width, int height, const geom_rect& u, int a, int b,
                           geom_rect bands[2], int turns[2]);
