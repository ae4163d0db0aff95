// Least stand-in of the sheet information (see sheet_info_pending.h).
#include "ui/session/sheet_info_pending.h"

#include "core/bridge_status_text.h"
#include "core/records/session_info.h"

void volume_sheet__show_sheet_info(frame_info* frame, view*, vector*)
{
    if (frame)
        bridge_status_text(frame->main_frame, 2, "");
}
