// Asking the sheet view to rebuild its image and repaint, for core code
// that changed what the view shows (the measurement layer).
//
// Implemented by the sheet view on the toolkit side; core tests link a
// recording double.
#pragma once

struct frame_info;

// Marks the frame's sheet view for regeneration and repaints it whole. A
// null frame or a frame without a sheet view is ignored.
void bridge_view_regen_all(frame_info* frame);
