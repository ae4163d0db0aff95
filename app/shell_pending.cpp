// Least stand-ins for the shell's neighbours (see shell_pending.h).
#include "app/shell_pending.h"

#include "app/pending_calls.h"

#include <string>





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







