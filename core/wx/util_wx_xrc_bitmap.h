// Fitting the icon bitmaps of dialog buttons and static pictures to the
// size their controls have, with a margin that follows the dialog's font.
// Controls are found by XRC name below `parent` (the parent and all its
// descendants). Every routine does nothing when the name or parent is
// null, no control of that name exists, or the bitmap is not a valid
// image. GUI thread only.
#pragma once

class wxBitmap;
class wxWindow;

// Refits the bitmap button's own bitmap: margin = the parent font's pixel
// height x 0.25 (`large_margin`, for close, help and navigation buttons)
// or x 0.14, aspect kept, rescaled (bicubic) only when the fitted width
// differs from the image's by more than 1; always sets a lighter disabled
// bitmap (each colour byte blended with white at 200/256). A rescaled
// button keeps the size it had: a width or height not set on it is held
// as its minimum, so fitting it again changes nothing.
void util_wx_fit_xrc_bitmap(int large_margin, const char* name, wxWindow* parent);

// Puts `bitmap` on the button, placed left of any label; scaled to the
// button's size less 8 pixels each way when its side margin would be below
// 6 or above 12. A button too small to hold that gets the bitmap unscaled.
void util_wx_set_xrc_button_bitmap(const char* name, wxWindow* parent, const wxBitmap& bitmap);

// Rescales the static picture's own bitmap to the control's size (box
// averaging) when the control is more than 1 pixel narrower or more than 3
// pixels wider than it.
void util_wx_refit_xrc_static_bitmap(const char* name, wxWindow* parent);

// Puts `bitmap` on the static picture, scaled (bicubic) to `width` x
// `height` when that width differs from the bitmap's by more than -1..3.
void util_wx_set_xrc_static_bitmap(const char* name, wxWindow* parent, const wxBitmap& bitmap,
                                   int width, int height);
