// Making a volume current and unloading it.
#include "volume/volume_set.h"

#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/bridge_volume_fetch.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "imaging/view_change.h"
#include "measure/engine/vector_context_record.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_temporary.h"
#include "measure/model/meas_write_sheets.h"
#include "measure/model/meas_write_volume.h"
#include "volume/bridge_sheet_set.h"
#include "volume/sheet_pages.h"
#include "volume/volume_aux.h"
#include "volume/volume_sheet_set.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// Moves the frame, the view and the measurement stores from one volume to another. volume__set
// fills the frame's volume table if needed, and switch_to unloads the old volume and copies the
// new entry's fields when the ids differ. volume__set then takes the sheet list and prepares the
// stores, both for a new volume and for the same one again. frame->volume_id ties the steps
// together: volume_aux__unload_volume sets it to -1, which makes the next volume__set do a full
// switch.
void trace(session_info* session, int line, const char* text)
{
    report__log(session->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

// Any failure of stat counts as missing, a path that may not be searched included.
bool file_exists(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0;
}

void failed_to_load(session_info* session, wxWindow* parent)
{
    MessageBox_replace("Failed to load sheet.", app_title(session->organizer_mode, "Load"),
                       MB_OK | MB_ICON_EXCLAMATION, parent);
}

// Fills the frame's volume table from the internet project or the local
// store when it is missing.
void fill_table(session_info* session, frame_info* frame)
{
    // A table already present is kept, because the caller's index n was chosen from it.
    // volume__goto_link relies on this.
    if (frame->tmp_volumes)
        return;
    // An internet project is recognised by kdv_loaded before project_kind is looked at. Kind 1 has
    // no branch here, so for a server project the caller must have filled the table.
    if (session->kdv_loaded > 0) {
        if (session->kdv_volumes)
            volume_aux__set_tmp_volumes(session->kdv_volume_count, session->kdv_volumes, frame);
    } else if (session->project_kind == 3 || session->project_kind == 4) {
        volume_aux__set_tmp_volumes(session->local_volume_count, session->local_volumes, frame);
    }
}

// The switch to entry n: the old volume unloaded, the frame's volume
// fields taken from the entry, and a document volume's pages listed. 0 when
// the document could not be had.
int switch_to(session_info* session, frame_info* frame, view* v, vector* vec, int n,
              wxFrame* main_frame, wxWindow* parent)
{
    if (vec)
        vector__measure_off(session, frame, v, vec, false, false);
    // The unload must come before the fields below are set, since it empties the volume's names
    // and document path and sets volume_id to -1.
    volume_aux__unload_volume(session, frame, v, vec, 0);
    char line[160];
    snprintf(line, sizeof line, "tmp_volumes = %p, volume_index = %d, tmp_volume_ct = %d",
             (void*)frame->tmp_volumes, n, frame->tmp_volume_ct);
    trace(session, __LINE__, line);
    const volume_record& entry = frame->tmp_volumes[n];
    frame->volume_id = entry.volume_id;
    frame->last_volume_id = entry.volume_id;
    // Select Sheet comes up on the volume in the window, whichever road
    // (the project's opening, a Find hit, a sheet link) made it current.
    frame->list_volume_id = entry.volume_id;
    // A volume without a name shows as "<error>". For the file base below, old_file_name wins over
    // file_base when it is not empty.
    util_strncpy(frame->volume_name, entry.name[0] ? entry.name : "<error>",
                 sizeof frame->volume_name);
    util_strncpy(frame->volume_file_base,
                 entry.old_file_name[0] ? entry.old_file_name : entry.file_base,
                 sizeof frame->volume_file_base);
    frame->volume_new_file = entry.new_file;
    // No sheet is chosen yet; the caller sets one after volume__set returns. v must not be null
    // here, although the unload accepts a null view.
    v->sheet_index = -1;
    v->sheet_id = 0;
    frame->volume_doc_path[0] = 0;
    frame->volume_index = n;
    if (session->kdv_loaded > 0) {
        frame->multi_page = 0;
        // entry comes from the frame's table but the page state lives in the session's table, so n
        // is checked against that count as well.
        if (entry.spec && n < session->kdv_volume_count) {
            const volume_record& own = session->kdv_volumes[n];
            // The pages are fetched only when the document path is empty or the pages are not yet
            // loaded.
            if (!own.doc_path[0] || !own.pages_loaded) {
                int pages = 0;
                if (!volume_sheet__load_kdv_pages(session, n, &pages, main_frame, parent))
                    return 0;
                if (pages > 1)
                    frame->multi_page = 1;
            }
        }
    } else if (entry.spec && session->project_kind == 1) {
        if (!volume_sheet__load_spec_pages(session, frame, n, &frame->multi_page,
                                           frame->volume_doc_path, main_frame, parent))
            return 0;
        // A document whose pending list holds at most one page is not treated as multi-page,
        // whatever the loader reported.
        if (frame->pending_sheet_ct <= 1)
            frame->multi_page = 0;
    }
    frame->volume_pdf = entry.spec ? 1 : 0;
    snprintf(line, sizeof line, "frame_info.volume_pdf = %d", frame->volume_pdf);
    trace(session, __LINE__, line);
    return 1;
}

} // namespace

// The order matters: the table is filled before n is checked, the switch comes before the sheet
// list, and the sheet list before the stores, which are prepared from it. When keep_table is 0 the
// frame's table is gone on success, so callers must not use n on it afterwards.
int volume__set(session_info* session, frame_info* frame, view* v, vector* vec, int n,
                int keep_table, wxFrame* main_frame, wxWindow* parent)
{
    char line[160];
    snprintf(line, sizeof line, "top of volume__set, volume_index = %d", n);
    trace(session, __LINE__, line);
    // A document deleted under the volume makes the volume load again.
    if (frame->volume_doc_path[0] && !file_exists(frame->volume_doc_path))
        frame->volume_id = -1;
    if (session->kdv_loaded > 0 && !session->kdv_volumes)
        return 0;
    fill_table(session, frame);
    if (!frame->tmp_volumes || n < 0 || n >= frame->tmp_volume_ct)
        return 0;
    snprintf(line, sizeof line, "frame_info.volume_id = %d, new volume_id = %d", frame->volume_id,
             frame->tmp_volumes[n].volume_id);
    trace(session, __LINE__, line);
    // Ids are compared, not positions, so a reloaded table does not cause an unload while the same
    // volume is shown.
    if (frame->tmp_volumes[n].volume_id != frame->volume_id &&
        !switch_to(session, frame, v, vec, n, main_frame, parent))
        return 0;
    snprintf(line, sizeof line, "frame_info.volume_pdf = %d", frame->volume_pdf);
    trace(session, __LINE__, line);

    int kind = session->project_kind;
    if (kind >= 1 && kind <= 4) {
        // The list is renewed even when the volume stays the same, so pointers into the old
        // frame->sheets do not outlive this call.
        volume_aux__free_sheet_list(&frame->sheet_ct, &frame->sheets);
        // The pending list is this volume's when the document's pages or
        // a link's target were just listed; one another volume was
        // arranged with is not.
        if (!volume_aux__take_pending_sheets(frame, frame->tmp_volumes[n].volume_id,
                                             &frame->sheets, &frame->sheet_ct)) {
            // The sheet list is read from the table before the table goes,
            // so a caller that frees it need not load the list first.
            volume_aux__load_sheets_for_kd_volume(session, frame, n, &frame->sheets,
                                                  &frame->sheet_ct, 0, parent);
        }
        // Whatever is still pending belongs to another volume or is no longer needed; freeing it
        // keeps it from being taken at a later switch.
        volume_aux__free_sheet_list(&frame->pending_sheet_ct, &frame->pending_sheets);
        if (!keep_table)
            volume_aux__free_volume_list(&frame->tmp_volume_ct, &frame->tmp_volumes);
        // This test follows the freeing above, so an empty sheet list does not leave the table
        // behind when keep_table is 0.
        if (!frame->sheets || frame->sheet_ct <= 0) {
            failed_to_load(session, parent);
            return 0;
        }
        vec->basic_mode = session->read_only;
        bridge_status_text_now(main_frame, "Loading Measurement File and Libraries");
        trace(session, __LINE__, "volume__set: calling meas_write__prepare_volume");
        if (!meas_write__prepare_volume(session, 0, 1, frame->volume_id, frame->sheets,
                                        frame->sheet_ct, vec, 0, main_frame, parent)) {
            // The frame already names the new volume at this point. Unloading sets volume_id back
            // to -1, so another try goes through the whole switch and not the path for an
            // unchanged volume.
            volume_aux__unload_volume(session, frame, v, vec, 0);
            report__issue(session,
                          "volume__set: stopping during sheet load on measure_prepare_volume "
                          "fail. volume:243",
                          0, 0);
            bridge_status_text(main_frame, 0, "");
            failed_to_load(session, parent);
            return 0;
        }
        bridge_status_text(main_frame, 0, "");
    } else {
        if (!keep_table)
            volume_aux__free_volume_list(&frame->tmp_volume_ct, &frame->tmp_volumes);
        // Outside kinds 1 to 4 the stores are prepared without a sheet list, and the result does
        // not affect the return value.
        if (session->kdv_loaded > 0 || session->basic_mode) {
            trace(session, __LINE__, "OnSheetModalClose: calling meas_write__prepare_volume");
            vec->basic_mode = 1;
            meas_write__prepare_volume(session, 0, 0, frame->volume_id, nullptr, 0, vec, 0,
                                       main_frame, parent);
        }
    }
    // The count is read from the session's table because the frame's may just have been freed.
    // Only the count is set here; frame->sheets is not filled.
    if ((kind == 5 || kind == 6) && session->kdv_loaded > 0 && n < session->kdv_volume_count)
        frame->sheet_ct = session->kdv_volumes[n].sheet_count;
    return 1;
}

// Accepts a null vec or v and skips the steps that need them. With peek set, measuring is not
// ended and the vector context is not reset, but the stores, the image and the frame's fields are
// still closed and emptied.
void volume_aux__unload_volume(session_info* session, frame_info* frame, view* v, vector* vec,
                               int peek)
{
    if (!peek && vec) {
        trace(session, __LINE__, "volume_aux__unload_volume, calling vector__measure_off");
        vector__measure_off(session, frame, v, vec, false, false);
        vector_context__reset(vec);
    }
    trace(session, __LINE__, "calling unprepare");
    // This needs the old frame->volume_id, so the id may be set to -1 only further down.
    if (vec)
        unprepare_volume(session, vec, frame->volume_id, peek, 0, 0);
    trace(session, __LINE__, "volume_aux__unload_volume, calling image_close");
    if (v) {
        image_close(session, frame, v);
        v->sheet_index = -1;
        v->sheet_id = 0;
    }
    // Clearing the pointer after the free matters because one volume__set can unload twice: in
    // switch_to, and again when preparing the stores fails.
    free(frame->pdf_words);
    frame->pdf_words = nullptr;
    frame->pdf_words_len = 0;
    frame->volume_name[0] = 0;
    frame->volume_file_base[0] = 0;
    frame->volume_doc_path[0] = 0;
    volume_aux__free_sheet_list(&frame->sheet_ct, &frame->sheets);
    if (v)
        volume_sheet__clear_view_sheet(v);
    if (!peek && vec)
        vector__end_temporary(session, frame, v, vec);
    frame->volume_pdf = 0;
    frame->volume_id = -1;
    // The toolbar and title are updated last, so that the frame they receive is already emptied.
    update_toolbar(session, frame, v, peek);
    update_window_title(session, frame, v, peek);
    trace(session, __LINE__, "volume_aux__unload_volume bottom");
}
