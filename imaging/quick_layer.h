// The quick frames of a wheel burst made from the last sharp frame: its
// measurement layer kept as one word a pixel, then resampled over the
// fresh sheet pixels of each notch. The words are made once a burst; each
// notch then reads one word a pixel instead of comparing the sharp frame
// with its sheet pixels again.
#pragma once

#include <cstddef>
#include <cstdint>

// The words of `count` pixels (3 bytes each, r, g, b) of a sharp frame
// `frame` over its own sheet pixels `sheet`: 0xFF000000 | r << 16 | g << 8
// | b where the layer changed the pixel (the two differ), 0 where it left
// the sheet pixel.
void quick_layer_words(const unsigned char* frame, const unsigned char* sheet, size_t count,
                       uint32_t* words);

// One row of a quick frame, w pixels of 3 bytes into `out`: the fresh
// sheet pixels `fresh`, except that pixel x in first..last-1 whose word
// words[columns[x]] is not 0 takes that word's colour. `columns` holds,
// for each x in first..last-1, an index below `word_count` (the words of
// the sharp frame's row), never smaller than the one before.
void quick_layer_row(const uint32_t* words, int word_count, const int* columns, int first, int last,
                     const unsigned char* fresh, unsigned char* out, int w);
