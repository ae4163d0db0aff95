// Toolkit-side helper shared by the sheet loaders.
#pragma once

struct rle_rgb_image;

// A new colour run image (rle_rgb_image_free then free()) of the file at
// `path` read by the toolkit's loaders, with its DPI; null when it cannot
// be read.
rle_rgb_image* image_color_from_file_wx(const char* path);
