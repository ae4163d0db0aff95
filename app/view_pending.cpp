// Least stand-in for the sheet-setting function (see view_pending.h).
#include "app/view_pending.h"

void volume_sheet__ensure_half_res_file(session_info*, frame_info*, view*) {}
