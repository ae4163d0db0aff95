// Auto-Type region images: the number and description regions cut out of
// a sheet and made into clean black-and-white images for the OCR engine,
// the quarter turns that make them read upright, and the small previews
// the Auto-Type window shows beside each name. A pixel is black when its
// first channel is 0. Operations hand back new images by value; an
// invalid (empty) image in gives an invalid image out.
#pragma once

#include <wx/image.h>

struct frame_info;
struct session_info;
struct sheet_images;
struct vector;
struct view;

// Cuts region 1 into `num_image` and region 2 into `desc_image` from the
// sheet of `images`, each moved by its offset (inches), and prepares them:
// black and white, light-on-dark turned dark-on-light, a 3-pixel white
// border, specks removed, reduced by the session's number and description
// scales (1.5 times on sheets of 296 DPI or less), hollow characters
// filled, italics straightened and the images narrowed as the session's
// Auto-Type options say. Both are always replaced; a region not drawn (or
// a sheet without an image) leaves a 5 x 5 white image.
void get_autotype_images(session_info* s, frame_info* f, view* v, sheet_images* images,
                         vector* vec, const double num_offset[2], const double desc_offset[2],
                         wxImage* num_image, wxImage* desc_image);

// Turns text filled in (at least two thirds of the pixels dark) into dark
// text on white: for a black-and-white sheet (`mono`) black and white are
// swapped, for a colour sheet every channel value v becomes 255 - v.
void autotype_threshold(wxImage& image, bool mono);

// int(w * factor) x int(h * factor), white; a dark source pixel paints its
// place black. Invalid for a side of 0.
wxImage autotype_scale_image(const wxImage& source, double factor);

// int(w * x_factor) x int(h * y_factor), black; a light source pixel
// paints its place white. Invalid for a side of 0.
wxImage autotype_stretch_image(const wxImage& source, double x_factor, double y_factor);

// Straightens slanted text: horizontal rows shifted right by
// int((y + 1) * 0.17) (the image widens by int(h * 0.17)); `vertical`
// columns shifted down so that the leftmost moves by int(w * 0.17).
wxImage autotype_unslant_image(const wxImage& source, bool vertical);

// `out` becomes `source` turned by `orientation` (1 a quarter turn
// clockwise, 2 a half turn, 3 a quarter turn counter-clockwise), with the
// Group 4 options when `mono`. False (out untouched) for another value or
// an invalid source.
bool autotype_rotate_image(int orientation, bool mono, const wxImage& source, wxImage* out);

// A width x height preview: black when a side is at most 1; light grey
// without an image; else the image turned by `orientation`, reduced to
// fit (never enlarged), right-aligned and centred vertically on grey.
// `scale_out` (may be null) receives 1 / the reduction.
wxImage autotype_make_preview(int width, int height, const wxImage* image, int orientation,
                              double* scale_out);

// Pixels with 460 <= r + g + b <= 764 become (153, 153, 153).
void autotype_grey_light_pixels(wxImage& image);

// A width x height image, all white.
wxImage autotype_white_image(int width, int height);
