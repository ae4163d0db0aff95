// Ends a test's main frame the way the program's close does, short of
// ending the process: what the frame owns is released (both background
// threads stopped and awaited, the item database, timers and handles
// freed), then its top-level windows and the frame itself are destroyed.
#pragma once

#include "app/kendavor_frame.h"

#include <wx/app.h>

inline void kd_test_end_main_frame(KendavorFrame* frame)
{
    if (!frame)
        return;
    frame->m_release_owned();
    for (wxWindow* child : frame->GetChildren())
        if (child->IsTopLevel())
            child->Destroy();
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
}
