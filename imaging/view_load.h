// Loading a sheet into a view's images by the resolution a zoom needs: the
// ".25" and ".50" JPEG copies beside a sheet file, JPEG sheets decoded
// reduced, KDI sheets from their half copy, black-and-white TIFF sheets as
// mono run images (from the ".50" copy when only that is there), PDF pages
// through the PDF converter, and files that need repairing first.
//
// With a window, progress goes to status field 0 and failures to message
// boxes; without one nothing is shown. Every failure is also a trace line.
// GUI thread only (implemented on the toolkit side, imaging/wx).
#pragma once

struct frame_info;
struct session_info;
struct sheet_images;
struct view;
class wxImage;
class wxWindow;

// Wanted zoom of a load that knows no zoom yet.
#define VIEW_NO_ZOOM (-1.0)

// Frees the old images of `images`, sets the three paths from those of the
// files that exist, and loads the sheet at `path` for `wanted_zoom`
// (`page`, `render_dpi` and `render_flag` for a PDF page). With
// `name_copies` the paths of missing ".25"/".50" copies are named for the
// copies to be made. On failure no image is held and the paths are empty.
void image__load(session_info* s, sheet_images* images, bool name_copies, double wanted_zoom,
                 const char* path, int page, int render_dpi, int render_flag, wxWindow* window);

// The loading step of image__load over the paths already set. True when an
// image was loaded; fills kind, from_pdf, the images, width, height, dpi.
bool image__load_file(session_info* s, sheet_images* images, bool name_copies, double wanted_zoom,
                      int page, int render_dpi, int render_flag, wxWindow* window);

// Loads the resolution `target_zoom` needs into the view's images: the
// full mono image past 0.5 for a sheet held at half resolution, the colour
// image past 0.5, the half image from 0.25 to 0.5. Only adds images; a
// failed attempt keeps the smaller image. Shows no message.
void image__load_res_needed(session_info* s, frame_info* f, view* v, double target_zoom);

// A new toolkit image of the JPEG at `path` decoded reduced by `divisor`
// (1, 2, 4 or 8) with its DPI divided by it; null on failure.
wxImage* load_jpeg_res(const char* log_path, const char* path, int divisor);

// The image_check_file verdict for `path` (1 usable, 2 convert, 4 invalid,
// 5 PDF, ...); mono flag (in and out), kind and DPI go to the outputs that
// are given. `message` of `message_size` bytes gets the check's line.
int image__check_wx(const char* log_path, const char* path, const char* data_folder, bool reduce,
                    bool* mono, int* kind, int* dpi, char* message, int message_size,
                    int dpi_limit);

// Loads the KDI file at `path` into the colour image and sets the size.
bool imag_load_kdi(session_info* s, sheet_images* images, const char* path, wxWindow* window);

// True when the file `path` + `suffix` exists (the joined path cut at
// 1,024 characters).
bool image_file_exists_with_suffix(const char* path, const char* suffix);

// The DPI to render a PDF page at: 400 when asked for 400, else 300 when
// either flag is set, else -1 (the page's own).
int image_render_dpi(bool flag_a, bool flag_b, int asked_dpi);

// Asks the sheet-image thread to decode what the view will need next (the
// half image, the full raster). Nothing without a thread or for mono sheets.
void image_prefetch_sheet(session_info* s, view* v, wxWindow* window);

// Asks the sheet-image thread to write `image` as a JPEG at `path`.
void image_request_save_jpeg(session_info* s, wxImage* image, const char* path);

// Writes a missing ".50" copy from the colour image; empties half_path
// when that fails.
void image_write_half_copy(view* v);
