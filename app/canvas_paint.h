// The sheet canvas's paint: grey margins, the ready client bitmap of the
// sheet, the marker icons, the live measuring overlay, the magnifier and
// the link preview. The paint never decodes a sheet: it rebuilds the client
// bitmap only when the view asks for it (`regen_needed`).
#pragma once

#include "app/frame_records.h"
#include "core/records/geom_types.h"

class wxDC;
class wxRect;

// The grey bands around a client bitmap that does not fill the canvas:
// canvas `w` x `h` (logical), bitmap at `bmp_x`, `bmp_y` of `bmp_w` x `bmp_h`
// (physical), content `scale`, each band cut to the update box `update`.
// Writes at most 4 bands (left, right, top, bottom, in that order, only
// those with a positive size) to `bands`, returns their number, and sets
// *wider when the canvas is wider than the bitmap (the page hint's case).
// A bitmap at (0, 0) has no bands.
int canvas_paint_bands(int w, int h, int bmp_x, int bmp_y, int bmp_w, int bmp_h, double scale,
                       const geom_rect* update, geom_rect bands[4], bool* wider);

// The page hint at the lower right: 0 none, 1 `pdf_down_bitmap` (more of
// the page below), 2 `pdf_next_bitmap` (the bottom is in view and a next
// sheet exists). Only sheets narrower than 9 inches get a hint.
int canvas_paint_page_hint(const view* v, int sheet_count);

// Draws the view's client bitmap at its physical position on the logical
// surface `dc` (`scale` physical pixels per logical one).
void canvas_paint_client(view* v, wxDC& dc, double scale);

// Steps of the paint after the surfaces are open: draws the canvas picture
// of logical size `w` x `h` on `dc`, within the update box `update` (all
// zeros when the toolkit gave none), then arms the wheel and sheet-work
// timers.
void canvas_paint_draw(frame_records* r, wxDC& dc, int w, int h, const geom_rect* update);

// onpaintcanvas: the paint handler of the main canvas.
void canvas_paint(frame_records* r);
