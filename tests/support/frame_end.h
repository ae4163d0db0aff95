// Ends a test's main frame the way the program's close does, short of
// ending the process and of checking a project in at the server: the open
// document or project is unloaded as the close's check-in unloads it (its
// sheets, images and measurement stores, in the main window and in Peek,
// shown or hidden), what the frame owns is released (both background
// threads stopped and awaited, the item database, timers, handles and lists
// freed), then its top-level windows and the frame itself are destroyed.
#pragma once

#include "app/kendavor_frame.h"
#include "app/peek_frame.h"
#include "imaging/view_regen.h"
#include "measure/model/meas_write_volume.h"
#include "volume/projects_aux.h"
#include "volume/volume_set.h"

#include <cstdlib>
#include <wx/app.h>

// Unloads what the Peek window of `frame` shows, shown or hidden: its
// volume, sheet image and measurement stores.
inline void kd_test_unload_peek(KendavorFrame* frame)
{
    PeekFrame* peek = frame->peek_frame;
    if (!peek)
        return;
    session_info* s = &frame->session_info;
    unprepare_volume(s, &peek->vector, peek->frame_info.volume_id, 1, 0, 0);
    volume_aux__unload_volume(s, &peek->frame_info, &peek->view, &peek->vector, 1);
    image_drop_client_bitmap(&peek->view);
    free(peek->vector.phase_stores);
    peek->vector.phase_stores = nullptr;
}

inline void kd_test_end_main_frame(KendavorFrame* frame)
{
    if (!frame)
        return;
    session_info* s = &frame->session_info;
    projects_aux__unload(s, &frame->frame_info, &frame->view, &frame->vector);
    // The close's check-in unloads only a shown Peek window; the program
    // ends there, a test program goes on, so a hidden one's volume goes too.
    kd_test_unload_peek(frame);
    frame->m_release_owned();
    for (wxWindow* child : frame->GetChildren())
        if (child->IsTopLevel())
            child->Destroy();
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
}
