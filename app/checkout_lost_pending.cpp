// Stand-in for the end of a lost check-out, until the server session module
// lands: it keeps the least the verbs rely on, that no project stays open.
#include "core/bridge_checkout_lost.h"

#include "core/records/session_info.h"
#include "core/report_log.h"

void project_checkout_lost(session_info* session, frame_info*, view*, vector*, const char* text)
{
    report__log(session->log_path, "checkout_lost_pending", __LINE__, REPORT_TRACE,
                "Project checkout lost:", text);
    session->project_kind = 0;
    session->project.kind = 0;
}
