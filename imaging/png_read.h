// PNG reading on libpng: header, whole image and reduced 24-bit reading,
// with the resolution from the pHYs chunk.
//
// Decoded rows are libpng's rows in the file's own format (16-bit stays
// 16-bit, alpha stays), except palette images, which are read as their
// colours (8-bit RGB, RGBA with a tRNS chunk; a one-bit black-and-white
// palette stays one-bit), and one-bit rows, which are padded to 32-bit
// words with 1 bits black. dpi = pixels per metre / 39.37
// rounded, 0 without a usable pHYs. Buffers come from the C allocator and
// are freed by the caller with free(). Failures print nothing of their own
// (libpng prints its error text).
#pragma once

// Reads the header of `path`: mono flag (1 when bits per pixel is 1),
// width, height, dpi, bits (channels x bit depth). 1, or 0 when the file
// cannot be opened, is not a PNG or libpng fails.
int c_png_read_header(const char* path, int* mono, int* width, int* height, int* dpi, int* bits);

// Reads the whole image of `path`. Outputs as c_png_read_header. Returns
// height rows of the row size above, or null (also, before anything is
// allocated, for more declared pixels than IMAGE_PIXEL_BUDGET).
unsigned char* c_png_read_file(const char* path, int* mono, int* width, int* height, int* dpi,
                               int* bits);

// Reads a non-interlaced 24-bit PNG reduced by `zoom` (below 1) while
// reading: at most four rows and four pixels make an output pixel. Out size
// (int)(size * zoom), dpi ceil(dpi * zoom), bits 24, mono 0. Null for a zoom
// of 1 or more, more declared pixels than IMAGE_PIXEL_BUDGET, an interlaced
// image, any other depth or a failure.
unsigned char* c_png_read_file_reduced(const char* path, double zoom, int* mono, int* width,
                                       int* height, int* dpi, int* bits);

// Reduces a 24-bit row of `source_width` pixels in place by `zoom`: output
// pixel k averages the 1 to 4 source pixels from the first unused one up to
// trunc(k / zoom). Callers use the first (int)(source_width * zoom) pixels.
void c_png_reduce_row(double zoom, int source_width, unsigned char* row);

// Per-byte average of `width` 24-bit pixels of rows a and b, or a, b and c
// (c not null), into `destination`, rounded down.
void c_png_average_rows(int width, const unsigned char* a, const unsigned char* b,
                        const unsigned char* c, unsigned char* destination);
