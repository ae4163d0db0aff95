// The compressed image bytes of a PDF page: a colour run image encoded as
// a JPEG, or pixels encoded as one Group 4 or JPEG strip by libtiff, made
// in a temporary file of the writer's private folder and copied into the
// PDF in blocks of 4,096 bytes.
#pragma once

#include <cstdint>

struct pdf_writer;
struct rle_rgb_image;

// Writes the image bytes of the page described by writer->page, from
// `image` when given, else from `pixels` (rows of writer->page.width pixels
// of `bits` 8 or 24, or for a Group 4 page `bits` 1: set-bit-black rows
// padded to 32-bit words). *byte_count receives the bytes written. True when the
// whole stream was written; false puts the writer in error.
bool pdf_put_page_image(pdf_writer* writer, const rle_rgb_image* image,
                        const unsigned char* pixels, int bits, uint64_t* byte_count);
