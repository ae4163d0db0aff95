// The one loader of the image layer: any accepted image file (KDI, TIFF,
// JPEG, PNG, BMP, CALS) into a raw bitmap, reduced when the scan is finer
// than the DPI limit allows, with an optional colour search that hands
// black-and-white content back dithered and flagged.
#pragma once

struct color_region_set;

// Colour-search switch values of the loaders.
enum {
    IMAGE_SEARCH_NONE = 0,     // no colour search
    IMAGE_SEARCH_COLOR = 1,    // search; black-and-white content comes back dithered
    IMAGE_SEARCH_REGIONS = 2,  // image_convert_and_save also collects regions for KDI files
};

// Loads the image file at `path` by the kind of its content. With
// `color_search` set, TIFF, BMP, JPEG and PNG images are judged by
// image_find_color_regions (filling `regions` when given); TIFF, JPEG and
// PNG images found black and white are dithered in place. `data_folder`
// (ending in a separator) receives private scratch files. Outputs the
// black-and-white flag, width, height, DPI and bits (1, 8, 16, 24, 32 or
// the PNG's own layout). Returns the pixels (the caller frees them with
// free()), or null when the file cannot be loaded.
unsigned char* image_load_raw(int color_search, color_region_set* regions, const char* path,
                              const char* data_folder, bool* black_white, int* width,
                              int* height, int* dpi, int* bits, int dpi_limit);

// As image_load_raw, converted to 24 bits (bits then reads 24): one-bit
// rows become black on white, grey levels three equal bytes, 32-bit pixels
// keep their first three bytes. Null for 16-bit and other layouts.
unsigned char* image_load_raw_rgb(int color_search, color_region_set* regions, const char* path,
                                  const char* data_folder, bool* black_white, int* width,
                                  int* height, int* dpi, int* bits, int dpi_limit);

// The one-bit rows of a bilevel TIFF (set bit black, rows padded to 32-bit
// words, as tiff_read_mono_rows gives them) when image_load_raw would hand
// the file over black and white at its own size: no resolution reduction
// under `dpi_limit`. Null for any other file, or when it cannot be read;
// image_load_raw then decides. The caller frees the rows with free().
unsigned char* image_load_mono_rows(const char* path, const char* data_folder, int* width,
                                    int* height, int* dpi, int dpi_limit);
