// The canvas mouse dispatcher in plain terms: one mouse event of the main
// canvas (already read out of the toolkit event) goes to the measuring
// engine when one of its modes is active, or to the plain viewer (drag
// pan, link annotations, the corner controls, the context menu). Lost
// releases are replaced by synthetic ones; a drag of 12 pixels or more
// pans. Wheel rotation becomes a zoom step after a correction, a clamp and
// a time filter. The toolkit side (measure/engine/wx) converts its events
// into `mouse_input` and calls these.
#pragma once

#include "core/records/geom_types.h"

struct frame_info;
struct session_info;
struct vector;
struct view;

enum mouse_event_type {
    MOUSE_OTHER = 0,   // enter, leave, wheel: no button
    MOUSE_LEFT_DOWN,
    MOUSE_LEFT_UP,
    MOUSE_LEFT_DOUBLE,
    MOUSE_MIDDLE_DOWN,
    MOUSE_MIDDLE_UP,
    MOUSE_RIGHT_DOWN,
    MOUSE_RIGHT_UP,
    MOUSE_MOTION
};

// One canvas mouse event.
struct mouse_input {
    int type;              // mouse_event_type
    int x, y;              // position, logical pixels of the canvas
    bool ctrl, shift, alt, meta;
    bool left_held, middle_held, right_held, aux1_held, aux2_held;
    int wheel;             // rotation, 120 a notch; 0 none
};

// The drag distance (pixels, either axis) from which a press pans.
enum { MOUSE_DRAG_PIXELS = 12 };

// Dispatches one event; `factor` is the canvas's wheel factor, kept by the
// frame between events (its sign reverses the zoom direction).
void mouse__dispatch(session_info* s, frame_info* f, view* w, vector* v, double* factor,
                     const mouse_input* e);

// A left release, real or synthetic ((-1, -1) as both points).
void raw_left_up(session_info* s, frame_info* f, view* w, vector* v, geom_point raw,
                 geom_point pointer, bool ctrl, bool in_magnifier);

// A wheel burst on the main canvas: a notch that comes within this many
// milliseconds of the last one, or while the sharp frame of an earlier
// notch is still owed, shows a quick frame (view.regen_needed
// VIEW_REGEN_QUICK, frame_info.sharp_owed); the frame's wheel timer draws
// the sharp frame once no notch came for as long. A wheel spun by a finger
// gives notches 10 to 150 ms apart, and a single deliberate notch rarely
// follows another within a quarter of a second; the wait also stays short
// enough that the sharp frame seems to come as the wheel stops.
enum { MOUSE_WHEEL_REST_MS = 250 };

// One wheel step (main canvas, or the Peek canvas with `peek`). Returns the
// corrected value that was applied, 0 when nothing was (a zero rotation, a
// step held in the accumulator, or one dropped by the time filter). On the
// main canvas a step within a burst asks for a quick frame when nothing but
// the wheel asked for the coming regeneration, and (re)starts the frame's
// wheel timer to fire when the wheel rests.
int mouse__wheel_rot(session_info* s, frame_info* f, view* w, vector* v, bool peek,
                     double& factor, int wheel);

// The millisecond clock of the wheel's time filter: a steady clock unless
// a test installs its own (null restores the steady clock).
void mouse__set_clock(long long (*now_ms)());

// Hit test of the page-turn corner control; *next tells that it shows the
// next sheet (else it scrolls down).
bool mouse__corner_hit(frame_info* f, view* w, geom_point window_pt, bool* next);

// Hit test of the annotation-history corner control.
bool mouse__history_corner_hit(const view* w, const vector* v, geom_point window_pt);

// Which cursor the canvas shows.
enum mouse_cursor { MOUSE_CURSOR_ARROW, MOUSE_CURSOR_CROSS, MOUSE_CURSOR_HAND, MOUSE_CURSOR_BUSY };
int mouse__cursor_kind(const frame_info* f);
