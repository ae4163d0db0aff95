// JPEG reading and writing on libjpeg: whole and reduced decoding from
// files and memory, header reading, decoding straight into a colour run
// image, and encoding files and memory blocks with the JFIF density.
//
// Decoded images are width * height * 3 bytes (red, green, blue), rows back
// to back, top row first, with bits 24 and mono flag 0. The dpi read is the
// JFIF X density, times 2.54 truncated when the unit is dots per centimetre;
// decoding reduced does not change it. Buffers handed back come from the C
// allocator and are freed by the caller with free(). libjpeg's own messages
// and the open failures are printed on the standard output.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

struct rle_rgb_image;

// Quality of every JPEG the image layer writes, apart from colour run images.
enum { JPEG_WRITE_QUALITY = 88 };

// libjpeg error manager with the jump point of one operation.
struct jpeg_error_state {
    jpeg_error_mgr manager;  // must stay first: libjpeg sees only this part
    jmp_buf jump;
};

// libjpeg's error exit for every operation: prints libjpeg's message on the
// standard output, then jumps back to the operation's saved point.
[[noreturn]] void c_jpeg_error_exit(j_common_ptr info);

// Sets `state` up as the error manager of an operation (standard manager,
// error exit c_jpeg_error_exit, messages on the standard output) and returns
// the manager to store in the libjpeg object's `err`.
jpeg_error_mgr* c_jpeg_error_setup(jpeg_error_state* state);

// Decodes the JPEG file at `path`, at 1/2, 1/4 or 1/8 of its size when
// `divisor` is 2, 4 or 8, else at full size. Outputs mono flag (0), width
// and height (as decoded), dpi and bits (24). Null on failure.
unsigned char* c_jpeg_read_file(const char* path, int divisor, int* mono, int* width,
                                int* height, int* dpi, int* bits);

// As c_jpeg_read_file from `size` bytes at `data`; null without data or
// with a size below 1.
unsigned char* c_jpeg_read_memory(const unsigned char* data, size_t size, int divisor, int* mono,
                                  int* width, int* height, int* dpi, int* bits);

// Decodes `path` reduced by `zoom` (at most 1): 1, 0.5 and 0.25 use
// libjpeg's scaling; other zooms below 0.334 decode at half size and reduce
// by 0.66666, the rest reduce from full size, averaging at most two lines
// and two pixels. Output size is (int)(decoded size * remaining factor).
// Outputs as c_jpeg_read_file. Null on failure.
unsigned char* c_jpeg_read_file_reduced(const char* path, double zoom, int* mono, int* width,
                                        int* height, int* dpi, int* bits);

// Reduces a 24-bit row of `source_width` pixels in place by `factor`: output
// pixel k averages source pixels b and b + 1 when trunc(k / factor) is at
// least 2 past b, else copies pixel b. Callers use the first
// (int)(source_width * factor) pixels.
void c_jpeg_reduce_row(double factor, int source_width, unsigned char* row);

// Reads the header of `path`: full width and height, dpi, mono flag 0.
// 1, or 0 when the file cannot be opened or is not a JPEG.
int c_jpeg_read_header(const char* path, int* mono, int* width, int* height, int* dpi);

// As c_jpeg_read_header from memory; 0 without data or with size below 1.
int c_jpeg_read_memory_header(const unsigned char* data, size_t size, int* mono, int* width,
                              int* height, int* dpi);

// Encodes `height` rows of `width` pixels of `bits` 8 (grey), 24 (RGB) or
// 32 (RGB and an ignored byte) at quality 88 with density `dpi` dots per
// inch into `path`. 1 when written, else 0 (other bits write nothing).
int c_jpeg_write_file(const char* path, int width, int height, int dpi,
                      const unsigned char* pixels, int bits);

// Where c_jpeg_write_stream_rows takes its rows: row `index` (from 0) of
// the image, `width` pixels of the encoding's bits, valid until the next
// call; null when the row cannot be had, which ends the encoding.
typedef const unsigned char* (*jpeg_row_source)(void* context, int index);

// As c_jpeg_write_file into the open `file` (left open), the rows asked for
// one at a time, top to bottom, from `row_at`: the image need never be held
// whole. The bytes written are those c_jpeg_write_file writes for the same
// rows. 1 when written, else 0.
int c_jpeg_write_stream_rows(FILE* file, int width, int height, int dpi, int bits,
                             jpeg_row_source row_at, void* context);

// Encodes a rectangle of a raster into a new memory block: the source rows
// are `row_width` pixels wide; rows from `first_row` while fewer than
// `height` are written and the row is below `end_row`, each starting at
// column `x`, `width` pixels. *out (freed by the caller with free()) and
// *out_size receive the JPEG. 1 when written, else 0 (*out null then).
int c_jpeg_write_region_memory(unsigned char** out, unsigned long* out_size, int row_width,
                               int end_row, int x, int first_row, int width, int height, int dpi,
                               const unsigned char* pixels, int bits);

// Decodes a JPEG at full size straight into a new colour run image, from
// `path`, or (path null) from `size` bytes at `data`. Only one decoded row
// is held at a time. Returns the image (rle_rgb_image_free then free()), or
// null.
rle_rgb_image* rle_rgb_image_from_jpeg(const char* path, const unsigned char* data, size_t size);
