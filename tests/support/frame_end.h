// Ends a test's main frame the way the program's close does, short of
// ending the process and of checking a project in at the server: the open
// document or project is unloaded as the close's check-in unloads it (its
// sheets, images and measurement stores, in the main window and in Peek),
// what the frame owns is released (both background threads stopped and
// awaited, the item database, timers, handles and lists freed), then its
// top-level windows and the frame itself are destroyed.
#pragma once

#include "app/kendavor_frame.h"
#include "app/peek_calls.h"
#include "volume/projects_aux.h"

#include <wx/app.h>

inline void kd_test_end_main_frame(KendavorFrame* frame)
{
    if (!frame)
        return;
    projects_aux__unload(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector);
    peek_unload_and_hide(frame->frame_info.peek);
    frame->m_release_owned();
    for (wxWindow* child : frame->GetChildren())
        if (child->IsTopLevel())
            child->Destroy();
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
}
