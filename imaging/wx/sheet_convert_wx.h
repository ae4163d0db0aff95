// Converting sheet files to the stored formats, chosen by content:
// black-and-white scans as one-bit Group 4 TIFF, scans with colour marks or
// grey shading as KDI, photographs and colour pages as JPEG. JPEG sources
// go through the toolkit's loaders, every other kind through the image file
// layer. Also the plain JPEG copies of KDI sheets for project archives.
//
// Paths are UTF-8. A file that replaces another is written beside it under
// a unique name and renamed over it. Nothing here shows a message.
#pragma once

class wxImage;
class wxString;
struct color_region_set;

// Output kinds, as the toolkit's image type codes; KDI files are written by
// the program's own writer.
enum {
    SHEET_OUTPUT_KDI = 0,
    SHEET_OUTPUT_TIFF = 11,
    SHEET_OUTPUT_JPEG = 17,
};

// Source kind flag of a JPEG source.
enum { SHEET_SOURCE_JPEG = 3 };

// Loads `source` as a toolkit image ready to be written in the output kind
// its content calls for. With `source_kind` SHEET_SOURCE_JPEG the toolkit
// loads it and, with `mode` above 0, the colour search judges it (filling
// `regions` from mode 2 up): colour or grey content with regions or grey
// marked in `regions` gives KDI, other colour content stays JPEG, and
// black-and-white content is dithered with the Group 4 options and gives
// TIFF. Other kinds load through the image file layer (`mode`, `regions`
// from mode 2 up, `data_folder` for its scratch files, `dpi_limit` reducing
// finer scans): black and white gives TIFF, regions or grey marked give
// KDI, the rest JPEG. The extension of `destination` (may be null) becomes
// ".tif", ".kdi" or ".jpg"; *output_kind (may be null) gets the kind.
// Returns a new image the caller deletes, or null when the source cannot be
// loaded.
wxImage* image_load_wx_file(int mode, int source_kind, color_region_set* regions,
                            const char* source, const char* data_folder, wxString* destination,
                            int* output_kind, int dpi_limit);

// Converts the sheet file `source` and writes it at `destination` (a buffer
// of `destination_size` bytes) with the extension of the format written:
// non-JPEG sources through image_convert_and_save; JPEG sources through
// image_load_wx_file, then as a one-bit Group 4 TIFF (always with
// `force_mono`) at the image's resolution, in mode 2 with regions or grey
// content as a KDI file, else as a JPEG by the toolkit. True when the file
// was written; `destination` then holds the path written. False for a
// missing source or destination or a source that cannot be loaded.
bool image_convert_sheet_file(int mode, int source_kind, const char* source,
                              const char* data_folder, char* destination, int destination_size,
                              bool force_mono, int dpi_limit);

// A new toolkit image of the file at `path` (UTF-8) by the toolkit's own
// loaders (any type they handle), the caller deletes it; null when it
// cannot be loaded or is not valid. The toolkit's messages are suppressed.
wxImage* image_wx_load_path(const char* path);

// Writes the KDI sheet at `kdi_path` as the plain JPEG `prefix` + "zad.jpg"
// (quality 88, the sheet's DPI), decoded with a DPI limit of 400; `prefix`
// also starts the names of the scratch files. `out_path` (1,024 bytes)
// receives the path written, or an empty text. False for a missing
// argument, a file whose content is not KDI, or a failure.
bool image_kdi_to_zad_jpeg(const char* kdi_path, const char* prefix, char* out_path);
