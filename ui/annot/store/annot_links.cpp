// Link annotations on the idle canvas: hit, hover text, preview, follow,
// titles and the jump-back history.
#include "ui/annot/store/annot_links.h"

#include "core/bridge_message_box.h"
#include "core/bridge_timer.h"
#include "core/geom_angle.h"
#include "core/geom_quarter_turn.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "core/util_string.h"
#include "imaging/view_geometry.h"
#include "imaging/view_refresh.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/meas_hit.h"
#include "measure/model/vector_saved_access.h"
#include "ui/annot/store/annot_kinds.h"
#include "ui/annot/store/annot_window_calls.h"
#include "volume/volume_aux.h"
#include "volume/volume_set.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

// Finds the link under the pointer, describes it on the status bar, previews its sheet and follows
// it. Hovering records a pending link in the session and starts a one-shot timer; when that fires,
// vector_annot_aux__preview_timer loads the picture, and vector_annot_aux__preview_close takes
// both back. Following a sheet link first pushes the current sheet on the session's jump-back
// stack, from which the last entry is taken to return. The volume list that titles and previews
// search is loaded into the frame on demand.
void status(frame_info* f, const char* text)
{
    status_text_set(vector__main_frame(f), text);
}

int resolve_volume(const frame_info* f, int volume_id)
{
    // A volume id of -3 stands for the volume open in the frame. Without a frame it stays
    // negative, and the callers' tests for a positive id then rule out a preview.
    return volume_id == -3 && f ? f->volume_id : volume_id;
}

int find_volume(const frame_info* f, int volume_id)
{
    for (int i = 0; f && f->tmp_volumes && i < f->tmp_volume_ct; i++)
        if (f->tmp_volumes[i].volume_id == volume_id) return i;
    return -1;
}

int find_sheet(const sheet_record* sheets, int count, int sheet_id)
{
    for (int i = 0; sheets && i < count; i++)
        if (sheets[i].sheet_id == sheet_id) return i;
    return -1;
}

void goto_sheet(session_info* s, frame_info* f, view* w, vector* v, int volume_id, int sheet_id)
{
    report__log(annot_log(s), "vector_annot_aux", __LINE__, REPORT_TRACE, "going to a linked sheet", nullptr);
    wxFrame* main_frame = f ? f->window : nullptr;
    volume__goto_link(s, f, w, v, volume_id, sheet_id, main_frame, bridge_frame_window(main_frame));
}

// Takes the newest entry off the stack, last in, first out. With an empty stack it returns false
// and leaves the output unset, so callers must test the result first.
bool pop(session_info* s, jump_back_entry* out)
{
    if (!s || s->jump_back_depth <= 0 || !s->jump_back) return false;
    *out = s->jump_back[--s->jump_back_depth];
    return true;
}

} // namespace

bool vector_annot_aux__is_link(const annot* a)
{
    // Both ids must be set for a sheet link, and negative ids such as -2 and -3 count as set. One
    // id alone is not a link unless there is also a web address.
    return a && ((a->ref_volume_id != 0 && a->ref_sheet_id != 0) || a->ref_url_count > 0);
}

bool vector_annot_aux__web_address(const char* url)
{
    return url && (strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0);
}

int vector_annot_aux__hit_link(const view* w, const vector* v, geom_point pointer)
{
    const vector_saved* store = annot_store(v);
    if (!store || !w) return -1;
    geom_point shown, stored;
    // The pointer goes from window to sheet as shown, and then to the stored orientation in which
    // annotations are hit-tested.
    if (!image_screen_to_sheet_clamped(w, pointer, &shown)) return -1;
    geom_unrotate_point(&w->xform, shown, &stored);
    const int index = meas_hit__annot(&w->xform, w->sheet_id, v->show_hidden != 0, v->history_time, store, stored);
    if (index < 0) return -1;
    annot a{};
    if (!vector_saved__peek_annot(store, index, &a)) return -1;
    return vector_annot_aux__is_link(&a) ? index : -1;
}

void vector_annot_aux__hover_link(session_info* s, frame_info* f, view* w, vector* v,
                                  geom_point pointer, int index)
{
    if (!s) return;
    if (index < 0) {
        vector_annot_aux__preview_close(s, f, w);
        // Forgetting the last preview lets the same link show its picture again once the pointer
        // has left it and come back.
        s->link_preview_last = -1;
        // The status bar is cleared only if a link text was put there, so moving over empty canvas
        // does not wipe other messages.
        if (s->link_status_index != -1) {
            status(f, "");
            s->link_status_index = -1;
        }
        return;
    }
    annot a{};
    if (!vector_saved__get_annot(annot_store(v), index, &a)) {
        vector_saved__free_annot(&a);
        return;
    }
    const int volume = resolve_volume(f, a.ref_volume_id), sheet = a.ref_sheet_id;
    // The text is built only when the link changes, because finding a title can mean loading a
    // volume's sheet list, which is too much for every motion.
    if (s->link_status_index != index) {
        s->link_status_index = index;
        char text[1024];
        // The id -2 marks a jump-back link. The top of the stack is read for its title without
        // being removed; it is taken off when the link is followed.
        if (volume == -2 || sheet == -2) {
            jump_back_entry top{};
            if (s->jump_back_depth > 0 && s->jump_back) {
                top = s->jump_back[s->jump_back_depth - 1];
                char title[501];
                vector_annot_aux__link_title(s, f, w, v, top.volume_id, top.sheet_id, title, (int)sizeof title);
                snprintf(text, sizeof text, "Jump Back to: %s", title);
            } else {
                util_strncpy(text, "Jump Back (history empty)", (int)sizeof text);
            }
            status(f, text);
            vector_saved__free_annot(&a);
            return;
        }
        if (volume > 0 || sheet > 0) {
            char title[501];
            vector_annot_aux__link_title(s, f, w, v, volume, sheet, title, (int)sizeof title);
            // An empty title means that the list, the volume or the sheet could not be found, and
            // it is reported as a deleted sheet.
            if (!title[0]) {
                snprintf(text, sizeof text, "Sheet %d of Volume %d has been deleted.", sheet, volume);
                status(f, text);
                vector_saved__free_annot(&a);
                return;
            }
            status(f, title);
        } else {
            if (a.ref_url_count == 1 && a.ref_urls) {
                // The description is preferred, and the address itself is shown when there is
                // none.
                status(f, a.ref_urls[0].desc[0] ? a.ref_urls[0].desc : a.ref_urls[0].url);
            } else if (a.ref_url_count > 1) {
                char desc[801];
                util_strncpy(desc, a.ref_url_desc, (int)sizeof desc);
                snprintf(text, sizeof text, desc[0] ? "Multiple URLs: %s" : "Multiple URLs", desc);
                status(f, text);
            }
            vector_saved__free_annot(&a);
            return;
        }
    }
    vector_saved__free_annot(&a);
    if (volume <= 0 || sheet <= 0) return;
    if (s->link_preview_pending == index) {
        const geom_point anchor{s->link_preview_anchor_x, s->link_preview_anchor_y};
        // Small motions keep the preview. From (100,100) a move to (112,109) is 15 away and
        // changes nothing, while (120,110) is about 22 away and closes it. Closing resets the
        // pending index, so the steps below start again from the new position.
        if (geom_distance(pointer, anchor) > 18) vector_annot_aux__preview_close(s, f, w);
        if (s->link_preview_pending == index) return;
    }
    vector_annot_aux__preview_close(s, f, w);
    s->link_preview_pending = index;
    s->link_preview_anchor_x = pointer.x;
    s->link_preview_anchor_y = pointer.y;
    // A link whose preview has already been tried is not armed again until the pointer leaves it,
    // so a preview closed by moving does not keep popping up.
    if (index != s->link_preview_last) {
        timer_start_once(s->timer_link_preview, 500);
        s->link_preview_armed = 1;
    }
}

void vector_annot_aux__place_preview(geom_point anchor, int client_w, int client_h, int* w, int* h,
                                     int* left, int* top)
{
    *w = std::min(*w, client_w);
    *h = std::min(*h, client_h);
    *left = anchor.x - *w / 2;
    *top = anchor.y - *h / 2;
    // The picture is centred on the pointer and then pushed inside: at x 950 in a client width of
    // 1000, a width of 400 starts at 750, would end at 1150, and is moved to 600. Limiting the
    // size first makes sure that the start is not below 0 after this step.
    if (*left + *w > client_w) *left = client_w - *w;
    if (*top + *h > client_h) *top = client_h - *h;
    *left = std::max(*left, 0);
    *top = std::max(*top, 0);
}

void vector_annot_aux__preview_timer(session_info* s, frame_info* f, view* w, vector* v,
                                     wxWindow* parent)
{
    if (!s || !f) return;
    s->link_preview_armed = 0;
    const int index = s->link_preview_pending;
    // The link may have been left since the timer was started, in which case there is nothing to
    // show.
    if (index < 0 || index == s->link_preview_last) return;
    // The link is marked as tried before anything is loaded, so a failed load is not repeated
    // while the pointer stays on it.
    s->link_preview_last = index;
    annot a{};
    if (!vector_saved__peek_annot(annot_store(v), index, &a)) return;
    const int volume = resolve_volume(f, a.ref_volume_id), sheet = a.ref_sheet_id;
    if (volume <= 0 || sheet <= 0) return;
    if (!volume_aux__load_volume_list(s, f, w, v, parent)) return;
    const int vi = find_volume(f, volume);
    if (vi < 0) return;
    annot_busy(f, true);
    sheet_record* sheets = nullptr;
    int count = 0;
    int si = -1;
    if (volume_aux__load_sheets_for_kd_volume(s, f, vi, &sheets, &count, 1, parent))
        si = find_sheet(sheets, count, sheet);
    wxImage* image = nullptr;
    int iw = 0, ih = 0;
    if (si >= 0) {
        const bool large = w && w->large_display;
        image = annot_link_preview_image(s, f, w, v, vi, sheets, count, si, large ? 600 : 400,
                                         large ? 450 : 300, &iw, &ih, parent);
    }
    // The busy state and the sheet list are released before the image is tested, so that a failed
    // load leaves neither behind.
    annot_busy(f, false);
    volume_aux__free_sheet_list(&count, &sheets);
    if (!image) return;
    int left = 0, top = 0;
    // The stored anchor is used, not the current pointer, so the picture appears where hovering
    // began. Without a view, the image's own size serves as the client area.
    vector_annot_aux__place_preview(geom_point{s->link_preview_anchor_x, s->link_preview_anchor_y},
                                    w ? w->phy_client_w : iw, w ? w->phy_client_h : ih, &iw, &ih, &left, &top);
    // The session owns the picture, so the previous one is freed before its pointer is replaced.
    annot_link_preview_free(s->link_preview_image);
    s->link_preview_image = image;
    s->link_preview_x = left;
    s->link_preview_y = top;
    s->link_preview_w = iw;
    s->link_preview_h = ih;
    if (w) {
        // The rectangle is filled with the height before the width, followed by left and top.
        const geom_rect r{ih, iw, left, top};
        image__refresh_rect(s, f, w, &r, false);
    }
}

void vector_annot_aux__preview_close(session_info* s, frame_info* f, view* w)
{
    // Without a pending link there is neither a timer nor a picture to take back, so repeated
    // calls cost nothing.
    if (!s || s->link_preview_pending < 0) return;
    s->link_preview_pending = -1;
    if (s->link_preview_armed) {
        timer_stop(s->timer_link_preview);
        s->link_preview_armed = 0;
    }
    if (s->link_preview_image) {
        annot_link_preview_free(s->link_preview_image);
        // The pointer is cleared before the repaint, so that painting does not find the freed
        // picture. The position and size stay valid for the area to be refreshed.
        s->link_preview_image = nullptr;
        if (w) {
            const geom_rect r{s->link_preview_h, s->link_preview_w, s->link_preview_x, s->link_preview_y};
            image__refresh_rect(s, f, w, &r, false);
        }
    }
}

void vector_annot_aux__follow_link(session_info* s, frame_info* f, view* w, vector* v, geom_point p)
{
    const vector_saved* store = annot_store(v);
    if (!store || !w || !s) return;
    // Here p is already a sheet point in stored orientation and goes straight to the hit test,
    // unlike the window point in vector_annot_aux__hit_link.
    const int index = meas_hit__annot(&w->xform, w->sheet_id, v->show_hidden != 0, v->history_time, store, p);
    if (index < 0) return;
    annot a{};
    if (!vector_saved__get_annot(store, index, &a)) {
        vector_saved__free_annot(&a);
        return;
    }
    if (a.ref_volume_id == -2 && a.ref_sheet_id == -2) {
        jump_back_entry back;
        if (pop(s, &back)) goto_sheet(s, f, w, v, back.volume_id, back.sheet_id);
    } else if (a.ref_volume_id != 0 && a.ref_sheet_id != 0) {
        // The current sheet is pushed before leaving, because the view's sheet id may change with
        // the jump. If no room can be had, the link is not followed, as there would be no way
        // back.
        if (util_array_reserve(s->jump_back_depth + 1, &s->jump_back, &s->jump_back_capacity)) {
            s->jump_back[s->jump_back_depth++] = jump_back_entry{w->sheet_id, f ? f->volume_id : 0};
            goto_sheet(s, f, w, v, resolve_volume(f, a.ref_volume_id), a.ref_sheet_id);
        }
    } else if (a.ref_url_count > 0 && a.ref_urls) {
        // The addresses come from a shared file: only web addresses are
        // handed on to be opened, never a local file or another scheme.
        int kept = 0;
        // Accepted addresses are moved to the front of this copy's list, so the menu gets a list
        // without gaps; the stored annotation is not changed.
        for (int i = 0; i < a.ref_url_count; i++)
            if (vector_annot_aux__web_address(a.ref_urls[i].url)) a.ref_urls[kept++] = a.ref_urls[i];
        if (kept > 0)
            annot_web_link_menu(s, f, a.ref_urls, kept, a.ref_url_desc, nullptr);
        else
            status(f, "Only web addresses (http or https) can be opened.");
    }
    vector_saved__free_annot(&a);
}

void vector_annot_aux__link_title(session_info* s, frame_info* f, view* w, vector* v, int volume_id,
                                  int sheet_id, char* buffer, int size)
{
    if (!buffer || size <= 0) return;
    // The buffer is emptied first, so every early return gives an empty title, which callers can
    // test for.
    buffer[0] = 0;
    if (!f || !volume_aux__load_volume_list(s, f, w, v, nullptr)) return;
    const int vi = find_volume(f, volume_id);
    if (vi < 0) return;
    sheet_record* sheets = nullptr;
    int count = 0;
    // A failed load counts as an empty list, so the sheet is treated as not found.
    if (!volume_aux__load_sheets_for_kd_volume(s, f, vi, &sheets, &count, 0, nullptr)) count = 0;
    const volume_record& volume = f->tmp_volumes[vi];
    // For a sheet not in the list, a volume with spec set is given the page after the last one, so
    // 12 sheets give "Page 13". Other volumes leave the title empty.
    const int si = find_sheet(sheets, count, sheet_id);
    if (si >= 0)
        snprintf(buffer, (size_t)size, "%s - %s", volume.name, sheets[si].description);
    else if (volume.spec)
        snprintf(buffer, (size_t)size, "%s - Page %d", volume.name, count + 1);
    volume_aux__free_sheet_list(&count, &sheets);
}

int vector_annot_aux__jump_back_depth(const session_info* s)
{
    return s ? s->jump_back_depth : 0;
}

bool vector_annot_aux__jump_back(session_info* s, frame_info* f, view* w, vector* v)
{
    jump_back_entry back;
    // An empty history returns false without moving, so the caller can tell that no jump took
    // place.
    if (!pop(s, &back)) return false;
    goto_sheet(s, f, w, v, back.volume_id, back.sheet_id);
    return true;
}

void vector_annot_aux__jump_back_clear(session_info* s)
{
    if (!s) return;
    free(s->jump_back);
    s->jump_back = nullptr;
    // The capacity is reset together with the depth, so that the next push reserves a new array
    // instead of writing to the freed one.
    s->jump_back_depth = s->jump_back_capacity = 0;
}
