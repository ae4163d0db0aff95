// Least stand-in of unloading the current volume, until volume switching
// lands: the sheet image is closed and the volume's fields emptied.
#pragma once

struct session_info;
struct frame_info;
struct view;
struct vector;

// Closes the view's sheet image (sheet_index -1, sheet_id 0), frees the
// frame's sheet list and PDF text, empties the volume's name, file base and
// document path, clears volume_pdf and sets volume_id to -1. `peek`: the
// records are the Peek window's.
void volume_aux__unload_volume(session_info* session, frame_info* frame, view* v, vector* vec,
                               int peek);
