// Regenerating the bitmap of a sheet view: the visible part of the sheet
// cut and scaled from the smallest image that serves the zoom, turned,
// the measurement layer laid over it, the magnifier rendered. The sheet
// pixels of the last regeneration stay in one of three shortcut slots
// (fit zoom, below 0.39, from 0.39), so that a redraw at an unchanged zoom
// and pan only lays the measurement layer again. GUI thread only.
#pragma once

struct frame_info;
struct session_info;
struct vector;
struct view;

// Rebuilds client_bmp (offscreen views: offscreen_image). The caller clears
// regen_needed first. No bitmap while no image is loaded, the canvas has no
// size or the zoom is 0, or the extraction fails.
void image_regen(session_info* s, frame_info* f, view* v, vector* vec);

// Deletes client_bmp and the paint copy made from it (paint_bmp), and
// nulls both.
void image_drop_client_bitmap(view* v);

// Rebuilds magnifier_bmp when the magnifier is on (image_regen calls it).
void image_regen_magnifier(session_info* s, view* v, vector* vec);

// Deletes the last sharp frame kept for quick frames (sharp_frame,
// sharp_sheet, sharp_words) and nulls them.
void image_drop_sharp(view* v);

// Regenerates the canvas bitmap as the paint does when regen_needed is set:
// a quick frame when only wheel notches of a burst asked for it
// (VIEW_REGEN_QUICK) and one can be made, else image_regen; clears
// regen_needed, and the frame's sharp_owed after a sharp regeneration.
void image_regen_for_paint(session_info* s, frame_info* f, view* v, vector* vec);

// The quick frame of a wheel notch within a burst, as the canvas bitmap:
// the sheet pixels exactly as image_regen makes them, with the pixels that
// the measurement layer changed in the last sharp frame resampled to the
// view's zoom and pan (nearest pixel); where the last sharp frame does not
// reach, the sheet alone. False, changing nothing, when no quick frame can
// be made: no sharp frame kept, an offscreen view or one without the
// layer, the magnifier on, or a layer that draws nothing.
bool image_regen_quick(session_info* s, frame_info* f, view* v, vector* vec);
