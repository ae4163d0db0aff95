// The X server's own pointer, moved and pressed through XTEST as a mouse
// moves and presses it: the events reach the program through the toolkit
// the way a user's do, with the toolkit's own positions, click counts and
// wheel steps. Coordinates are the screen's (root window) pixels.
#pragma once

// Moves the pointer to (`x`, `y`) of the screen. False when the X server
// or its XTEST extension cannot be reached.
bool x_pointer_move(int x, int y);

// Presses (`down`) or releases button `button` (1 left, 2 middle, 3 right,
// 4 wheel away from the user, 5 wheel towards) where the pointer is.
bool x_pointer_button(int button, bool down);

// A press and release of `button` where the pointer is: a click, or for
// buttons 4 and 5 one notch of the wheel.
bool x_pointer_click(int button);

// Where the pointer is on the screen now (after any warp the program made).
// False when the X server cannot be reached.
bool x_pointer_where(int* x, int* y);
