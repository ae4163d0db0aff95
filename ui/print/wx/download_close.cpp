// The download dialog's internet target and its closings (see
// download_close.h).
#include "ui/print/wx/download_close.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/document_calls.h"
#include "app/feature_windows.h"
#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "measure/engine/vector_status.h"
#include "projects/local_store.h"
#include "projects/project_export.h"
#include "projects/project_housekeeping.h"
#include "volume/zad_store.h"
#include "ui/print/download_target.h"
#include "ui/projects/project_dialogs.h"
#include "volume/projects_aux.h"

#include <string>

#include <wx/intl.h>

// Runs the project matching on the session first, then returns what download_read_target makes of
// the dialog.
bool download_open_target(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    volume_aux__match_kdv_project(s, frame->DLG_DownloadExport);
    return download_read_target(s, &frame->frame_info, &frame->view, &frame->vector,
                                frame->DLG_DownloadExport);
}

// Copies the name, publisher and bid fields of the session's kdv project into its new_project
// fields. Each of these is overwritten even when the source is empty, so nothing remains in them
// from an earlier request. It must run before the new project dialog opens, as
// download_new_project_for_internet does.
void download_fill_new_project_request(session_info* s)
{
    const project_record& kdv = s->kdv_project;
    util_strncpy(s->new_project_title, kdv.name, sizeof s->new_project_title);
    util_strncpy(s->new_project_publisher_url, kdv.publisher_url,
                 sizeof s->new_project_publisher_url);
    util_strncpy(s->new_project_publisher_id, kdv.publisher_id,
                 sizeof s->new_project_publisher_id);
    // The bid date is its text up to the first blank (a time may follow).
    std::string date = s->kdv_bid_date;
    // Without a blank, find gives npos and the first cut keeps the whole text; the second cut then
    // limits it to ten characters.
    date = date.substr(0, date.find(' ')).substr(0, 10);
    util_strncpy(s->new_project_bid_date, date.c_str(), sizeof s->new_project_bid_date);
    // A zone says nothing without a time, so an empty time empties both fields.
    const bool timed = s->kdv_bid_time[0] != 0;
    util_strncpy(s->new_project_bid_time, timed ? s->kdv_bid_time : "",
                 sizeof s->new_project_bid_time);
    util_strncpy(s->new_project_bid_zone, timed ? s->kdv_bid_zone : "",
                 sizeof s->new_project_bid_zone);
}

void download_new_project_for_internet(KendavorFrame* frame)
{
    download_fill_new_project_request(&frame->session_info);
    m_new_project_dlg(frame, 2);
}

// Returns false only when the project could not be opened again after the export. A failed save
// shows its message, exports nothing and still returns true.
bool download_export_zad(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    project_record& project = s->project;
    // A project that is not zipped, or has no editing copy, is exported as it stands, without the
    // save and reopening below.
    if (!project.zipped || !s->editing_copy) {
        __zad_export(s, &project, nullptr, frame);
        return true;
    }
    // While it is edited the archive on disk holds only what changed since
    // it was opened: it is saved whole, as closing it does, before it is
    // exported, and then opened again under its lock.
    vector__save_to_server(s, &frame->frame_info, &frame->vector, false, nullptr);
    if (!volume_aux__save_local_project(s, 1, frame)) {
        MessageBox_replace(wxGetTranslation("Unable to finalize changes to project (.zad)").utf8_str(),
                           wxGetTranslation("Kendavor").utf8_str(), MB_OK | MB_ICON_INFORMATION,
                           frame->DLG_DownloadExport);
        return true;
    }
    __zad_export(s, &project, nullptr, frame);
    // The project is opened into locals, so a failure leaves the session's volume list, count and
    // capacity untouched by this function.
    int count = 0, capacity = 0;
    volume_record* volumes = nullptr;
    if (!volume_zad__open_project(s, &count, &capacity, &volumes, 1, project.path, 1,
                                  (int)project.kind)) {
        report__log(s->log_path, "volume_download", __LINE__, 7,
                    "export .zad: the project could not be opened again", project.path);
        return false;
    }
    // The old list is freed only once the new one is in hand, and before its pointer is
    // overwritten. Pointer, count and capacity belong together and must be replaced together.
    volume_aux__free_local_volumes(s);
    s->local_volumes = volumes;
    s->local_volume_count = count;
    s->local_volume_capacity = capacity;
    report__log(s->log_path, "volume_download", __LINE__, 7,
                "export .zad: the project is open again", project.path);
    // Comes last, when the session already holds the reopened volumes.
    volume_zad__reset_save_flags(s);
    return true;
}
