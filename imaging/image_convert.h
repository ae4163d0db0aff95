// The conversion step of the import: an image file stored in the sheet
// format that fits its content.
#pragma once

// Sheet formats delivered by image_convert_and_save (the image kind codes).
enum { SHEET_FORMAT_KDI = 1, SHEET_FORMAT_TIFF = 2, SHEET_FORMAT_JPEG = 3 };

// Loads `source` with image_load_raw (`color_search`, `data_folder`,
// `dpi_limit`) and writes it to `target` (a buffer of `target_size` bytes
// whose extension is set to the format's): a black-and-white image (or any
// image with `force_black_white`, dithered first) as a Group 4 TIFF
// (".tif", format 2); with the search switch 2 an image with colour regions
// or grey content as a KDI file (".kdi", format 1); anything else as a JPEG
// of quality 88 (".jpg", format 3). Outputs the format and the loaded
// black-and-white flag. Returns the writer's result; false when the load
// fails or there is no target.
bool image_convert_and_save(int color_search, const char* source, const char* data_folder,
                            char* target, int target_size, int* format, bool* black_white,
                            bool force_black_white, int dpi_limit);
