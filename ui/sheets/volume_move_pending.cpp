// Stand-in for the volume move (volume_move_pending.h): records the call
// and moves nothing.
#include "ui/sheets/volume_move_pending.h"

#include "app/kendavor_frame.h"
#include "core/report_log.h"

#include <string>

void m_move_volume_to_project(KendavorFrame* frame, int project_id)
{
    report__log(frame->session_info.log_path, "m_move_volume_to_project", __LINE__, 7,
                "not built yet, project", std::to_string(project_id).c_str());
}
