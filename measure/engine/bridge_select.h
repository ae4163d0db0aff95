// What the rectangle mode hands to other parts of the program when a
// rectangle is complete: the view part copied to the clipboard (defined by
// the main frame) and the Auto-Type steps (defined by the volume layer).
#pragma once

struct frame_info;
struct session_info;
struct vector;
struct view;

// Copies the part of the view shown by region 0 to the clipboard, clears
// the regions and says so in the status bar. 0; nothing when region 0 has
// no area.
int copy_view_rect_to_clipboard(session_info* s, frame_info* f, view* w, vector* v);

// Auto-Type takes the region just drawn (number region first, then the
// name region) and goes on with its next step.
void volume_auto__rect_added(session_info* s, frame_info* f, vector* v);

// Auto-Type goes back one step after the rectangle mode's undo dropped the
// regions.
void volume_auto__undo_rect(session_info* s, frame_info* f);
