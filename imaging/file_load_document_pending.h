// Putting a sheet file into a view, as the document loader does, declared
// with the least it must do until the document loader lands.
#pragma once

struct frame_info;
struct session_info;
struct vector;
struct view;
class wxWindow;

// Loads page `page` of the sheet file `path` into `v` for `wanted_zoom`
// (-1 when no view state is restored; project sheets name their reduced
// copies), copies its size, DPI and the view's stored rotation into the
// xform, fits it (once the canvas has a size), asks the sheet-image thread
// for the larger images when it was shown from a reduced one, and asks for
// a repaint. False when the sheet could not be loaded.
bool file_load_document_file(session_info* s, frame_info* f, view* v, vector* vec,
                             const char* path, int page, double wanted_zoom, wxWindow* window);
