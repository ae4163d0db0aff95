// The image files Auto-Type hands to the OCR engine: a region image turned
// by an orientation, cleaned at a fill level, framed by 40 white pixels,
// given the sheet's resolution and saved as a 1-bit Group 4 TIFF or a PNG
// file in the cache folder; and one engine pass over a list of them.
#pragma once

#include <string>

#include <wx/image.h>

struct ocr_line_text;
struct session_info;

// Sets "ResolutionX", "ResolutionY" and "Resolution" to `dpi` (150 for a
// value below 2, as for sheets) and "ResolutionUnit" to 1 (inches). A
// null image is left alone.
void autotype_set_resolution(wxImage* image, int dpi);

// Writes one OCR test image of `region` to `path`: turned by `orientation`
// (0 none), cleaned at `fill_level` (0 none, 1 or 2), with the 40-pixel
// border and the resolution `dpi`; with `mono` the 1-bit Group 4 options;
// saved as TIFF when `tiff`, else PNG. A file of that name is deleted
// first, so a failed turn or save never leaves an older image to be read
// in its place. False when the turn, the clean-up or the save failed.
bool autotype_save_ocr_image(const wxImage& region, int orientation, int fill_level, bool mono,
                             bool tiff, int dpi, const std::string& path);

// The four orientation test images of `source` ("_0" .. "_3" after
// `base_path`, ".tif" with `tiff_images` else ".png"), each turned from
// the source, cleaned at fill level 1; their paths and "\n" appended to
// `list_text`. False when one of them could not be written.
bool autotype_write_ocr_images(const std::string& base_path, const wxImage& source, int dpi,
                               bool tiff_images, std::string* list_text);

// How one engine pass ended.
enum autotype_pass_result {
    AUTOTYPE_PASS_OK,
    AUTOTYPE_PASS_LIST,       // the list file could not be written
    AUTOTYPE_PASS_COMMAND,    // the command file could not be written
    AUTOTYPE_PASS_NO_OUTPUT,  // the engine wrote no output or failed
    AUTOTYPE_PASS_READ,       // the output is not one reading per image
};

// One engine pass: writes `list_text` to `list_path` and the command line
// to `command_path`, deletes `output_base` + ".tsv", runs the engine and
// reads its output (`phantom_spaces` joins close words) into *out (freed
// by the caller with free) with one reading per each of `count` images.
autotype_pass_result autotype_ocr_pass(const session_info* s, const std::string& list_text,
                                       const std::string& list_path,
                                       const std::string& output_base,
                                       const std::string& command_path, bool phantom_spaces,
                                       int count, ocr_line_text** out);

class wxWindow;

// Shows `message` (caption "Kendavor Auto-Type") over `parent`; false.
bool autotype_report_error(const char* message, wxWindow* parent);

// The messages of one pass's failures, in autotype_pass_result order.
struct autotype_pass_errors {
    const char* list;
    const char* command;
    const char* no_output;
    const char* read;
};

// autotype_ocr_pass with its failure shown over `parent` from `errors`:
// the readings (freed by the caller with free), or null after a failure.
ocr_line_text* autotype_ocr_pass_reported(const session_info* s, const std::string& list_text,
                                          const std::string& list_path,
                                          const std::string& output_base,
                                          const std::string& command_path, bool phantom_spaces,
                                          int count, const autotype_pass_errors& errors,
                                          wxWindow* parent);
