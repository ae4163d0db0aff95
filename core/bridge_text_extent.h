// Text measurement in the one label font (family modern, normal style and
// weight, chosen by its pixel height), for core code that sizes labels,
// legends and text boxes without seeing the toolkit.
//
// Implemented on the toolkit side (measure/engine/wx); core tests link a
// fixed-width double instead. Call on the GUI thread only.
#pragma once

// The height in pixels of a single blank in the label font of
// trunc(size x scale) pixels; 0 when that height is not above 0.
int rasterize__line_height(double scale, int size);

// 0 for a missing or empty text or a pixel size not above 0; else the width
// of the text's multi-line extent in the label font of `pixel_size` pixels,
// plus `pixel_size`. The text is UTF-8.
int rasterize__text_width(int pixel_size, const char* text);
