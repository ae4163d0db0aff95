// Following an annotation link to another volume and sheet. Kept in a file
// of its own: the annotation tests link a recording double in its place.
#include "volume/volume_set.h"

#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/meas_write_sheets.h"
#include "measure/model/meas_write_volume.h"
#include "volume/bridge_sheet_set.h"
#include "volume/volume_aux.h"
#include "volume/volume_sheet_set.h"

namespace {

// Resolves a linked volume id and sheet id to list positions, then switches the frame to them.
// volume__goto_link looks up the volume in frame->tmp_volumes and the sheet in
// frame->pending_sheets before it ends measuring or closes stores, so a link whose target is gone
// leaves the shown volume in place. After that it closes the stores, lets volume__set make the
// volume current, and shows the sheet if that worked.
void trace(session_info* session, int line, const char* text)
{
    report__log(session->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

int link_gone(session_info* session, const char* message, wxWindow* parent)
{
    MessageBox_replace(message, app_title(session->organizer_mode, "Annotation Link"),
                       MB_OK | MB_ICON_EXCLAMATION, parent);
    return 0;
}

} // namespace

int volume__goto_link(session_info* session, frame_info* frame, view* v, vector* vec,
                      int volume_id, int sheet_id, wxFrame* main_frame, wxWindow* parent)
{
    int kind = session->project_kind;
    if (kind == 0 || kind == 5 || kind == 6 || session->kdv_loaded > 0)
        return 0;
    // Dropping the old table first means the null test below tells whether this call filled it.
    // Kind 2 passes the guard above but has no branch here, so it ends at that test with 0.
    volume_aux__free_volume_list(&frame->tmp_volume_ct, &frame->tmp_volumes);
    if (kind == 1) {
        if (!get_server_volumes(session, frame, v, vec, &frame->tmp_volume_ct, &frame->tmp_volumes,
                                session->project.project_id, parent))
            return 0;
    } else if (kind == 3 || kind == 4) {
        volume_aux__set_tmp_volumes(session->local_volume_count, session->local_volumes, frame);
    }
    if (!frame->tmp_volumes)
        return 0;
    // n is a position in the table, not an id: with ids 7, 9, 12 a link to 9 gives n = 1. The
    // first match wins.
    int n = -1;
    for (int i = 0; i < frame->tmp_volume_ct && n < 0; i++)
        if (frame->tmp_volumes[i].volume_id == volume_id)
            n = i;
    if (n < 0) {
        volume_aux__free_volume_list(&frame->tmp_volume_ct, &frame->tmp_volumes);
        return link_gone(session, "The linked volume and sheet have been deleted.", parent);
    }
    // The target's sheets go into the pending list, so frame->sheets still describes the shown
    // volume while the link is checked.
    if (!volume_aux__load_sheets_for_kd_volume(session, frame, n, &frame->pending_sheets,
                                               &frame->pending_sheet_ct, 0, parent) ||
        !frame->pending_sheets) {
        volume_aux__free_volume_list(&frame->tmp_volume_ct, &frame->tmp_volumes);
        return 0;
    }
    int j = volume_aux__sheet_index_by_id(frame->pending_sheet_ct, frame->pending_sheets, sheet_id);
    if (j < 0) {
        // The shown volume stays; nothing is left for the next switch.
        volume_aux__free_sheet_list(&frame->pending_sheet_ct, &frame->pending_sheets);
        volume_aux__free_volume_list(&frame->tmp_volume_ct, &frame->tmp_volumes);
        return link_gone(session, "The linked sheet has been deleted.", parent);
    }
    trace(session, __LINE__, "calling vector__measure_off");
    vector__measure_off(session, frame, v, vec, false, false);
    // volume__set skips its unload when the link points into the volume already shown, yet
    // prepares the stores again. Closing them here covers that case too.
    if (kind >= 1 && kind <= 4) {
        trace(session, __LINE__, "calling unprepare");
        unprepare_volume(session, vec, frame->volume_id, 0, 0, 0);
    }
    int result = volume__set(session, frame, v, vec, n, 0, main_frame, parent);
    if (result) {
        volume_sheet__set(session, 0, frame, v, vec, j, -1, nullptr);
        volume_after_sheet_set(main_frame);
    }
    return result;
}
