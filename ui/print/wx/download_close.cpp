// The download dialog's internet target and its closings (see
// download_close.h).
#include "ui/print/wx/download_close.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/documents_pending.h"
#include "app/windows_pending.h"
#include "core/records/session_info.h"
#include "projects/project_export.h"
#include "ui/projects/project_dialogs.h"
#include "volume/projects_aux.h"

bool download_open_target(KendavorFrame* frame)
{
    volume_aux__match_kdv_project(&frame->session_info, frame->DLG_DownloadExport);
    return true;
}

void download_new_project_for_internet(KendavorFrame* frame)
{
    m_new_project_dlg(frame, 2);
}

bool download_export_zad(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    __zad_export(s, &s->project, nullptr, frame);
    return true;
}
