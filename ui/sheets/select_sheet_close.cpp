// Acting on the Select Sheet dialog's end code: viewing the chosen sheet,
// cancelling (the loaded volume's stores prepared again), peeking, checking
// in, and opening the dialog each other code asks for.
#include "ui/sheets/select_sheet.h"

#include "app/bridge_session.h"
#include "app/document_calls.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/main_timer.h"
#include "app/session_calls.h"
#include "app/sheet_calls.h"
#include "app/feature_windows.h"
#include "core/records/volume_records.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_write_volume.h"
#include "ui/sheets/sheet_lists.h"
#include "ui/sheets/sheet_steps.h"
#include "volume/volume_aux.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"

#include <wx/utils.h>

#include <cstdio>
#include <cstring>

namespace {

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_wx", line, REPORT_TRACE, text, nullptr);
}

void free_lists(frame_info* f)
{
    volume_aux__free_volume_list(&f->tmp_volume_ct, &f->tmp_volumes);
    volume_aux__free_sheet_list(&f->listed_sheet_ct, &f->listed_sheets);
}

// Prepares the loaded volume's stores again after the dialog, which may
// have loaded another volume or changed the editing phase. False when that
// failed: the volume is unloaded and `place` reported.
bool prepare_loaded_again(KendavorFrame* frame, const char* place)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    trace(s, __LINE__, "OnVolumes_SheetModalClose: calling meas_write__prepare_volume");
    if (meas_write__prepare_volume(s, 0, 1, f->volume_id, f->sheets, f->sheet_ct, &frame->vector,
                                   0, frame, frame))
        return true;
    volume_aux__unload_volume(s, f, &frame->view, &frame->vector, 0);
    report__issue(s, place, 0, 0);
    return false;
}

void view_sheet(KendavorFrame* frame, int code)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    wxWindow* d = frame->DLG_SelectSheet;
    char line[64];
    trace(s, __LINE__, "viewing sheet");
    snprintf(line, sizeof line, "basic mode = %d", s->basic_mode);
    trace(s, __LINE__, line);
    const int row = selected_volume_row(d);
    if (row < 0)
        return;
    // Set again by the volume's loading when it lists a PDF of several
    // pages just now: the user then chooses the page.
    f->multi_page = 0;
    // A single opened document is the loaded volume already: making its
    // one listed volume current again would unload it.
    if (s->project_kind != 6 &&
        !volume__set(s, f, &frame->view, &frame->vector, row, 0, frame, frame))
        return;
    int sheet = selected_sheet_index(f, d);
    const int phase = selected_sheet_phase(f, d);
    // No row chosen: the volume's first sheet, when it has one.
    if (sheet < 0)
        sheet = 0;
    int shown = -1;
    if (f->sheet_ct > 0) {
        wxBusyCursor busy;
        shown = volume_sheet__set(s, 0, f, &frame->view, &frame->vector, sheet, phase, nullptr);
    }
    if (shown != -1) {
        m_after_sheet_set(frame);
        if (code == ID_TURBO_EDIT) {
            m_open_turbo_edit(frame);
            return;
        }
        // The sheet's keys (the tools' digits, the arrows) work at once: the
        // canvas takes the keyboard once the dialog has gone and its frame
        // is given back the focus.
        frame->CallAfter([frame] {
            if (frame->frame_info.canvas)
                frame->frame_info.canvas->SetFocus();
        });
        if (!f->multi_page)
            return;
        f->multi_page = 0;
    }
    main_timer_defer(s, &s->pending_select_sheet, 250);
}

void cancel(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    const int kind = s->project_kind;
    if (kind >= 1 && kind <= 4) {
        free_lists(f);
        if (f->volume_id >= 0 && f->sheets) {
            frame->vector.basic_mode = s->read_only;
            trace(s, __LINE__,
                  "OnVolumes_SheetModalClose: calling meas_write__prepare_volume (wxID_CANCEL)");
            if (!prepare_loaded_again(frame, "OnVolumes_SheetModalClose, stopping during cancel "
                                             "on measure_prepare_volume fail. volume_wx:651"))
                return;
            if (!volume_sheet__check_dpi_if_measuring(s, f, &frame->view, &frame->vector))
                return;
        }
    } else if (s->kdv_loaded > 0 && f->volume_id >= 0) {
        frame->vector.basic_mode = 1;
        trace(s, __LINE__, "OnVolumes_SheetModalClose: calling meas_write__prepare_volume");
        meas_write__prepare_volume(s, 0, 0, f->volume_id, nullptr, 0, &frame->vector, 0, frame,
                                   frame);
        meas_modify__ensure_scale(&frame->vector, frame->view.sheet_id, (int)frame->view.xform.dpi);
    }
    update_toolbar(s, f, &frame->view, 0);
}

void peek(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    wxWindow* d = frame->DLG_SelectSheet;
    const int row = selected_volume_row(d);
    int sheet = selected_sheet_index(f, d);
    int phase = selected_sheet_phase(f, d);
    // A filter typed after the row was chosen may have left none selected:
    // peek at the first sheet, as viewing does.
    if (sheet < 0)
        sheet = 0;
    if (f->listed_sheets && (sheet >= f->listed_sheet_ct || phase < 0 || phase >= 12 ||
                             !f->listed_sheets[sheet].phase_marks[phase][0]))
        phase = -1;
    if (row >= 0 && (!f->listed_sheets || sheet < f->listed_sheet_ct))
        peek_show_sheet(frame, f, row, sheet, phase);
    volume_aux__free_volume_list(&f->tmp_volume_ct, &f->tmp_volumes);
    frame->vector.basic_mode = s->read_only;
    const int kind = s->project_kind;
    if (kind >= 1 && kind <= 4 && f->volume_id >= 0 && f->sheets &&
        !prepare_loaded_again(frame, "volume:843"))
        return;
    update_toolbar(s, f, &frame->view, 0);
}

} // namespace

void select_sheet__closed(KendavorFrame* frame, int code)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    if (!s->local_projects_path[0])
        return;
    char line[80];
    snprintf(line, sizeof line, "Top OnVolumes_SheetModalClose, rc = %d", code);
    trace(s, __LINE__, line);
    f->with_meas_only = 0;
    f->sheet_filter[0] = 0;
    switch (code) {
    case wxID_CANCEL:
        cancel(frame);
        break;
    case ID_PEEK:
        peek(frame);
        break;
    case ID_SELECT_CHECKIN:
        free_lists(f);
        project_checkin(s, f, &frame->view, &frame->vector, 0, frame);
        select_project(frame);
        break;
    case ID_NEW_VOLUME:
        trace(s, __LINE__, "rc == ID_NEW_VOLUME");
        m_new_volume_dlg(frame);
        break;
    case ID_MERGE_VOLUMES:
        m_new_volume_name_dlg(frame, 0);
        break;
    case ID_VOLUMES_TO_NEW_PROJECT:
        // The project the volumes go to starts empty: no bid date or
        // publisher of an earlier download into a new project.
        new_project_request_clear(s);
        m_new_project_dlg(frame, 3);
        break;
    case ID_DOWNLOAD:
        m_download_dlg(frame, 1);
        break;
    case ID_IMPORT_SHEETS:
        m_add_to_volume_dlg(frame, selected_volume_row(frame->DLG_SelectSheet));
        break;
    case ID_SHEET_OPTIONS:
        m_sheet_options_dlg(frame);
        break;
    case ID_EDIT_SHEET_ARRANGE:
        m_arrange_sheets_dlg(frame);
        break;
    default:
        // OK, Zizar Avir and every code not named above view the sheet.
        view_sheet(frame, code);
        break;
    }
}

void KendavorFrame::OnVolumes_SheetModalClose(wxWindowModalDialogEvent& event)
{
    select_sheet__closed(this, event.GetReturnCode());
}
