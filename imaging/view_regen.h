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
