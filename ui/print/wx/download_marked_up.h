// PDF files of sheets with their measurements and annotations drawn in as
// the main window draws them: the marked-up run of the download dialog
// (one page per checked sheet and phase of one volume) and the one-page
// export of the sheet shown while the Review or History window is open.
// Each page is rendered at the sheet's full resolution into a private view
// that borrows the main view's images. GUI thread only.
#pragma once

#include "ui/print/download_run.h"

#include <cstdint>
#include <string>

class KendavorFrame;
class wxWindow;
struct pdf_writer;
struct session_info;
struct frame_info;
struct view;
struct vector;

// The marked-up run over the dialog's tree: the volume of the first
// checked item, its checked (sheet, phase) items in order, into the PDF at
// the session's download_folder (the full path of the file). Each sheet is
// made current in the main window; a sheet with measurements or
// annotations in its phase is rendered with them, any other is written as
// its plain image (bilevel for a mono sheet). A sheet that fails to load,
// to render or to be written ends the run with DOWNLOAD_RESULT_ERROR and
// no file at the path; a cancel during a yield drops the file as well
// (DOWNLOAD_RESULT_CANCELLED). DOWNLOAD_RESULT_NOTHING when there is
// nothing to export or the file cannot be made ("Error creating PDF file"
// told, with the path and why): the dialog then stays open. With
// `failure`, an error names there the sheet that failed, or the file, and
// why when that is known.
download_result download_marked_up_run(KendavorFrame* frame, std::string* failure = nullptr);

// Renders the sheet of `v` with the measurement layer at zoom 1, unturned,
// and adds it to `writer` as a colour page with the view's DPI and
// rotation, titled `title`. `who` names the caller in the trace lines.
// True when the page was written.
bool download_add_marked_up_page(session_info* s, frame_info* f, view* v, vector* vec,
                                 pdf_writer* writer, const char* title, const char* who);

// The outline title of a sheet: its description made plain (line ends
// become blanks, trimmed) and cut to 200 bytes at a character boundary.
void download_page_title(const char* description, char* out, int out_size);

// Asks for a PDF file and writes the sheet shown in `v` to it as one page
// with its measurements; tells "Download Complete" or "Error during
// Download" with why (no file left then) over `parent`.
void review_export(session_info* s, frame_info* f, view* v, vector* vec, wxWindow* parent);
