// The Auto-Type dialog's events that the window set-up binds at run time
// (the row previews' mouse and the row texts' focus); defined with the
// dialog (ui/sheets).
#pragma once

class KendavorFrame;
class wxFocusEvent;
class wxMouseEvent;

// What a preview's mouse event is.
enum autotype_mouse_kind { AUTOTYPE_MOUSE_DOWN, AUTOTYPE_MOUSE_MOVE, AUTOTYPE_MOUSE_UP };

// A mouse event of row `row` (1..8)'s preview of `region` (0 number,
// 1 description).
void autotype_preview_mouse(KendavorFrame* frame, int region, int kind, int row,
                            wxMouseEvent& event);

// Row `row` (1..8)'s text took the focus.
void autotype_text_focus(KendavorFrame* frame, int row, wxFocusEvent& event);
