// Quarter-turn transforms between sheet orientation (the sheet image as
// stored) and view orientation (the sheet turned clockwise by its display
// rotation). They work on edge coordinates: the sheet's (0, 0) turned once
// lands on (H, 0), with W and H the unrotated image width and height.
#pragma once

#include "core/records/geom_types.h"
#include "core/records/sheet_xform.h"

// Sheet to view: rotation 1 gives (H - y, x), 2 gives (W - x, H - y),
// 3 gives (y, W - x); any other rotation, and the point (-1, -1), pass
// unchanged. `xform` and `out` must not be null; `out` may alias nothing.
void geom_rotate_point(const sheet_xform* xform, geom_point point, geom_point* out);

// View to sheet, the inverse of geom_rotate_point: rotation 1 gives
// (y, H - x), 2 gives (W - x, H - y), 3 gives (W - y, x).
void geom_unrotate_point(const sheet_xform* xform, geom_point point, geom_point* out);

// Turns an offset (no translation): rotation 1 gives (-dy, dx), 2 gives
// (-dx, -dy), 3 gives (dy, -dx); other rotations pass it unchanged.
void geom_rotate_delta(const sheet_xform* xform, geom_point delta, geom_point* out);

// Turns `rect` in place from sheet to view orientation on a sheet of
// width W and height H. Nothing for a null rectangle or another rotation.
void geom_rotate_rect(int image_w, int image_h, int rotation, geom_rect* rect);

// Turns `rect` in place from view back to sheet orientation.
void geom_unrotate_rect(int image_w, int image_h, int rotation, geom_rect* rect);
