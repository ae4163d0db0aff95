// Rendering one PDF page to an image file through the PDF converter.
#pragma once

class wxWindow;

// How long the converter may take for one page.
enum { PDF_PAGE_TIMEOUT_SECONDS = 180 };

// Runs the converter's extract command for page `page` of `pdf_path` at
// `render_dpi` (-1 the page's own) with colour mode `render_flag` (3 black
// and white) and the output base `base`; the page image is base + ".jpg" (a
// colour or grey page) or base + ".tif" (black and white). Both are
// deleted first, so a failed run never leaves an older page behind.
// `password` (may be null) goes to the converter's standard input. The
// arguments `data_folder`, `single`, `flag_b`, `flag_c`, `progress`,
// `progress_window` and `window` are taken for the callers' sake and not
// used here. True when the converter succeeded and one of the files exists.
bool pdf_fetch_page_image(const char* converter, const char* data_folder, const char* pdf_path,
                          const char* base, int page, int single, int render_flag, int flag_b,
                          int render_dpi, int flag_c, void* progress, wxWindow* progress_window,
                          const char* log_path, const char* password, wxWindow* window);

// Starts `argv[0]` with the argument vector `argv` (null-terminated),
// writes `input` (may be null) and a line feed to its standard input, and
// waits at most `timeout_seconds`, killing it then. Its output goes nowhere.
// Returns its exit status, or -1 when it could not start, was killed or
// timed out.
int pdf_run_converter(const char* const* argv, const char* input, int timeout_seconds);
