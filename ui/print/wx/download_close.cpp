// The download dialog's internet target and its closings (see
// download_close.h).
#include "ui/print/wx/download_close.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/document_calls.h"
#include "app/feature_windows.h"
#include "core/records/session_info.h"
#include "core/util_string.h"
#include "projects/project_export.h"
#include "ui/print/download_target.h"
#include "ui/projects/project_dialogs.h"
#include "volume/projects_aux.h"

#include <string>

bool download_open_target(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    volume_aux__match_kdv_project(s, frame->DLG_DownloadExport);
    return download_read_target(s, &frame->frame_info, &frame->view, &frame->vector,
                                frame->DLG_DownloadExport);
}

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
    date = date.substr(0, date.find(' ')).substr(0, 10);
    util_strncpy(s->new_project_bid_date, date.c_str(), sizeof s->new_project_bid_date);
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

bool download_export_zad(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    __zad_export(s, &s->project, nullptr, frame);
    return true;
}
