// The text box being typed: keys and caret, the blink, its repaint, its
// two handles (move and width) and laying its text out again after a font
// change.
//
// The text is UTF-8 in a buffer of `text_capacity` bytes (2000 while
// typing). The layout marks its own line breaks inside it: a blank at
// which a line wraps becomes a tab, a word too long for the box is cut by
// a vertical tab (code 11). `caret` counts the bytes before the caret
// without those vertical-tab marks; `soft_break_count` is the number of
// marks.
#pragma once

#include "core/records/geom_types.h"

struct annot;
struct frame_info;
struct session_info;
struct vector;
struct view;

enum { ANNOT_TEXT_CAPACITY = 2000 };

// Typing starts: textbox_active and caret_shown on, the caret timer at
// 500 ms repeating, the marks counted and the caret at the end, the view
// regenerated.
void vector_annot__start_typing(session_info* s, frame_info* f, view* w, vector* v);

// One key: `key_code` as the toolkit gives it, `modifiers` 2 = Ctrl,
// 4 = Shift. Printable ASCII and Enter insert, Backspace and Delete remove
// a whole character, the arrows move the caret, Ctrl+V (22) and
// Shift+Insert (322) paste.
void vector_annot__key_char(session_info* s, frame_info* f, view* w, vector* v, int key_code,
                            int modifiers);

// The caret timer's tick: toggles caret_shown and repaints the box.
void vector_annot__caret_blink(session_info* s, frame_info* f, view* w, vector* v);

// Repaints the text box's screen rectangle (grown by 5 pixels), first
// marking the view for regeneration with `regen`.
void vector_annot__draw_textbox(session_info* s, frame_info* f, view* w, vector* v, bool regen);

// A press at window point `pointer`: grabs the first handle (move) or the
// second (width). Returns textbox_active.
bool vector_annot__textbox_hit(view* w, vector* v, geom_point pointer);

// A motion while a handle is held, `p` a stored sheet point.
void vector_annot__textbox_drag(session_info* s, frame_info* f, view* w, vector* v, geom_point p);

// Lays the text of `a` out again at its font and width, recounts its marks
// and keeps its caret inside the text, then regenerates the view.
void vector_annot_aux__font_size_changed(session_info* s, frame_info* f, view* w, vector* v, annot* a);

// Pasted text made safe for the box: tabs become blanks, CR LF and lone
// CR become LF, other control characters are dropped (so no pasted byte
// can pass for a layout mark). In place; returns the new length.
int vector_annot__clean_pasted(char* text);
