// Sheet files made at test time with the real libraries for the view
// tests: Group 4 TIFF sheets, JPEG sheets and their reduced copies, KDI,
// PNG and PDF sheets.
#pragma once

#include "imaging/jpeg_codec.h"
#include "imaging/kdi_format.h"
#include "imaging/color_regions.h"
#include "tests/imaging/imaging_test_files.h"
#include "tests/imaging/sheet_test_images.h"

#include <string>

// A Group 4 TIFF of `width` x `height` drawn with test lines at `dpi`.
inline bool write_g4_sheet(const std::string& path, int width, int height, float dpi)
{
    test_tiff layout;
    layout.width = width;
    layout.height = height;
    layout.dpi = dpi;
    return write_test_tiff(path, layout, test_drawing_lines(width, height));
}

// A JPEG of the line drawing with a red box, `dpi` as its density.
inline bool write_jpeg_sheet(const std::string& path, int width, int height, int dpi)
{
    test_raster page = test_line_drawing(width, height);
    page.fill(width / 2, height / 2, width / 10 + 1, height / 10 + 1, 220, 30, 30);
    return c_jpeg_write_file(path.c_str(), width, height, dpi, page.rgb.data(), 24) == 1;
}

// A KDI sheet (black layer only) of the line drawing.
inline bool write_kdi_sheet(const std::string& path, int width, int height, int dpi)
{
    test_raster page = test_line_drawing(width, height);
    color_region_set regions = {};
    return kdi_write_v2(path.c_str(), width, height, dpi, page.rgb.data(), 24, &regions);
}

// An RGB PNG of the line drawing at 300 DPI.
inline bool write_png_sheet(const std::string& path, int width, int height)
{
    test_raster page = test_line_drawing(width, height);
    return write_test_png(path, width, height, 8, PNG_COLOR_TYPE_RGB, page.rgb, 11811, 11811);
}
