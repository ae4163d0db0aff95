// The one decoding loop behind every JPEG reader: set-up, header, scaled
// decompression and the hand-over of each scan line to the reader.
#pragma once

#include <cstddef>
#include <cstdio>

// What a reader does with the decode. Callbacks return 1 to go on, 0 to
// stop with failure. Memory they take is theirs to free afterwards, also
// when the decode fails, since libjpeg may jump out at any line.
struct jpeg_decode_reader {
    int denominator;     // scale 1/denominator (1, 2, 4 or 8)
    bool header_only;    // stop after the header; no lines are delivered
    // Called once before the lines, with the decoded size and the dpi.
    int (*begin)(void* context, int width, int height, int dpi);
    // Called for each line in order with `width` * 3 bytes.
    int (*line)(void* context, int index, const unsigned char* rgb);
    void* context;
};

// Decodes from `file` (left open) or from `size` bytes at `data`. Outputs
// (may be null) the full-size width and height and the dpi. Returns 1 when
// the decode (or the header) ran to the end, 0 on any failure.
int jpeg_decode_run(FILE* file, const unsigned char* data, size_t size,
                    jpeg_decode_reader* reader, int* full_width, int* full_height, int* dpi);
