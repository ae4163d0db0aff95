// The main frame's toolbar, keyboard and canvas handlers, the view copies
// to the clipboard and the size and move handlers. The frame's event
// methods build the records and call these.
#pragma once

#include "app/frame_records.h"

class wxMouseEvent;
class wxSetCursorEvent;

// The toolbar commands that do not read tool states.
enum toolbar_command {
    TOOL_HELP,
    TOOL_PROJECTS,
    TOOL_SELECT,
    TOOL_PRIOR,
    TOOL_NEXT,
    TOOL_ZOOM_100,
    TOOL_ZOOM_IN,
    TOOL_ZOOM_OUT,
    TOOL_ZOOM_FIT,
    TOOL_ROTATE,
    TOOL_EXPORT,
    TOOL_MEASURE,
    TOOL_ITEMS,
    TOOL_UNDO
};

// Runs toolbar command `tool` (OnHelp, OnTBSelectProject, OnTBSelectSheet,
// OnTBPrior, OnTBNext, the four zooms, OnTBRotate, OnTBExport,
// OnTBMeasureGroup, OnTBMeasureItems, OnTBUndo). `ctrl_only` is the state of
// Ctrl without Shift and Alt (for Prior and Next).
void frame_toolbar_command(frame_records* r, int tool, int ctrl_only);
// OnTBTouch: shows or hides Undo, Pan and Context by the state of ID_Touch.
void frame_toolbar_touch(frame_records* r);
// OnTBPan and OnTBContext: the two toggles exclude each other.
void frame_toolbar_pan(frame_records* r);
void frame_toolbar_context(frame_records* r);
// Takes ID_Measure and ID_Items off the toolbar (`remove`) or puts them back.
void toolbar_remove_measure_tools(bool remove, frame_info* f);

// Modifier bits of a typed key.
enum { KEY_MOD_ALT = 1, KEY_MOD_CTRL = 2, KEY_MOD_SHIFT = 4, KEY_MOD_META = 8 };
// OnChar: a typed key with its modifier bits. Returns true when the event
// should go on to the toolkit (skip).
bool frame_on_char(frame_records* r, int key_code, int modifiers);
// OnKey: a key-down (`down`) or key-up of `key_code`; the event always goes
// on afterwards.
void frame_on_key(frame_records* r, int key_code, bool down);
// m_key_shortcut: the digit keys that open the measuring windows.
void frame_key_shortcut(frame_records* r, int key_code);

// OnCopyView: the shown sheet as a bitmap on the clipboard.
void frame_copy_view(frame_records* r);
// OnCopyRectangle: starts choosing the rectangle to copy.
void frame_copy_rectangle(frame_records* r);
// Copies selection region 0 to the clipboard: cut from the shown bitmap
// when it covers 300,000 to 1,000,000 screen pixels, else rendered anew to
// about 350,000 or 750,000 pixels. Returns 0.
int copy_view_rect_to_clipboard(frame_records* r);

// OnSize with the frame's new client size; OnMove.
void frame_on_size(frame_records* r, int client_w, int client_h);
void frame_on_move(frame_records* r);

// Canvas forwarders.
void frame_canvas_mouse(frame_records* r, wxMouseEvent& event);
void frame_canvas_set_cursor(frame_records* r, wxSetCursorEvent& event);
void frame_canvas_focus(frame_records* r, bool has_focus);
// Gives `window` the keyboard focus unless it has it.
void set_focus_if_needed(wxWindow* window);
