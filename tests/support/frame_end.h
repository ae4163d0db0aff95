// Ends a test's main frame the way the program's close does, short of
// ending the process and of checking a project in at the server: the open
// document or project is unloaded as the close's check-in unloads it (its
// sheets, images and measurement stores, in the main window and in Peek,
// shown or hidden), what the frame owns is released (both background
// threads stopped and awaited, the item database, timers, handles, lists
// and the annotation's working copy freed), then its top-level windows and
// the frame itself are destroyed.
#pragma once

#include "app/kendavor_frame.h"
#include "app/peek_frame.h"
#include "imaging/view_regen.h"
#include "measure/model/meas_write_volume.h"
#include "measure/model/vector_saved_access.h"
#include "volume/projects_aux.h"
#include "volume/volume_aux.h"
#include "volume/volume_list_free.h"
#include "volume/volume_set.h"

#include <cstdlib>
#include <wx/app.h>

// Unloads what the Peek window of `frame` shows, shown or hidden: its
// volume, sheet image and measurement stores, and its chooser's lists.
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
    // Its chooser's lists stay for its next chooser, as the main window's
    // do; the program's close frees the main window's only.
    frame_info* f = &peek->frame_info;
    volume_aux__free_volume_list(&f->tmp_volume_ct, &f->tmp_volumes);
    volume_aux__free_sheet_list(&f->pending_sheet_ct, &f->pending_sheets);
    volume_aux__free_sheet_list(&f->listed_sheet_ct, &f->listed_sheets);
    free(f->sheet_rows);
    f->sheet_rows = nullptr;
    f->sheet_row_ct = 0;
}

inline void kd_test_end_main_frame(KendavorFrame* frame)
{
    if (!frame)
        return;
    session_info* s = &frame->session_info;
    // The close's check-in unloads only a shown Peek window; the program
    // ends there, a test program goes on, so a hidden one's volume goes too.
    // Peek goes first, as in the check-in: its stores are freed by the
    // project's phase count, which the project's unload clears.
    kd_test_unload_peek(frame);
    projects_aux__unload(s, &frame->frame_info, &frame->view, &frame->vector);
    // The working copy of the annotation last edited stays in the frame
    // until the next one replaces it; the program's process ends with it.
    vector_saved__free_annot(&frame->vector.annot);
    frame->m_release_owned();
    for (wxWindow* child : frame->GetChildren())
        if (child->IsTopLevel())
            child->Destroy();
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
}
