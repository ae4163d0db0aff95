// Drawing text into raw RGB rasters with the label font, for the core's
// annotation texts, legends and the text-box layout. Implemented on the
// toolkit side (measure/engine/wx); call on the GUI thread only.
//
// Rasters are three bytes a pixel, rows of width x 3 bytes. Text-box text
// is UTF-8; the wrapper marks a soft break by turning its blank into a tab
// and a break inside a word by inserting a vertical tab. Line feeds are the
// user's own.
#pragma once

#include "core/records/geom_types.h"
#include "core/records/rgb_color.h"

#include <cstddef>

// Lays out or draws a text box's text in the label font of trunc(size x
// scale) pixels, wrapped to trunc(box_width x scale) pixels. Without a
// raster the text is re-wrapped in place within `capacity` bytes (the
// terminator included; a break inside a word that would not fit is not
// inserted) and `*out_height` (when given) gets (breaks + 2) x the line
// height; with a raster the wrapped lines are drawn from `corner` turned by
// `rotation` (quarter turns). Nothing for a missing or empty text.
void rasterize__draw_text(double scale, char* text, size_t capacity, int size, geom_point corner,
                          int rotation, int box_width, int* out_height, rgb_color color,
                          unsigned char* raster, int raster_w, int raster_h, bool multiply);

// Draws `text` centred on `center` in the label font of trunc(size x scale)
// pixels, turned by `rotation`. Nothing for a missing or empty text or a
// missing raster.
void rasterize__label_text(double scale, const char* text, int size, geom_point center,
                           int rotation, rgb_color color, unsigned char* raster, int raster_w,
                           int raster_h, bool multiply);

// The caret of a text box: the output point before the user's character
// `caret` (vertical tabs not counted) of the wrapped `text` drawn from
// `corner`, halved when `halve` (the raster was drawn at double size);
// `*out_breaks` gets the vertical tabs before it.
void rasterize__caret_position(bool halve, double scale, const char* text, int size,
                               geom_point corner, int caret, int* out_breaks,
                               geom_point* out_caret);
