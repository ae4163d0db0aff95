// The X server's own pointer over sheet points of the main frame's canvas,
// moved and clicked through XTEST as a mouse does, so that the program
// reads its position the way it reads a user's.
#pragma once

#include "app/kendavor_frame.h"
#include "tests/support/window_fixture.h"
#include "tests/support/x_pointer.h"

#include <wx/window.h>

// Moves the pointer over sheet point `p` (no button held) and lets the
// frame see the motion. The pointer goes a pixel short first: coming into
// the canvas from outside gives the toolkit a crossing, not a motion.
// False without XTEST.
inline bool sheet_pointer_move(KendavorFrame* frame, geom_point p)
{
    const wxPoint at =
        frame->frame_info.canvas->ClientToScreen(window_test_sheet_to_canvas(frame, p));
    const bool moved = x_pointer_move(at.x - 1, at.y) && x_pointer_move(at.x, at.y);
    window_test_pump(60);
    return moved;
}

// A left click where the pointer is, and the frame's handling of it.
inline void sheet_pointer_click()
{
    x_pointer_click(1);
    window_test_pump(100);
}
