// Conversions between the two run-length sheet forms, row by row: a mono
// sheet as a colour run image at a grey level, mono layers painted over a
// colour run image, two mono sheets compared in colour, and a colour run
// image reduced to one bit. No sheet is ever expanded whole.
#pragma once

#include <cstdint>

struct rle_mono_image;
struct rle_rgb_image;

// Colours of rle_rgb_image_compare_mono (red, green, blue).
enum {
    RLE_COMPARE_BOTH_GREY = 70,   // black in both: (70, 70, 70)
    RLE_COMPARE_FIRST_RED = 255,  // black in the first only: (255, 50, 50)
    RLE_COMPARE_FIRST_REST = 50,
    RLE_COMPARE_SECOND_RED = 40,  // black in the second only: (40, 255, 40)
    RLE_COMPARE_SECOND_GREEN = 255,
};

// Row `row` of `image` as (white, black) pairs in a new buffer of width + 2
// 16-bit entries (the caller frees it with free()); *pair_count receives the
// number of pairs. The pairs add up to the width: a white run that reaches
// the width forms the last pair with a black count of 0, and runs that
// would pass the width are cut there. A row not stored counts as white.
// Null for a missing image, a row outside the image or short memory.
uint16_t* rle_mono_image_row_pairs(const rle_mono_image* image, int row, int* pair_count);

// A new colour run image (rle_rgb_image_free then free()) of the same size
// and dpi in which every black pixel of `mono` is (grey, grey, grey). Null
// for a missing image, a zero width or height, or short memory.
rle_rgb_image* rle_rgb_image_from_mono(const rle_mono_image* mono, int grey);

// A new colour run image: `color` with every pixel that is black in `mono`
// painted (grey, grey, grey). On success `color` is freed, record included.
// Null, nothing freed, when either image is missing, has a zero width or
// height, the sizes differ, or memory is short.
rle_rgb_image* rle_rgb_image_add_mono(rle_rgb_image* color, const rle_mono_image* mono, int grey);

// A new colour run image with `first`'s dpi showing both mono images: black
// in both (70, 70, 70), only in the first (255, 50, 50), only in the second
// (40, 255, 40), white elsewhere. Null when either is missing, has a zero
// width or height, the sizes differ, or memory is short.
rle_rgb_image* rle_rgb_image_compare_mono(const rle_mono_image* first,
                                          const rle_mono_image* second);

// A new mono run image (rle_mono_image_free then free()) of the same size
// and dpi in which every non-white pixel of `color` is black. Null for a
// missing image, a zero width or height, or short memory.
rle_mono_image* rle_mono_image_from_rgb(const rle_rgb_image* color);
