// The bridge between the image file layer and the toolkit's images: raw
// bitmaps and mono run images become toolkit images that carry their
// resolution and, for black-and-white images, the options that make the
// toolkit's TIFF handler write one-bit Group 4; a toolkit image's
// resolution read back as DPI; and the small toolkit-image operations the
// program shares (quarter turns, borders, centring on a grey page,
// black-and-white dithering, the stroke-closing filter, the bevelled frame).
//
// Images handed back are new objects the caller deletes. The toolkit's
// image class is only forward-declared, so plain code can pass them along.
#pragma once

class wxImage;
struct rle_mono_image;

// A new 24-bit toolkit image of `width` x `height` from `pixels`: 1-bit
// rows padded to 32-bit words (a set bit black, most significant bit
// first), 8-bit grey rows of `width` bytes or 24-bit RGB rows of width * 3
// bytes, per `bits`. Carries "ResolutionX", "ResolutionY" and "Resolution"
// = `dpi` with "ResolutionUnit" 1 (inch), and with `mono` the Group 4
// options (image_wx_set_mono_options). Null for missing pixels, a width or
// height below 1, other bits, or an image the toolkit cannot make.
wxImage* image_raw_2_wx(const unsigned char* pixels, bool mono, int width, int height, int dpi,
                        int bits);

// Sets "ResolutionX", "ResolutionY" and "Resolution" to `dpi` with
// "ResolutionUnit" 1 (inch), as image_raw_2_wx does.
void image_wx_set_resolution(wxImage& image, int dpi);

// A new toolkit image of the whole mono run image, black on white, with its
// dpi and the Group 4 options. Null for a missing or empty image or
// memory shortage.
wxImage* image_mono_to_wx(const rle_mono_image* image);

// Sets "SamplesPerPixel" 1, "BitsPerSample" 1 and "Compression" 4 (CCITT
// Group 4), so that the toolkit's TIFF handler writes a one-bit Group 4 file.
void image_wx_set_mono_options(wxImage& image);

// Dithers `image` to black and white in place (error diffusion on its
// 24-bit pixels) and sets the Group 4 options. Invalid images are left.
void image_wx_to_mono_g4(wxImage& image);

// The resolution of `image` in DPI: the options "Resolution", "ResolutionX"
// and "ResolutionY" (0 when absent), times 2.54 for "ResolutionUnit" 2
// (centimetres); X and Y both above 90 that differ by 1 to 10 (truncated)
// both become their mean; a resolution of 0 becomes X, or Y when X is 0.
// Outputs (may be null) the resolution, X and Y; returns the resolution.
double image_wx_get_resolution(const wxImage& image, double* resolution, double* x_resolution,
                               double* y_resolution);

// image_wx_get_resolution rounded to the nearest integer.
int image_wx_dpi(const wxImage& image);

// A new image `border` pixels larger on every side, white, with `image`
// pasted at (border, border); with `mono` the Group 4 options. Null for an
// invalid image or a negative border.
wxImage* image_wx_add_border(const wxImage& image, int border, bool mono);

// A new image of `width` x `height` filled with (94, 94, 94) and `image`
// pasted centred (cut where it is larger); with `mono` the Group 4 options.
// Null for an invalid image or a size below 1.
wxImage* image_wx_center_on_grey(const wxImage& image, int width, int height, bool mono);

// A new image of the same size made by the stroke-closing filter that
// prepares sheet regions for text recognition: a pixel whose first channel
// is 0 stays black; an edge pixel keeps its first channel in all three;
// any other pixel turns black when at least 6 (`mode` 1) or 5 (`mode` 2)
// of its 8 neighbours have a first channel of 0, else white. With `mono`
// the Group 4 options. Null for an invalid image or another mode.
wxImage* image_wx_close_strokes(const wxImage& image, bool mono, int mode);

// Replaces `image` by its turned copy: 1 a quarter turn clockwise, 2 a half
// turn, 3 a quarter turn counter-clockwise; any other value (or an invalid
// image) leaves it. The copy keeps the resolution options (X and Y swapped
// by a quarter turn) and the Group 4 options.
void image_wx_rotate(wxImage& image, int rotation);

// False for null, else whether the image is valid.
bool image_wx_is_ok(const wxImage* image);

// Deletes a toolkit image that plain code holds; null is ignored.
void image_wx_delete(wxImage* image);

// Draws the bevelled frame into `image` (null or invalid: nothing): the
// outermost rows and columns black, row 1 light grey (175) and row h - 2
// dark grey (120) from column 1 to w - 2, and on rows 2 to h - 3 column 1
// light and column w - 2 dark grey. The interior keeps its pixels.
void image_wx_bevel(wxImage* image);
