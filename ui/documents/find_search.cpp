// The PDF text search: which hits belong to the page to show, and showing it.
#include "ui/documents/find_search.h"

#include "core/bridge_find_window.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/util_array.h"
#include "core/util_string.h"
#include "imaging/view_refresh.h"
#include "ui/documents/find_scan.h"
#include "volume/volume_sheet_set.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Which hits of a scan are taken: those of the first page at or after
// `start` that has hits.
struct take_state {
    vector* vec;
    // Lowest page whose hits may be taken. Pages count from 1, sheet indexes from 0.
    int start;
    int target = 0;        // the page to show; 0 until fixed
    int prior = 0;         // the last page before `start` with hits
    int last_page = 0;     // the page of the last hit
    // These two are hit numbers over the whole text, not places in vec's list; 0 until a hit is
    // taken.
    int first_taken = 0;
    int last_taken = 0;
    bool out_of_memory = false;
};

// Sorts each hit by its page against `start`. With start 4 and hits on pages 2, 2, 5, 5 and 7,
// prior ends as 2, target as 5, first_taken as 3, last_taken as 4 and last_page as 7. The hits
// must come in text order, since the first page that qualifies fixes the target.
bool take_hit(void* context, int number, int page, const find_hit& hit)
{
    take_state* t = static_cast<take_state*>(context);
    t->last_page = page;
    if (t->target == 0) {
        if (page < t->start) {
            t->prior = page;
            return true;
        }
        t->target = page;
    } else if (page != t->target) {
        // Hits past the target page are not stored, but the scan goes on so that the total and
        // last_page cover the whole text.
        return true;
    }
    vector* vec = t->vec;
    if (!util_array_reserve(vec->find_hit_count + 1, &vec->find_hits, &vec->find_hit_capacity)) {
        // Ending the scan here leaves its count incomplete, so find_search_text treats the search
        // as one without hits.
        t->out_of_memory = true;
        return false;
    }
    vec->find_hits[vec->find_hit_count++] = hit;
    if (t->first_taken == 0)
        t->first_taken = number;
    t->last_taken = number;
    return true;
}

bool blank_text(const char* text)
{
    return !text || !text[0] || strcmp(text, " ") == 0;
}

} // namespace

int find_search_text(frame_info* frame, vector* vec, const char* words, int32_t length,
                     const char* text)
{
    // take_hit appends, so the list is emptied first; its buffer stays for reuse.
    vec->find_hit_count = 0;
    int start = frame->find_start_page;
    char pattern[FIND_PATTERN_MAX + 1];
    // find_scan takes no empty pattern: a length of 0 skips the scan and leaves the total at 0.
    int pattern_length = blank_text(text) ? 0 : find_make_pattern(text, pattern);
    take_state taken{vec, start};
    int total = 0;
    if (pattern_length > 0 && words && length > 0)
        total = find_scan(words, length, pattern, pattern_length, take_hit, &taken);
    int show = start;
    if (total == 0 || taken.out_of_memory) {
        vec->find_hit_count = 0;
        vec->find_first_hit = vec->find_current_hit = 0;
        frame->find_last_on_page = 0;
        // A scan cut short may have set these already, so they are cleared with the rest.
        taken.prior = taken.last_page = 0;
        total = 0;
    } else if (taken.target != 0) {
        show = taken.target;
        vec->find_first_hit = vec->find_current_hit = taken.first_taken;
        frame->find_last_on_page = taken.last_taken;
    } else {
        // Hits only before the start page: wrap round to the first page
        // with hits, as a search from page 1 finds it.
        take_state wrapped{vec, 1};
        // The total, prior and last_page stay those of the first scan. With hits on pages 2 and 3
        // and start page 6, that one gives prior and last_page 3, and this one shows page 2.
        find_scan(words, length, pattern, pattern_length, take_hit, &wrapped);
        show = wrapped.target;
        vec->find_first_hit = vec->find_current_hit = wrapped.first_taken;
        frame->find_last_on_page = wrapped.last_taken;
    }
    frame->find_total_hits = total;
    frame->find_prior_page = taken.prior;
    frame->find_last_hit_page = taken.last_page;
    return show;
}

void find_status_text(int total, int current, const char* typed, char* out, int size)
{
    if (total > 0)
        snprintf(out, (size_t)size, "%d of %d", current, total);
    else
        util_strncpy(out, blank_text(typed) ? "" : "0 hits", size);
}

void find_search_sheets(session_info* session, frame_info* frame, view* v, vector* vec,
                        wxWindow* window)
{
    char text[2048];
    find_window_text(window, text, sizeof text);
    // Cuts at a whole UTF-8 character with one byte left for the terminator; the search below uses
    // the full text.
    int keep = util_utf8_prefix_length(text, (int)sizeof session->find_last_text - 1);
    memcpy(session->find_last_text, text, (size_t)keep);
    session->find_last_text[keep] = 0;

    int show = find_search_text(frame, vec, frame->pdf_words, frame->pdf_words_len, text);
    find_window_enable_steps(window, frame->find_total_hits > 0);
    char status[64];
    find_status_text(frame->find_total_hits, vec->find_current_hit, text, status, sizeof status);
    find_window_set_status(window, status);

    // Page 0 has no sheet to move to; the status text and the step buttons are already set.
    if (show == 0)
        return;
    // Page 3 is the sheet with index 2.
    if (frame->sheet_pdf || show == v->sheet_index + 1) {
        image__refresh(session, frame, v, nullptr, false);
        return;
    }
    // The pan is set again when the hit is shown.
    init_view initial{v->xform.zoom, v->xform.pan_x, v->xform.pan_y};
    if (volume_sheet__set(session, 0, frame, v, vec, show - 1, -1, &initial) != 1)
        return;
    find_window_reopen(frame->main_frame ? frame->main_frame : frame->window);
}

void find_free_hits(vector* vec)
{
    if (!vec)
        return;
    // free accepts null, so a list never filled or already freed passes here too.
    free(vec->find_hits);
    vec->find_hits = nullptr;
    vec->find_hit_count = 0;
    vec->find_hit_capacity = 0;
    vec->find_first_hit = 0;
}
