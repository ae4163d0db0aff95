// Least stand-in of the sheet information in the status bar until the
// volume module lands.
#pragma once

struct frame_info;
struct view;
struct vector;

// Writes the current sheet image's size and resolution into field 2 of the
// main frame's status bar (here: empties the field).
void volume_sheet__show_sheet_info(frame_info* frame, view* v, vector* vec);
