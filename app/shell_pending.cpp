// Least stand-ins for the shell's neighbours (see shell_pending.h).
#include "app/shell_pending.h"

#include "app/pending_calls.h"

#include <string>

bool projects_aux__is_project_kind(const session_info* s)
{
    return s->project_kind >= 1 && s->project_kind <= 4;
}

void m_perform_download(KendavorFrame*, int defer)
{
    pending_call("m_perform_download", std::to_string(defer));
}

void projects_check__keepalive(session_info*, frame_info*, view*, vector*)
{
    pending_call("projects_check__keepalive");
}

bool upload__show_status(WorkerThread*, frame_info*, view*, vector*)
{
    pending_call("upload__show_status");
    return false;
}

void fetch_tip_image(session_info*, int index)
{
    pending_call("fetch_tip_image", std::to_string(index));
}
