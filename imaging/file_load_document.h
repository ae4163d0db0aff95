// Putting a sheet file into a view, as the document loader does (defined
// in ui/documents).
#pragma once

struct frame_info;
struct session_info;
struct vector;
struct view;

// The view to give a newly shown sheet.
struct init_view {
    double zoom;
    double pan_x;
    double pan_y;
};

// Closes the view's old image and loads page `page` of the sheet file
// `path` (a PDF page rendered at `render_dpi`, -1 its own) into `v` for
// the initial view's zoom (none: the reduced copy that fits), copies its
// size, DPI and the view's stored rotation into the xform, fits it (once
// the canvas has a size), asks the sheet-image thread for the larger images
// when it was shown from a reduced one (and to write one missing ".25" or
// ".50" copy of a project sheet from it), and asks for a repaint. Messages go
// to the frame's window; `peek` marks the Peek window's records, whose
// zoom the measuring engine is not told of. False when the sheet could not
// be loaded.
bool file_load_document_file(session_info* s, frame_info* f, view* v, vector* vec, int peek,
                             const char* path, int page, int render_dpi,
                             const init_view* initial);
