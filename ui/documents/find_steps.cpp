// Next and previous hit. A step that leaves the page shown searches again
// from the page it goes to; that search moves to the page's sheet in a
// document volume.
#include "ui/documents/find_steps.h"

#include "core/bridge_find_window.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "imaging/view_refresh.h"
#include "ui/documents/find_search.h"
#include "ui/documents/find_show.h"

namespace {

// After a step the next search starts at the shown sheet at the earliest,
// and the current hit comes into view.
void finish_step(session_info* session, frame_info* frame, view* v, vector* vec)
{
    if (v->sheet_index >= frame->find_start_page)
        frame->find_start_page = v->sheet_index + 1;
    if (frame->find_total_hits && vec->find_hit_count)
        find_show_hit(session, frame, v, vec);
}

} // namespace

void find_update_status(frame_info* frame, vector* vec, wxWindow* window)
{
    char typed[2048];
    find_window_text(window, typed, sizeof typed);
    char status[64];
    find_status_text(frame->find_total_hits, vec->find_current_hit, typed, status, sizeof status);
    find_window_set_status(window, status);
}

void find_next(session_info* session, frame_info* frame, view* v, vector* vec, wxWindow* window)
{
    if (!frame->find_total_hits)
        return;
    if (vec->find_current_hit < frame->find_last_on_page) {
        vec->find_current_hit++;
        image__refresh(session, frame, v, nullptr, false);
        find_update_status(frame, vec, window);
    } else {
        if (vec->find_current_hit < frame->find_total_hits)
            frame->find_start_page++;
        else
            frame->find_start_page = 1;
        find_search_sheets(session, frame, v, vec, window);
    }
    finish_step(session, frame, v, vec);
}

void find_prior(session_info* session, frame_info* frame, view* v, vector* vec, wxWindow* window)
{
    if (!frame->find_total_hits)
        return;
    int h = vec->find_current_hit;
    if (vec->find_first_hit < h) {
        h--;
    } else if (h < 2) {
        frame->find_start_page = frame->find_last_hit_page;
        find_search_sheets(session, frame, v, vec, window);
        h = frame->find_last_on_page;
    } else {
        frame->find_start_page = frame->find_prior_page;
        find_search_sheets(session, frame, v, vec, window);
        h--;
    }
    // The search again may have found less than before (a sheet that could
    // not be shown): the current hit stays one of the page's.
    if (vec->find_hit_count > 0) {
        if (h < vec->find_first_hit)
            h = vec->find_first_hit;
        if (h > frame->find_last_on_page)
            h = frame->find_last_on_page;
    }
    vec->find_current_hit = h;
    image__refresh(session, frame, v, nullptr, false);
    find_update_status(frame, vec, window);
    finish_step(session, frame, v, vec);
}

int find_next_spec_index(const frame_info* frame)
{
    if (!frame->tmp_volumes)
        return -1;
    for (int i = frame->volume_index + 1; i < frame->tmp_volume_ct; i++)
        if (frame->tmp_volumes[i].spec)
            return i;
    return -1;
}
