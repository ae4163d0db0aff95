// Moving volumes into a new project (see volume_move.h).
#include "ui/sheets/volume_move.h"

#include "app/bridge_session.h"
#include "app/document_calls.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "measure/engine/bridge_canvas.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/volume_arrange.h"
#include "volume/kds_volume.h"
#include "volume/volume_aux.h"
#include "volume/volume_list_free.h"

#include <wx/listctrl.h>

#include <cstdio>
#include <string>

// Moves the selected block of the Arrange Volumes list to another project, one server call per
// volume, and then leaves the open project. List rows serve directly as indexes into tmp_volumes,
// so the block is checked against that table before anything is sent. Once the loop has run, the
// project is checked in and the project list opened, however many moves succeeded.
int m_move_volume_to_project(KendavorFrame* frame, int project_id)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    int lowest = -1, highest = -1, focused = -1;
    list_selection_range(
        ui_control<wxGenericListCtrl>(frame->DLG_ArrangeVolumes, "ID_arrangevols_list"), &lowest,
        &highest, &focused);
    char line[120];
    snprintf(line, sizeof line, "m_move_volume_to_project: rows %d..%d to project %d", lowest,
             highest, project_id);
    report__log(s->log_path, "volume_arrange.cpp", __LINE__, REPORT_TRACE, line, nullptr);
    // Without a chosen block or a project to go to, the open project stays
    // checked out as it is.
    if (lowest < 0 || project_id <= 0 || !f->tmp_volumes || highest >= f->tmp_volume_ct) {
        MessageBox_replace(item_tr("No volumes were moved: choose the volumes to move and a "
                                   "project to move them into.")
                               .c_str(),
                           "Kendavor", MB_OK | MB_ICON_INFORMATION, frame);
        return 0;
    }
    int moved = 0;
    for (int row = lowest; row <= highest; row++) {
        const volume_record& volume = f->tmp_volumes[row];
        status_text_set_now(frame, (item_tr("Moving ") + volume.name).c_str());
        // A refused move does not stop the loop: for rows 2..4 with row 3 refused, rows 2 and 4
        // still move and the result is 2.
        moved += kds_move_volume(s, volume.volume_id, project_id, frame) ? 1 : 0;
    }
    status_text_set_now(frame, "");
    // Freed only after the loop, which reads ids and names from this table, and before check-in,
    // as both lists describe the project being left.
    volume_aux__free_volume_list(&f->tmp_volume_ct, &f->tmp_volumes);
    volume_aux__free_sheet_list(&f->listed_sheet_ct, &f->listed_sheets);
    project_checkin(s, f, &frame->view, &frame->vector, 0, frame);
    select_project(frame);
    return moved;
}
