// Where labels, text boxes and stamps sit on the sheet: font sizes in
// sheet pixels, the boxes of labels hanging from or centred on a point and
// turned by a quarter-turn rotation, offsets turned the same way, and the
// height of a text box's text. Plain integer geometry shared by the
// painters and the hit tests.
#pragma once

#include "core/records/geom_types.h"

// The pixel height of a font of `points` on a sheet of `dpi` (below 2
// counts as 150): trunc(dpi / 72 x points). Boxes, arrows and line widths
// are sized from whole points: their callers cut `points` first.
int rasterizer__font_pixels(unsigned int dpi, double points);

// The two corners of a box `w` wide and `h` high hanging from `anchor` (the
// middle of its top edge as the box is read), turned by `rotation` 0..3;
// hw = w / 2. 0: (x - hw, y), (x + hw, y + h); 1: (x, y + hw), (x + h,
// y - hw); 2: (x + hw, y), (x - hw, y - h); 3: (x, y - hw), (x - h,
// y + hw). Other rotations count as 0. The corners are not ordered.
void rasterizer__label_rect(geom_point* c1, geom_point* c2, int rotation, geom_point anchor, int w,
                            int h);

// The two corners of a box `w` wide and `h` high centred on `center`,
// turned by `rotation` (quarter turns 0..3, or degrees 90, 180, 270);
// halves by integer division. Not ordered.
void rasterizer__label_rect_centered(geom_point* c1, geom_point* c2, int rotation,
                                     geom_point center, int w, int h);

// `point` moved by (dx, dy) turned by `rotation` 0..3: 0 (x + dx, y + dy),
// 1 (x - dy, y + dx), 2 (x - dx, y - dy), 3 (x + dy, y - dx). Any other
// rotation leaves `out` unwritten.
void rasterizer__offset_point(geom_point point, geom_point* out, int rotation, int dx, int dy);

// `point` moved by d along the sheet's down direction for a symbol turned
// by `rotation` (quarter turns or degrees): 1 or 270 (x + d, y), 2 or 180
// (x, y - d), 3 or 90 (x - d, y), otherwise (x, y + d).
void rasterizer__offset_point_down(geom_point* out, int rotation, geom_point point, int d);

// The height of a text box's text at `zoom` with the label font of
// `font_pixels`: the line height times (2 + the tabs, line feeds and
// vertical tabs of the text); 0 for a missing or empty text.
int rasterizer__text_height(double zoom, const char* text, int font_pixels);

// True when p lies in the closed box with corners a and b (in any order).
bool label_box_holds(geom_point a, geom_point b, geom_point p);
