// Least stand-in for the sheet-setting function the shell's timers call
// and its module has not yet put on main.
#pragma once

#include "core/records/session_info.h"
#include "core/records/view.h"

// Makes sure the half-resolution copy of the main view's sheet exists.
void volume_sheet__ensure_half_res_file(session_info* s, frame_info* f, view* v);
