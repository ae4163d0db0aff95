// The X server's screen read straight from the server (XGetImage), for
// tests that look at many pictures: the whole-screen capture through an
// image file takes far longer.
#pragma once

#include <vector>

// The size of the screen in pixels. False when the X server cannot be
// reached.
bool x_screen_size(int* width, int* height);

// The 24-bit pixels (rows of width * 3 bytes, red first) of the screen's
// rectangle at (x, y) of `width` x `height`. False when the X server cannot
// be reached or the rectangle does not lie on the screen.
bool x_screen_pixels(int x, int y, int width, int height, std::vector<unsigned char>* rgb);
