// Cutting a rectangle out of a colour sheet at a zoom: enlarging by
// nearest pixel, reducing by box averaging, from a 24-bit pixel buffer or
// straight from a colour run image one source row at a time.
#pragma once

struct rle_rgb_image;

// Cuts the rectangle of `grab_width` x `grab_height` source pixels at
// (x, y) out of the source and scales it by `zoom` (output pixels per
// source pixel). The source is `pixels` (rows of source_width * 3 bytes,
// back to back) when given, else `image`, which must then be
// source_width x source_height. The rectangle is cut at the source's right
// and bottom edges before the zoom is applied; a negative x or y then
// counts as 0, and rows or columns asked for beyond the source repeat its
// last row or column (averaged boxes beyond it are white). *out_width and
// *out_height receive the output size. Returns a new buffer of out width x
// out height x 3 bytes (free()), or null for a missing source, a window
// that starts outside the source, an empty or too large output, a zoom that
// is not positive, or memory shortage.
unsigned char* rle_rgb_image_extract(const unsigned char* pixels, const rle_rgb_image* image,
                                     int source_width, int source_height, double zoom, int x,
                                     int y, int grab_width, int grab_height, int* out_width,
                                     int* out_height);

// The sheet as a canvas shows it: output pixel (k, j) of the `width` x
// `height` output stands for the source pixels from (x + k / zoom, y + j /
// zoom) to (x + (k + 1) / zoom, y + (j + 1) / zoom), the origin (x, y) in
// source pixels and not necessarily whole. A zoom of 1 or more takes the
// source pixel under each output pixel's centre, a smaller one averages
// the pixels each output pixel covers. Pixels beyond the source are white.
// The source is given as for rle_rgb_image_extract. Returns a new buffer
// of width x height x 3 bytes (free()), or null for a missing source, a
// size or zoom that is not positive or too large, or memory shortage.
unsigned char* rle_rgb_image_view(const unsigned char* pixels, const rle_rgb_image* image,
                                  int source_width, int source_height, double zoom, double x,
                                  double y, int width, int height);
