// A left click on one row of the program's list, sent through the list's
// own mouse handling as a real click is; shared by the window tests and
// the benchmarks that time what a click does.
#pragma once

#include "app/kendavor_list_ctrl.h"

#include <wx/event.h>
#include <wx/gdicmn.h>

// Clicks row `row` (scrolled into view first), with Shift held when
// `shift`; false when the list has no such row on screen.
inline bool list_row_click(KendavorListCtrl* list, long row, bool shift)
{
    list->EnsureVisible(row);
    wxRect rect;
    if (!list->GetItemRect(row, rect))
        return false;
    wxWindow* rows = list->rows_window();
    const wxPoint at(rect.x + rect.width / 2, rect.y + rect.height / 2 - rows->GetPosition().y);
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetShiftDown(shift);
        event.SetEventObject(rows);
        event.SetId(rows->GetId());
        rows->GetEventHandler()->ProcessEvent(event);
    }
    return true;
}
