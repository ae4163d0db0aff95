// Error-diffusion dithering of a raster to black and white in place.
#pragma once

// Dithers `width` x `height` pixels of `bits` 8, 16, 24 or 32 in place
// (Floyd and Steinberg, rows from the top, pixels from the left). Grey
// levels (the first byte of 8- and 16-bit pixels) become 0 or 255; 24- and
// 32-bit pixels become (0, 0, 0) or (255, 255, 255), their fourth byte left
// alone. Returns 1, or 0 for missing pixels, other bits or a side below 1.
int image_dither_mono(int width, int height, unsigned char* pixels, int bits);
