// The keys typed on the canvas: undo, sizes, finishing a shape, the count
// symbol's rotation and mirrors, copy-mode turns and mirrors, arcs, copy,
// Draw Row, ruler, single lengths, straightening, sheet navigation and
// panning by arrow keys.
#pragma once

#include "core/records/vector.h"

struct frame_info;
struct session_info;
struct view;

// The toolkit's codes of the special keys used here.
enum {
    KEY_CTRL_Z = 26,
    KEY_ESCAPE = 27,
    KEY_END = 312,
    KEY_HOME = 313,
    KEY_LEFT = 314,
    KEY_UP = 315,
    KEY_RIGHT = 316,
    KEY_DOWN = 317,
    KEY_PAGE_UP = 366,
    KEY_PAGE_DOWN = 367,
    KEY_PAD_PLUS = 388,
    KEY_PAD_MINUS = 390
};

// Runs the command of `key` (Page Up and Page Down ask whether Ctrl alone
// is held). True when the key was used (for the undo keys: whether
// something was undone); false for keys outside the table.
bool vector_key(session_info* s, frame_info* f, view* w, vector* v, int key);

// The count symbol's angle after the turning keys E, R, T and W.
int vector_key__turned_angle(int angle, int key);
