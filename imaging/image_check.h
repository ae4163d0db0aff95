// The one inspection of an image file whose verdict tells the callers
// whether it can serve as a sheet as it is, must be converted first, is
// another kind of document, or is refused. Headers only (or, on request, a
// full decode of JPEG and PNG files); no file is ever changed.
#pragma once

// Verdicts of image_check_file.
enum image_check_verdict {
    IMAGE_CHECK_USABLE = 1,        // Group 4 TIFF, JPEG, PNG or KDI within the DPI limit
    IMAGE_CHECK_CONVERT = 2,       // to be converted (BMP, CALS, other TIFF, too fine)
    IMAGE_CHECK_COLOR_TIFF = 3,    // a compressed colour or grey TIFF within the limit
    IMAGE_CHECK_REFUSED = 4,       // unreadable, empty, no usable kind, or too large
    IMAGE_CHECK_PDF = 5,
    IMAGE_CHECK_PROJECT_LINK = 6,
    IMAGE_CHECK_ZIP = 7,
    IMAGE_CHECK_GIF = 8,           // by extension only
    IMAGE_CHECK_CANNOT_OPEN = 9,
};

// Judges the image file at `path`. `data_folder` (ending in a separator)
// receives the KDI reader's scratch files; `full_check` decodes JPEG and
// PNG files completely. Outputs the kind (image_kind), black-and-white flag,
// TIFF compression (0 for other kinds), width, height and DPI (reduced
// values when the image is above `dpi_limit` + 97 DPI, with the reduction
// `factor`, else 1). `message` (may be null) of `message_size` bytes gets
// one line for the user or the log ("file empty", "Reducing DPI from %d to
// %d", a TIFF text, or why image_size_refused refuses the file). Returns an
// image_check_verdict; 4 when the path, data folder or an output other than
// width and height is missing, and for a file image_size_refused refuses.
int image_check_file(const char* path, const char* data_folder, bool full_check, int* kind,
                     bool* black_white, int* compression, int* width, int* height, int* dpi,
                     char* message, int message_size, double* factor, int dpi_limit);

// True when `path` is a black-and-white CCITT Group 4 TIFF that the check
// (limit 400, no full check) finds usable or to be converted, whatever its
// resolution.
bool image_is_g4_tiff(const char* path, const char* data_folder);

// Whether the BMP, TIFF, CALS or PNG file at `path` (kind by content) is
// refused for the size its header declares, before any raster is sized
// from it: uncompressed data (BMP and TIFF rows, a CALS file's Group 4 data
// at one bit a line at least) that the file does not hold, or more pixels
// than IMAGE_PIXEL_BUDGET (Group 4 TIFF sheets excepted). The reason, one
// line for the user, goes to `reason` (may be null) of `reason_size` bytes.
// False for every other file, and for headers the readers cannot read.
bool image_size_refused(const char* path, char* reason, int reason_size);
