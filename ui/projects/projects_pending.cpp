// Stand-ins for the projects windows still to come (projects_pending.h).
#include "ui/projects/projects_pending.h"

#include "app/kendavor_frame.h"
#include "ui/projects/projects_dlg.h"

void projects_archive__do_bulk(session_info* s, frame_info*, view*, vector*, KendavorGenericList*,
                               wxWindow*)
{
    projects_trace(s, __LINE__, "projects_archive__do_bulk: not built yet");
}
