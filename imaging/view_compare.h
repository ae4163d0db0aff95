// Comparing two sheets in the view: each taken out of the view as a one-bit
// image at full resolution, and the view showing their overlay (dark only
// on the old sheet red, only on the new one green, on both dark grey) with
// the measurement layer hidden and no phase shown. A comparison lasts until
// the view's sheet, volume or phase changes or the sheet is unloaded.
#pragma once

struct rle_mono_image;
struct vector;
struct view;

// Takes the sheet image out of the view as an owned one-bit image (a colour
// sheet counts every non-white pixel as dark); the view's reduced copies go
// and their paths are emptied, so that the next load reads the sheet again.
// Null when the view holds no image. Release with rle_mono_image_free, then
// free().
rle_mono_image* view_take_mono_image(view* v);

// Shows the overlay of `old_layer` and `new_layer` (the view owns both from
// here, also on failure). True when it shows: both are present and of one
// size. Then the shown phase is kept aside, no phase is shown and the
// measurement layer is hidden.
bool view_compare_start(view* v, vector* vec, rle_mono_image* old_layer,
                        rle_mono_image* new_layer);

// Ends a comparison: frees the layers, sets the four sheet ids to -1 and,
// when the overlay was shown, gives back the phase and the measurement
// layer (`vec` may be null when the volume is being unloaded). Nothing
// when no comparison is held.
void view_compare_end(view* v, vector* vec);
