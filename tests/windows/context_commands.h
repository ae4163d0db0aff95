// The sheet's context menu as the window tests use it: the menu built for
// a sheet point as a right release there builds it (so that the context
// record names what lies under the point), and a command chosen as the
// menu sends it, through the frame's table.
#pragma once

#include "app/kendavor_frame.h"
#include "tests/support/window_fixture.h"
#include "ui/measure/context_menu_build.h"

// The menu built for sheet point `p`.
inline context_menu context_menu_at(KendavorFrame* frame, geom_point p)
{
    const wxPoint at = window_test_sheet_to_canvas(frame, p);
    const double scale = frame->view.content_scale > 0 ? frame->view.content_scale : 1;
    const geom_point canvas{(int)(at.x * scale), (int)(at.y * scale)};
    context_menu menu;
    context_menu__build(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector,
                        context_windows{false, false}, canvas, canvas, &menu);
    return menu;
}

// Builds the menu for sheet point `p`; the menu's letter.
inline char context_menu_pick(KendavorFrame* frame, geom_point p)
{
    return context_menu_at(frame, p).which;
}

// Chooses command `id` as the menu does.
inline void context_menu_choose(KendavorFrame* frame, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
}
